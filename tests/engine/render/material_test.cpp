/*
 * Checks materials as renderers and code use them: which object a renderer draws with, where an
 * unset value comes from, and what a copy carries over. A renderer starts on a default shared with
 * others of its kind; material() swaps in a private copy on first use, and assigning a shared
 * material ends that copy. Values are looked up in the material first and in its shader's defaults
 * next. Identity matters as much as value here, so a number of checks compare addresses, and some
 * build a draw list to see which material is really drawn.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RenderTest.h"
#include "engine/core/Quaternion.h"
#include "engine/core/SceneManager.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/scenefile/SceneFile.h"

namespace engine {
namespace {

// Adds loading by name, and a way to see the outcome of a renderer's material choice in the draw
// list.
class MaterialTest : public test::RenderTest {
 protected:
  // Hands out the shared asset and not a copy, so a write through the result reaches the renderers
  // using that name. EXPECT leaves a failed load as an empty handle, because ASSERT cannot be used
  // in a function with a return value.
  static Asset<Material> Load(const std::string& name) {
    std::string error;
    Asset<Material> material = Asset<Material>::Load(name, error);
    EXPECT_TRUE(material) << error;
    return material;
  }
  // Takes the plain shared_ptr out of the asset handle, ready to pass to a Material's constructor
  // or to set_shader.
  static std::shared_ptr<Shader> LoadShader(const std::string& name) {
    std::string error;
    Asset<Shader> shader = Asset<Shader>::Load(name, error);
    EXPECT_TRUE(shader) << error;
    return shader.shared();
  }

  // The material each renderer's geometry is drawn with, in drawing order.
  std::vector<const Material*> DrawnMaterials() {
    // The camera exists just for this call and is destroyed at once, so calling this again does
    // not add cameras to the scene.
    Camera* camera = MakeCamera();
    DrawList list;
    render().BuildDrawList(*camera, screenWidth_, screenHeight_, list);
    DestroyImmediate(camera->gameObject());
    std::vector<const Material*> materials;
    // These pointers own nothing. They are meant for comparing while the renderers that hold the
    // materials are still alive.
    for (const DrawStep& step : list.steps()) materials.push_back(step.material);
    return materials;
  }
};

// --- Shared and instance materials ---

TEST_F(MaterialTest, AWriteToASharedMaterialReachesEveryRendererThatSharesIt) {
  SpriteRenderer* a = MakeSprite({-1.0f, 0.0f, 0.0f});
  SpriteRenderer* b = MakeSprite({1.0f, 0.0f, 0.0f});
  // An ASSERT, because the rest of the test means nothing unless both sprites begin on the same
  // object.
  ASSERT_EQ(a->sharedMaterial(), b->sharedMaterial());
  EXPECT_EQ(a->sharedMaterial().name(), "Sprites-Default");
  a->sharedMaterial()->set_color(Color::red);
  EXPECT_EQ(b->sharedMaterial()->color(), Color::red);
  // The asset of that name is the same object as well.
  EXPECT_EQ(Load("Sprites-Default")->color(), Color::red);

  // So does a write to a material every renderer was given by name.
  MeshRenderer* blob = MakeBlob({0.0f, 0.0f, 0.0f});
  MeshRenderer* other = MakeBlob({0.5f, 0.0f, 0.0f});
  const Matrix4x4 turn = Matrix4x4::Rotate(Quaternion::Euler(0.0f, 0.0f, 30.0f));
  // Written through a separate Load and not through either blob, so seeing the turn in both shows
  // that all three lead to one object.
  Load("Liquid")->SetMatrix("_Rotation", turn);
  EXPECT_EQ(blob->sharedMaterial()->GetMatrix("_Rotation"), turn);
  EXPECT_EQ(other->sharedMaterial()->GetMatrix("_Rotation"), turn);
}

// Sets one of each kind of state on the shared material before the copy is made: colour, matrix,
// texture with offset and scale, integer, keyword and queue. A part that the copy left out would
// then read differently below.
TEST_F(MaterialTest, TheInstanceIsACopyOfTheSharedMaterialMadeOnFirstUse) {
  SpriteRenderer* r = MakeSprite({0.0f, 0.0f, 0.0f});
  // The handle is kept because sharedMaterial() returns the instance once material() has been
  // called, and the original could not be reached through the renderer any more.
  const Asset<Material> shared = r->sharedMaterial();
  auto pattern = Texture2D::Create(2, 2);
  shared->set_color(Color::green);
  shared->SetMatrix("_Rotation", Matrix4x4::Scale({2.0f, 2.0f, 1.0f}));
  shared->SetTexture("_MainTex", pattern);
  shared->SetTextureOffset("_MainTex", {0.25f, 0.5f});
  shared->SetTextureScale("_MainTex", {3.0f, 4.0f});
  shared->SetInt("_Stencil", 7);
  shared->EnableKeyword("_ALPHATEST_ON");
  shared->set_renderQueue(2450);
  // Reading the shared material and writing through it have made no copy.
  EXPECT_FALSE(r->hasOwnMaterial());

  // This first call makes the copy; the writes above had to come before it to be carried over.
  Material& instance = r->material();
  EXPECT_TRUE(r->hasOwnMaterial());
  EXPECT_NE(&instance, shared.get());
  EXPECT_EQ(&r->material(), &instance) << "a second call makes no second copy";
  EXPECT_EQ(instance.name(), "Sprites-Default (Instance)");
  EXPECT_EQ(instance.shader(), shared->shader());
  EXPECT_EQ(instance.color(), Color::green);
  EXPECT_EQ(instance.GetMatrix("_Rotation"), Matrix4x4::Scale({2.0f, 2.0f, 1.0f}));
  EXPECT_EQ(instance.mainTexture(), pattern) << "the texture is shared, not copied";
  EXPECT_EQ(instance.mainTextureOffset(), Vector2(0.25f, 0.5f));
  EXPECT_EQ(instance.mainTextureScale(), Vector2(3.0f, 4.0f));
  EXPECT_EQ(instance.GetInt("_Stencil"), 7);
  EXPECT_TRUE(instance.IsKeywordEnabled("_ALPHATEST_ON"));
  EXPECT_EQ(instance.renderQueue(), 2450);
  // As in the reference engine, the renderer's shared material is now its instance.
  EXPECT_EQ(r->sharedMaterial().get(), &instance);
  // Shows that the instance is what gets drawn, and not merely what the renderer reports.
  EXPECT_EQ(DrawnMaterials(), std::vector<const Material*>{&instance});
}

TEST_F(MaterialTest, AWriteToTheInstanceTouchesOnlyItsRendererAndTheSharedNoLongerReachesIt) {
  SpriteRenderer* own = MakeSprite({-1.0f, 0.0f, 0.0f});
  SpriteRenderer* other = MakeSprite({1.0f, 0.0f, 0.0f});
  const Asset<Material> shared = other->sharedMaterial();
  // Each call to material() returns the same instance, so these writes add up on one object.
  own->material().set_color(Color::blue);
  own->material().SetTextureOffset("_MainTex", {0.5f, 0.0f});
  // _ANY was not enabled, so there is nothing to remove; disabling it must simply do no harm.
  own->material().DisableKeyword("_ANY");
  own->material().EnableKeyword("_OWN");
  EXPECT_EQ(shared->color(), Color::white);
  EXPECT_EQ(shared->mainTextureOffset(), Vector2(0.0f, 0.0f));
  EXPECT_FALSE(shared->IsKeywordEnabled("_OWN"));
  EXPECT_EQ(other->sharedMaterial(), shared);

  // The other direction: the copy was taken at the first material() call, so a later write to the
  // shared material reaches `other` and not `own`.
  shared->set_color(Color::yellow);
  EXPECT_EQ(own->material().color(), Color::blue);
  EXPECT_EQ(other->sharedMaterial()->color(), Color::yellow);
}

// Assigning a shared material drops the instance together with what was written to it. Red was
// written to the instance alone, so it serves as the mark that must not turn up again.
TEST_F(MaterialTest, SettingTheSharedMaterialAfterwardsEndsTheInstance) {
  SpriteRenderer* r = MakeSprite({0.0f, 0.0f, 0.0f});
  r->material().set_color(Color::red);
  const Asset<Material> line = Load("Line");
  ASSERT_NE(line->color(), Color::red) << "or the old instance could not be told from a copy";
  r->set_sharedMaterial(line);
  EXPECT_FALSE(r->hasOwnMaterial());
  EXPECT_EQ(r->sharedMaterial(), line);
  EXPECT_EQ(DrawnMaterials(), std::vector<const Material*>{line.get()});

  // The next instance copies the new shared material, not the old instance (which is gone: its
  // address may well be the new one's, so only what it holds tells them apart).
  Material& second = r->material();
  EXPECT_NE(&second, line.get());
  EXPECT_EQ(second.name(), "Line (Instance)");
  // Had the old instance been copied, this would be red; the ASSERT on the line material's colour
  // makes that difference certain.
  EXPECT_EQ(second.color(), line->color());

  // An empty shared material is the kind's default again.
  r->set_sharedMaterial({});
  EXPECT_EQ(r->sharedMaterial(), Load("Sprites-Default"));
}

// set_material makes a material built in code the renderer's own without copying it, and a null
// takes it away again, which brings back the shared default.
TEST_F(MaterialTest, AMaterialGivenInCodeIsTheRenderersOwnUntilItIsTakenAway) {
  SpriteRenderer* a = MakeSprite({-1.0f, 0.0f, 0.0f});
  SpriteRenderer* b = MakeSprite({1.0f, 0.0f, 0.0f});
  auto made = std::make_shared<Material>(Shader::Default());
  made->set_name("glow");
  a->set_material(made);
  EXPECT_TRUE(a->hasOwnMaterial());
  EXPECT_EQ(&a->material(), made.get()) << "a given material is not copied again";
  EXPECT_EQ(b->sharedMaterial().name(), "Sprites-Default");
  a->set_material(nullptr);
  EXPECT_FALSE(a->hasOwnMaterial());
  EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
}

TEST_F(MaterialTest, EachKindOfRendererStartsWithItsOwnDefaultMaterial) {
  // Made by hand and not with MakeBlob, because blobs are given the Liquid material and would hide
  // the default of a bare MeshRenderer.
  MeshRenderer* mesh = GameObject::Create("mesh")->AddComponent<MeshRenderer>();
  SpriteRenderer* sprite = MakeSprite({0.0f, 0.0f, 0.0f});
  EXPECT_EQ(mesh->sharedMaterial().name(), "Mesh");
  EXPECT_EQ(mesh->sharedMaterial()->shader()->name(), "Mesh");
  EXPECT_EQ(sprite->sharedMaterial()->shader()->name(), "Sprites-Default");
  // Writing to one kind's default leaves the other kinds' alone.
  mesh->sharedMaterial()->set_color(Color::red);
  EXPECT_EQ(sprite->sharedMaterial()->color(), Color::white);
}

TEST_F(MaterialTest, RenderersOfASceneFileShareTheMaterialTheyNameWithCodeThatLoadsIt) {
  // The builder runs when the scene is loaded by this name. It reads the text in place of a file,
  // and "shared.yaml" is the name the text goes by.
  SceneManager::Register("shared", [] {
    scenefile::SceneFile::ReadSceneText(R"(
objects:
  - name: a
    components:
      - type: MeshRenderer
        sharedMaterial: LiquidTouched
  - name: b
    components:
      - type: MeshRenderer
        sharedMaterial: LiquidTouched
)",
                                        "shared.yaml");
  });
  // The objects are looked up right after this call, so the test relies on the scene being in
  // place when it returns.
  auto load = SceneManager::LoadSceneAsync("shared");
  ASSERT_FALSE(load->failed()) << load->error();
  auto* a = GameObject::Find("a")->GetComponent<MeshRenderer>();
  auto* b = GameObject::Find("b")->GetComponent<MeshRenderer>();
  const Asset<Material> touched = Load("LiquidTouched");
  EXPECT_EQ(a->sharedMaterial(), touched);
  EXPECT_EQ(b->sharedMaterial(), touched);
  // Written through the handle that code loaded and read through a renderer of the scene, which
  // ties the two ways of naming the material together.
  touched->SetFloat("_Threshold", 0.8f);
  EXPECT_FLOAT_EQ(b->sharedMaterial()->GetFloat("_Threshold"), 0.8f);
}

// --- Properties ---

TEST_F(MaterialTest, NumbersAndFourVectorsAreEachOneValueUnderSeveralNames) {
  Material m;
  // An integer is stored as a plain number, so it can be read back as a float under the same name.
  m.SetInt("_SrcBlend", 5);
  EXPECT_FLOAT_EQ(m.GetFloat("_SrcBlend"), 5.0f);
  m.SetFloat("_Steps", 2.6f);
  EXPECT_EQ(m.GetInt("_Steps"), 3) << "ints read rounded";
  m.SetFloat("_Steps", -2.5f);
  // Halves round away from zero: -2.5 gives -3, where rounding to the even neighbour would give
  // -2.
  EXPECT_EQ(m.GetInt("_Steps"), -3);
  m.SetColor("_Tint", Color(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(m.GetVector("_Tint"), Vector4(0.1f, 0.2f, 0.3f, 0.4f));
  m.SetVector("_Tint", Vector4(1.0f, 0.0f, 0.5f, 1.0f));
  EXPECT_EQ(m.GetColor("_Tint"), Color(1.0f, 0.0f, 0.5f, 1.0f));
  // Numbers and vectors are apart: a colour of a number's name does not change the number.
  m.SetColor("_Steps", Color::red);
  EXPECT_FLOAT_EQ(m.GetFloat("_Steps"), -2.5f);
}

// A value is looked up in the material, then in the shader's defaults, and ends at a neutral value
// for its kind.
TEST_F(MaterialTest, AnUnsetPropertyReadsItsShadersDefaultElseNothing) {
  const Asset<Material> liquid = Load("Liquid");
  // A fresh material on Liquid's shader. It holds no values itself, so the numbers below are the
  // shader's and not those of the Liquid material file.
  Material m(liquid->shader());
  EXPECT_FLOAT_EQ(m.GetFloat("_BlobScale"), 1.7f);
  EXPECT_EQ(m.GetColor("_OutlineColor"), Color(0.62f, 0.3f, 0.3f, 1.0f));
  EXPECT_EQ(m.GetMatrix("_Rotation"), Matrix4x4::identity);
  EXPECT_TRUE(m.HasProperty("_Threshold"));
  EXPECT_FALSE(m.HasProperty("_Nothing"));
  // With neither a value nor a default, numbers and vectors read zero, a matrix reads identity, a
  // texture is null and its placement is offset 0, scale 1, so an unset name reads as no change.
  EXPECT_FLOAT_EQ(m.GetFloat("_Nothing"), 0.0f);
  EXPECT_EQ(m.GetVector("_Nothing"), Vector4());
  EXPECT_EQ(m.GetMatrix("_Nothing"), Matrix4x4::identity);
  EXPECT_EQ(m.GetTexture("_Nothing"), nullptr);
  EXPECT_EQ(m.GetTextureOffset("_Nothing"), Vector2(0.0f, 0.0f));
  EXPECT_EQ(m.GetTextureScale("_Nothing"), Vector2(1.0f, 1.0f));
  // A name the shader does not declare can still be stored, and from then on it counts as a
  // property.
  m.SetFloat("_Nothing", 2.0f);
  EXPECT_TRUE(m.HasProperty("_Nothing"));
}

TEST_F(MaterialTest, ATexturesOffsetAndScaleAreKeptWhateverTextureTheSlotHolds) {
  const Asset<Material> liquid = Load("Liquid");
  // From content/materials/Liquid.yaml.
  EXPECT_EQ(liquid->mainTextureScale(), Vector2(0.25f, 0.25f));
  EXPECT_EQ(liquid->mainTexture()->name(), "liquid_pattern");

  Material m;
  // Offset and scale are set before the slot has a texture, then have to survive two textures and
  // the emptying of the slot.
  m.set_mainTextureOffset({0.5f, -1.0f});
  m.set_mainTextureScale({2.0f, 3.0f});
  EXPECT_EQ(m.mainTexture(), nullptr) << "an offset alone sets no texture";
  auto first = Texture2D::Create(4, 4);
  auto second = Texture2D::Create(8, 8);
  m.set_mainTexture(first);
  // Passed as the texture itself and not as its pointer; the slot must still give back an owner
  // equal to `second`.
  m.SetTexture("_MainTex", *second);
  EXPECT_EQ(m.mainTexture(), second);
  EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vector2(0.5f, -1.0f));
  EXPECT_EQ(m.GetTextureScale("_MainTex"), Vector2(2.0f, 3.0f));
  // Null empties the slot and leaves the offset and scale alone.
  m.SetTexture("_MainTex", nullptr);
  EXPECT_EQ(m.mainTexture(), nullptr);
  EXPECT_EQ(m.mainTextureScale(), Vector2(2.0f, 3.0f));
}

TEST_F(MaterialTest, TheRenderQueueIsTheMaterialsOwnElseItsShaders) {
  Material m(LoadShader("Mesh"));
  EXPECT_EQ(m.renderQueue(), 2000);
  m.set_renderQueue(2450);
  EXPECT_EQ(m.renderQueue(), 2450);
  // A negative number clears the material's own queue, so the shader's 2000 shows again. -7 does
  // the same as -1, while 0 is a real queue and is kept.
  m.set_renderQueue(-1);
  EXPECT_EQ(m.renderQueue(), 2000);
  m.set_renderQueue(-7);
  EXPECT_EQ(m.renderQueue(), 2000);
  m.set_renderQueue(0);
  EXPECT_EQ(m.renderQueue(), 0);
  m.set_shader(LoadShader("Line"));
  // The value falls back to the shader the material has now: Line gives 3000 where Mesh gave 2000.
  m.set_renderQueue(-1);
  EXPECT_EQ(m.renderQueue(), 3000);
}

TEST_F(MaterialTest, KeywordsAreASetOfNames) {
  Material m(LoadShader("Mesh"));
  m.EnableKeyword("_ALPHATEST_ON");
  m.EnableKeyword("_ALPHATEST_ON");
  m.EnableKeyword("_ALPHABLEND_ON");
  // The doubled enable leaves one entry, and the names come out sorted, not in the order they were
  // enabled: _ALPHABLEND_ON was added last.
  EXPECT_EQ(m.shaderKeywords(), (std::vector<std::string>{"_ALPHABLEND_ON", "_ALPHATEST_ON"}));
  m.DisableKeyword("_ALPHABLEND_ON");
  m.DisableKeyword("_NEVER_ON");
  EXPECT_FALSE(m.IsKeywordEnabled("_ALPHABLEND_ON"));
  EXPECT_TRUE(m.IsKeywordEnabled("_ALPHATEST_ON"));
  // Only the keywords the shader lists pick a variant; the others are kept but change nothing.
  m.set_shaderKeywords({"_ALPHAPREMULTIPLY_ON", "_CUSTOM"});
  // set_shaderKeywords replaces the whole set, so a keyword enabled earlier is gone unless the new
  // list names it.
  EXPECT_FALSE(m.IsKeywordEnabled("_ALPHATEST_ON"));
  // _CUSTOM is not listed by the shader and adds no bit. The other name alone sets bit 2, so the
  // mask is 4.
  EXPECT_EQ(m.shader()->VariantMask(m.keywords()), 1u << 2);
}

TEST_F(MaterialTest, BlendFactorsComeFromTheMaterialOnlyWhenItHoldsBoth) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, float>> numbers;
    BlendMode src, dst;
  };
  // The numbers are BlendMode codes: 0 is Zero, 1 is One and 10 is OneMinusSrcAlpha. With one
  // factor set, both come from the shader. With both set and one out of range, just that one falls
  // back: 11 gives the shader's SrcAlpha while the 0 beside it still gives Zero.
  const Case cases[] = {
      {"the shader's", {}, BlendMode::SrcAlpha, BlendMode::OneMinusSrcAlpha},
      {"both set", {{"_SrcBlend", 1.0f}, {"_DstBlend", 1.0f}}, BlendMode::One, BlendMode::One},
      {"premultiplied",
       {{"_SrcBlend", 1.0f}, {"_DstBlend", 10.0f}},
       BlendMode::One,
       BlendMode::OneMinusSrcAlpha},
      {"only one set", {{"_SrcBlend", 1.0f}}, BlendMode::SrcAlpha, BlendMode::OneMinusSrcAlpha},
      {"a code out of range",
       {{"_SrcBlend", 11.0f}, {"_DstBlend", 0.0f}},
       BlendMode::SrcAlpha,
       BlendMode::Zero},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new material on the sprite shader for each row, so no factor is left over from the row
    // before.
    Material m(Load("Sprites-Default")->shader());
    for (const auto& [name, value] : c.numbers) m.SetFloat(name, value);
    EXPECT_EQ(m.srcBlend(), c.src);
    EXPECT_EQ(m.dstBlend(), c.dst);
  }
  // Blit's own factors, One and Zero, replace what is already in the target, which amounts to no
  // blending.
  Material off(LoadShader("Blit"));
  EXPECT_EQ(off.srcBlend(), BlendMode::One);
  EXPECT_EQ(off.dstBlend(), BlendMode::Zero);
}

TEST_F(MaterialTest, CopyingPropertiesKeepsTheShaderAndTheName) {
  Material from(LoadShader("Liquid"));
  from.set_name("from");
  from.SetFloat("_Threshold", 0.25f);
  from.SetColor("_Color", Color::cyan);
  from.SetMatrix("_Rotation", Matrix4x4::Scale({2.0f, 1.0f, 1.0f}));
  from.SetTextureScale("_MainTex", {4.0f, 4.0f});
  from.EnableKeyword("_LIQUID");
  from.set_renderQueue(3100);
  Material to(LoadShader("Mesh"));
  to.set_name("to");
  // Set so that the copy has something to remove: `from` holds no _Cutoff.
  to.SetFloat("_Cutoff", 0.9f);
  // The properties, keywords and queue are replaced as a whole and not merged into what `to`
  // already had.
  to.CopyPropertiesFromMaterial(from);
  EXPECT_EQ(to.name(), "to");
  EXPECT_EQ(to.shader()->name(), "Mesh");
  EXPECT_FLOAT_EQ(to.GetFloat("_Threshold"), 0.25f);
  EXPECT_EQ(to.color(), Color::cyan);
  EXPECT_EQ(to.GetMatrix("_Rotation"), Matrix4x4::Scale({2.0f, 1.0f, 1.0f}));
  EXPECT_EQ(to.mainTextureScale(), Vector2(4.0f, 4.0f));
  EXPECT_TRUE(to.IsKeywordEnabled("_LIQUID"));
  EXPECT_EQ(to.renderQueue(), 3100);
  // What the source did not hold is gone: the shader's default shows again.
  EXPECT_FLOAT_EQ(to.GetFloat("_Cutoff"), 0.5f);
}

TEST_F(MaterialTest, ANullShaderIsTheBuiltInDefaultAndKeepsTheProperties) {
  Material m(LoadShader("Mesh"));
  // Not Mesh's default of 0.5, so reading it back after the change of shader proves that the
  // stored value was kept.
  m.SetFloat("_Cutoff", 0.75f);
  m.set_shader(std::shared_ptr<Shader>());
  EXPECT_EQ(m.shader(), Shader::Default());
  EXPECT_FLOAT_EQ(m.GetFloat("_Cutoff"), 0.75f);
  // A material made with no arguments ends up on the same built-in shader as one whose shader was
  // set to null.
  EXPECT_EQ(Material().shader(), Shader::Default());
  EXPECT_EQ(Material().name(), "Default");
}

}  // namespace
}  // namespace engine
