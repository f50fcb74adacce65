/*
 * Loads materials and shaders by name from files on disk and checks what they hold, how a mistake
 * is logged and what stays usable afterwards. One fixture reads the project's own content; the
 * other writes small files into a folder of its own, hands that folder to the runtime through
 * Configure, and loads them with the same Asset calls. The table tests share one loop: clear the
 * log, write a file named after the row's index, load it, then compare the path, line and message
 * that were reported. The captured log is shared by the rows, so counts depend on that clearing.
 */
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RenderTest.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialFile.h"
#include "engine/render/Shader.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// Joins the captured error lines, one to a line, so that a failed expectation prints what was
// really logged. It gives an empty string when there were no errors.
std::string Errors(const LogCapture& log) {
  std::string all;
  for (const std::string& line : log.Lines(LogLevel::Error)) all += line + "\n";
  return all;
}

// --- The project's own files ---

class ContentMaterialsTest : public test::RenderTest {};

// Walks the content folders instead of a list of names, so a newly added file is covered without a
// change here. The ASSERTs end the test at the first file that does not load, and the trace says
// which one it was.
TEST_F(ContentMaterialsTest, EveryMaterialAndShaderOfTheContentLoadsWithoutAnError) {
  int materials = 0, shaders = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(BM_CONTENT_DIR) / "shaders")) {
    // The stem is the name that Load takes, so a file Mesh.shader is loaded as "Mesh"; files with
    // another extension are passed over.
    if (entry.path().extension() != ".shader") continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::string error;
    Asset<Shader> shader = Asset<Shader>::Load(entry.path().stem().string(), error);
    ASSERT_TRUE(shader) << error;
    // A broken shader still loads as an object, so a non-null handle is not enough and the reason
    // is printed from the shader itself.
    EXPECT_TRUE(shader->isSupported()) << shader->brokenReason();
    EXPECT_GE(shader->passCount(), 1);
    ++shaders;
  }
  for (const auto& entry : fs::directory_iterator(fs::path(BM_CONTENT_DIR) / "materials")) {
    if (entry.path().extension() != ".yaml") continue;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    std::string error;
    Asset<Material> material = Asset<Material>::Load(name, error);
    ASSERT_TRUE(material) << error;
    EXPECT_EQ(material->name(), name);
    // A missing or unknown shader name leaves a material on Shader::Default(), so being equal to
    // it would mean the file's shader line did not take effect.
    EXPECT_NE(material->shader(), Shader::Default()) << "each names a shader of the content";
    EXPECT_TRUE(material->shader()->isSupported());
    ++materials;
  }
  // Lower bounds rather than exact counts: files can be added freely, but folders that came up
  // nearly empty would let both loops pass with little checked, and that fails here.
  EXPECT_GE(materials, 7);
  EXPECT_GE(shaders, 12);
  // A material with a mistake in it loads all the same and only logs the error, so the log is the
  // place where such a file shows up.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << Errors(log);
}

TEST_F(ContentMaterialsTest, TheLiquidMaterialsCompositeWithALiquidShader) {
  for (const char* name : {"Liquid", "LiquidTouched"}) {
    SCOPED_TRACE(name);
    std::string error;
    Asset<Material> m = Asset<Material>::Load(name, error);
    ASSERT_TRUE(m) << error;
    EXPECT_TRUE(m->shader()->isLiquid());
    // These are bounds, so the two files can be retuned without touching the test as long as the
    // scale stays above 1 and the threshold above 0.
    EXPECT_GT(m->GetFloat("_BlobScale"), 1.0f);
    EXPECT_GT(m->GetFloat("_Threshold"), 0.0f);
  }
  std::string error;
  // This shows that the file is found under its name, not that it is free of mistakes, because a
  // broken shader gives a non-empty handle too.
  EXPECT_TRUE(Asset<Shader>::Load("LiquidBlob", error)) << error;
}

// --- Files made for the test ---

// The test's own files sit where the build's generated content would: searched after the
// project's content, so fixture files can name the project's shaders.
class MaterialFileTest : public test::RenderTest {
 protected:
  // The folder carries the test's name, so tests run in parallel processes do not delete each
  // other's files. dir_ has to hold its final path before Configure reads it, which is why it is
  // filled in ahead of the base class's SetUp.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(::testing::TempDir()) / (std::string("material_file_test_") + info->name());
    // A run that was cut short may have left files behind. Removing a folder that does not exist
    // is not an error, so the first run passes through here as well.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "materials");
    fs::create_directories(dir_ / "shaders");
    RenderTest::SetUp();
  }
  // The reverse of SetUp: the base is torn down first, and the files it was configured to read are
  // deleted after that.
  void TearDown() override {
    RenderTest::TearDown();
    fs::remove_all(dir_);
  }
  // This is what lets a bare name such as "Bad0" reach materials/Bad0.yaml below dir_.
  void Configure(RuntimeSettings& settings) override { settings.generatedContentPath = dir_; }

  // Binary mode keeps each "\n" a single byte on every platform. The stream is a temporary that
  // closes at the end of the statement, so the text is written out before a Load that follows. The
  // parent folder must exist already; SetUp makes materials and shaders.
  void Write(const fs::path& relative, const std::string& text) {
    std::ofstream(dir_ / relative, std::ios::binary) << text;
  }
  // Uses EXPECT because gtest's ASSERT cannot be used in a function that returns a value. A failed
  // load therefore comes back as an empty handle, and callers check it before using it. Give each
  // file in a test a name of its own, since materials loaded by name are shared under that name.
  Asset<Material> WriteAndLoad(const std::string& name, const std::string& yaml) {
    Write(fs::path("materials") / (name + ".yaml"), yaml);
    std::string error;
    Asset<Material> m = Asset<Material>::Load(name, error);
    EXPECT_TRUE(m) << error;
    return m;
  }

  // Root of this test's files, with materials and shaders below it; made in SetUp and deleted in
  // TearDown.
  fs::path dir_;
};

// A bare value is read by its shape: one number, a list of two to four as a vector, sixteen as a
// matrix, a word or hex string as a colour. The long form {kind: value} says the kind outright.
TEST_F(MaterialFileTest, EveryFormOfAValueReadsAsTheKindItSays) {
  Asset<Material> m = WriteAndLoad("AllForms", R"(
shader: Mesh
renderQueue: 2450
keywords: [_ALPHATEST_ON, _GLOW]
properties:
  _Cutoff: 0.25
  _Steps: {int: 3}
  _Exact: {float: 2}
  _Color: [1, 0.5, 0.25, 1]
  _Three: [1, 0.5, 0.25]
  _Opaque: {color: [1, 0.5, 0.25]}
  _Tint: "#FF8000"
  _Named: red
  _Pair: [2, 3]
  _Long: {vector: [1, 2, 3, 4]}
  _LongColor: {color: "#00FF0080"}
  _Rotation: [0, -1, 0, 5,  1, 0, 0, 6,  0, 0, 1, 0,  0, 0, 0, 1]
  _Other: {matrix: [2, 0, 0, 0,  0, 2, 0, 0,  0, 0, 2, 0,  0, 0, 0, 1]}
  _MainTex: {texture: white, offset: [0.5, 0], scale: [2, 4]}
  _Mask: {scale: [3, 3]}
)");
  ASSERT_TRUE(m);
  // Checked ahead of the values, so a form that the reader refuses shows up with its message and
  // not just as a wrong number further down.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << Errors(log);
  EXPECT_EQ(m->shader()->name(), "Mesh");
  EXPECT_EQ(m->renderQueue(), 2450);
  EXPECT_EQ(m->shaderKeywords(), (std::vector<std::string>{"_ALPHATEST_ON", "_GLOW"}));
  EXPECT_FLOAT_EQ(m->GetFloat("_Cutoff"), 0.25f);
  EXPECT_EQ(m->GetInt("_Steps"), 3);
  EXPECT_FLOAT_EQ(m->GetFloat("_Exact"), 2.0f);
  // color() reads the property "_Color", and a list of four numbers gives the same four components
  // whether it is read as a vector or as a colour.
  EXPECT_EQ(m->color(), Color(1.0f, 0.5f, 0.25f, 1.0f));
  // A bare list could be either kind and is padded as a vector; said to be a colour, it is
  // opaque.
  EXPECT_EQ(m->GetVector("_Three"), Vector4(1.0f, 0.5f, 0.25f, 0.0f));
  EXPECT_EQ(m->GetColor("_Opaque"), Color(1.0f, 0.5f, 0.25f, 1.0f));
  // Each pair of hex digits is divided by 255: FF gives 1, 80 gives 128 / 255 and 00 gives 0. Six
  // digits leave the alpha at 1.
  EXPECT_EQ(m->GetColor("_Tint"), Color(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
  EXPECT_EQ(m->GetColor("_Named"), Color::red);
  EXPECT_EQ(m->GetVector("_Pair"), Vector4(2.0f, 3.0f, 0.0f, 0.0f)) << "padded with zero";
  EXPECT_EQ(m->GetVector("_Long"), Vector4(1.0f, 2.0f, 3.0f, 4.0f));
  // With eight digits the last pair is the alpha, here 80, or 128 / 255.
  EXPECT_EQ(m->GetColor("_LongColor"), Color(0.0f, 1.0f, 0.0f, 128.0f / 255.0f));
  // Row by row: the first row's last number is the x of the translation.
  const Matrix4x4 rotation = m->GetMatrix("_Rotation");
  // The indices are (row, column): -1 is the second of the sixteen numbers, 5 the fourth and 6 the
  // eighth.
  EXPECT_FLOAT_EQ(rotation(0, 1), -1.0f);
  EXPECT_FLOAT_EQ(rotation(0, 3), 5.0f);
  EXPECT_FLOAT_EQ(rotation(1, 3), 6.0f);
  // The point (1, 0, 0) is turned to (0, 1, 0) and then moved by (5, 6, 0), which gives (5, 7, 0).
  // Numbers taken column by column would give (0, -1, 0) instead.
  EXPECT_EQ(rotation.MultiplyPoint3x4({1.0f, 0.0f, 0.0f}), Vector3(5.0f, 7.0f, 0.0f));
  EXPECT_EQ(m->GetMatrix("_Other"), Matrix4x4::Scale({2.0f, 2.0f, 2.0f}));
  // An ASSERT, because the next line dereferences the texture.
  ASSERT_NE(m->mainTexture(), nullptr);
  EXPECT_EQ(m->mainTexture()->name(), "white");
  EXPECT_EQ(m->mainTextureOffset(), Vector2(0.5f, 0.0f));
  EXPECT_EQ(m->mainTextureScale(), Vector2(2.0f, 4.0f));
  // _Mask was given a scale and no texture: the slot stays empty, yet the scale is kept for
  // whatever texture is set later.
  EXPECT_EQ(m->GetTexture("_Mask"), nullptr);
  EXPECT_EQ(m->GetTextureScale("_Mask"), Vector2(3.0f, 3.0f));
}

// Each row puts one bad property between two good ones, so the neighbours prove that reading went
// on past it. The file's lines are shader, properties, _Cutoff, the bad property and _Color.
TEST_F(MaterialFileTest, AMistakeIsLoggedWithTheFileAndLineAndTheRestOfTheFileIsUsed) {
  struct Case {
    const char* what;
    const char* property;  // the bad line, put on line 4 of the file
    // A fragment looked for inside the logged line, not the whole message.
    const char* message;
  };
  // The row with 1e39 is a range error and not a malformed number: the value fits a double but
  // exceeds the largest float, about 3.4e38.
  const Case cases[] = {
      {"a list with a word in it", "_Tint: [1, x, 3]", "property '_Tint' is not a number"},
      {"a word that is no colour", "_Tint: bright", "property '_Tint' is not a number"},
      {"too many numbers for a vector, too few for a matrix", "_Tint: [1, 2, 3, 4, 5]",
       "property '_Tint' is not a number"},
      {"an int that is not whole", "_Tint: {int: 2.5}", "{int: ...} is not a float"},
      {"an unknown long form", "_Tint: {colour: red}", "{colour: ...} is not a float"},
      {"a map of two forms", "_Tint: {float: 1, int: 2}", "property '_Tint' is not a number"},
      {"an empty map", "_Tint: {}", "property '_Tint' is not a number"},
      {"a texture's scale of one number", "_Tint: {texture: white, scale: 2}",
       "scale takes two numbers"},
      {"a texture's unknown key", "_Tint: {texture: white, tiling: [1, 1]}",
       "unknown key 'tiling' of a texture"},
      {"a texture name leaving its folder", "_Tint: {texture: ../secret}",
       "is not a valid Texture2D name"},
      {"a texture given as a list", "_Tint: {texture: [a, b]}", "texture takes a texture's name"},
      // A shader handed NaN or an infinity draws nothing, or everything, with no word why.
      {"a float that is not a number", "_Tint: .nan", "property '_Tint' is '.nan', not a finite"},
      {"a colour with an infinity", "_Tint: [1, .inf, 0]", "property '_Tint' is '.inf', not a"},
      {"a long form too large", "_Tint: {float: 1e39}", "property '_Tint' is out of range: 1e39"},
      {"a texture's scale of an infinity", "_Tint: {texture: white, scale: [1, -.inf]}",
       "property '_Tint' is '-.inf', not a finite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, errors from earlier rows would still be counted and the check for exactly one
    // would fail from the second row on.
    log.Clear();
    // &c - cases is the row's index, so row 0 writes Bad0.yaml. It works because c is a reference
    // into the array; a copy would have an unrelated address.
    Asset<Material> m = WriteAndLoad(std::string("Bad") + std::to_string(&c - cases),
                                     std::string("shader: Mesh\nproperties:\n  _Cutoff: 0.75\n  ") +
                                         c.property + "\n  _Color: [0, 0, 1, 1]\n");
    ASSERT_TRUE(m);
    const std::string file = "materials/Bad" + std::to_string(&c - cases) + ".yaml:4: ";
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, file)) << Errors(log);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, c.message)) << Errors(log);
    // One mistake gives one line in the log, so a bad value must not set off a second complaint
    // about the same property or its neighbours.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << Errors(log);
    // The lines before and after the mistake still count.
    EXPECT_EQ(m->shader()->name(), "Mesh");
    // The value differs from the 0.5 that the Mesh shader gives by default, so a _Cutoff that was
    // not read would be noticed.
    EXPECT_FLOAT_EQ(m->GetFloat("_Cutoff"), 0.75f);
    EXPECT_EQ(m->color(), Color::blue);
  }
}

// Here the bad line is the file's single entry. Skipping it must leave the same material as a file
// that sets nothing: default shader, that shader's queue and no keywords.
TEST_F(MaterialFileTest, MistakesOutsideThePropertiesAreLoggedAndSkipped) {
  struct Case {
    const char* what;
    const char* line;  // line 2 of the file
    const char* message;
  };
  const Case cases[] = {
      {"an unknown shader", "shader: NoSuchShader", "no Shader named 'NoSuchShader'"},
      {"a shader given as a list", "shader: [Mesh]", "shader takes a shader's name"},
      {"a queue out of range", "renderQueue: 9000", "renderQueue takes a whole number"},
      {"a queue that is a word", "renderQueue: late", "renderQueue takes a whole number"},
      {"keywords that are not a list", "keywords: _GLOW", "keywords is a list of names"},
      {"a keyword that is a list", "keywords: [[_GLOW]]", "a keyword is a name"},
      {"properties that are a list", "properties: [_Color]", "properties is a map"},
      {"an unknown key", "colour: red", "unknown key 'colour'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    const std::string name = "Odd" + std::to_string(&c - cases);
    Asset<Material> m = WriteAndLoad(name, std::string("# a fixture\n") + c.line + "\n");
    ASSERT_TRUE(m);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "materials/" + name + ".yaml:2: "))
        << Errors(log);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, c.message)) << Errors(log);
    // These three checks hold for all rows alike, even where a row mentions a real name: [Mesh] is
    // a list, so it does not select the Mesh shader.
    EXPECT_EQ(m->shader(), Shader::Default());
    EXPECT_EQ(m->renderQueue(), Shader::Default()->renderQueue());
    EXPECT_TRUE(m->shaderKeywords().empty());
  }
}

// The top level of a material file has to be a map. Anything else is an error, while a file with
// no content counts as a material that sets nothing and is not worth a message. Either way the
// load succeeds and the material carries the file's name.
TEST_F(MaterialFileTest, AFileThatIsNotAMaterialGivesTheDefaultShaderAndSaysWhy) {
  struct Case {
    const char* what;
    const char* text;
    const char* message;  // null: no error at all
  };
  // The first row's fragment contains its own file name, so that row must stay at index 0; moved
  // down one place, it would be written as Broken1.yaml and no longer match.
  const Case cases[] = {
      {"broken YAML", "shader: Mesh\nproperties: {_Color: [1, 2\n", "Broken0.yaml:"},
      {"a list", "- shader: Mesh\n", "a material file is a map"},
      {"a word", "Mesh\n", "a material file is a map"},
      {"an empty file", "", nullptr},
      {"only comments", "# nothing yet\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    const std::string name = "Broken" + std::to_string(&c - cases);
    Asset<Material> m = WriteAndLoad(name, c.text);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name(), name);
    EXPECT_EQ(m->shader(), Shader::Default());
    if (c.message) {
      EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "materials/" + name + ".yaml"))
          << Errors(log);
      EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, c.message)) << Errors(log);
    } else {
      EXPECT_EQ(log.Count(LogLevel::Error), 0u) << Errors(log);
    }
  }
}

// A missing file is a failed load, unlike a file with mistakes in it: the handle is empty and
// `error` names the path. DefaultMaterial turns the same situation into a warning and a material
// that can be drawn.
TEST_F(MaterialFileTest, AMissingMaterialIsAnErrorAndARendererDrawsWithTheBuiltInDefault) {
  std::string error;
  EXPECT_FALSE(Asset<Material>::Load("Nowhere", error));
  EXPECT_NE(error.find("materials/Nowhere.yaml"), std::string::npos) << error;
  // Emptied so that the next check sees just what Read reports.
  error.clear();
  // Read is given the path itself, so this reaches the reader directly and not through the lookup
  // by name.
  EXPECT_FALSE(MaterialFile::Read(dir_ / "materials" / "Gone.yaml", "Gone", error));
  EXPECT_NE(error.find("Gone.yaml"), std::string::npos) << error;
  // "Line" alone is a material of the content; it is the climb out of the folder that makes this
  // name unacceptable.
  EXPECT_FALSE(Asset<Material>::Load("../materials/Line", error)) << "names stay in their folder";

  const Asset<Material> fallback = DefaultMaterial("Nowhere");
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->shader(), Shader::Default());
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "no Material named 'Nowhere'"));
  EXPECT_EQ(DefaultMaterial("Nowhere"), fallback) << "made once, then shared";
}

TEST_F(MaterialFileTest, AMaterialWithABrokenShaderIsDrawnWithTheDefaultAndTheShaderIsNamed) {
  Write("shaders/Cracked.shader", "#pragma blend SrcAlpha\n--- vertex\nvoid main() {}\n");
  Asset<Material> m = WriteAndLoad("UsesCracked", "shader: Cracked\n");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->shader()->name(), "Cracked");
  EXPECT_FALSE(m->shader()->isSupported());
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "Shader 'Cracked' is broken"));
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "shaders/Cracked.shader:1: #pragma blend"))
      << Errors(log);

  SpriteRenderer* r = MakeSprite({0.0f, 0.0f, 0.0f});
  r->set_sharedMaterial(m);
  Camera* camera = MakeCamera();
  DrawList list;
  render().BuildDrawList(*camera, screenWidth_, screenHeight_, list);
  // An ASSERT, because the checks below index the first step.
  ASSERT_EQ(list.steps().size(), 1u);
  EXPECT_EQ(list.steps()[0].material->shader(), Shader::Default());
  // Six indices make the two triangles of the sprite's quad.
  EXPECT_EQ(list.steps()[0].indexCount, 6u) << "the sprite is still drawn";
}

// --- Shader files ---

TEST_F(MaterialFileTest, ABrokenShaderFileNamesItsFileAndLineAndIsNeverUsed) {
  struct Case {
    const char* what;
    const char* text;
    const char* message;
  };
  // Rows whose mistake sits on a certain line expect ":line: " before the message. The last three
  // are about something the file lacks, so there is no line to name.
  const Case cases[] = {
      {"an unknown directive", "// x\n#pragma glow\n--- vertex\n--- fragment\n",
       ":2: unknown directive '#pragma glow'"},
      {"a blend factor that does not exist", "#pragma blend SrcAlpha Half\n--- vertex\n",
       ":1: #pragma blend takes two factors"},
      {"a queue out of range", "#pragma queue 6000\n--- vertex\n--- fragment\n",
       ":1: #pragma queue takes a number"},
      {"a queue that is not a number", "#pragma queue soon\n--- vertex\n--- fragment\n",
       ":1: #pragma queue takes a number"},
      {"an empty directive", "#pragma\n--- vertex\n--- fragment\n", ":1: an empty #pragma"},
      {"code before the first section", "void main() {}\n--- vertex\n--- fragment\n",
       ":1: GLSL before the first section"},
      {"an unknown section", "--- geometry\n", ":1: unknown section 'geometry'"},
      {"a section line of three words", "--- vertex 1 2\n", ":1: a section line reads"},
      {"a pass number that is a word", "--- vertex one\n", ":1: 'one' is not a pass number"},
      {"a pass before the one it follows", "--- vertex\n--- fragment\n--- fragment 2\n",
       ":3: pass 2 comes before pass 1"},
      {"two vertex sections in one pass", "--- vertex\n--- fragment\n--- vertex\n",
       ":3: pass 0 has two vertex sections"},
      {"no sections", "// only a comment\n", "no \"--- vertex\" and \"--- fragment\" sections"},
      {"no fragment section", "--- vertex\nvoid main() {}\n", "pass 0 has no fragment section"},
      {"a first pass without a vertex section", "--- fragment\nvoid main() {}\n",
       "pass 0 has no vertex section"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    const std::string name = "Broken" + std::to_string(&c - cases);
    Write(fs::path("shaders") / (name + ".shader"), c.text);
    std::string error;
    Asset<Shader> shader = Asset<Shader>::Load(name, error);
    // Load succeeds for a broken shader: the fault is kept in the object and read back with
    // isSupported() and brokenReason().
    ASSERT_TRUE(shader) << error;
    EXPECT_FALSE(shader->isSupported());
    EXPECT_NE(shader->brokenReason().find("shaders/" + name + ".shader"), std::string::npos)
        << shader->brokenReason();
    EXPECT_NE(shader->brokenReason().find(c.message), std::string::npos) << shader->brokenReason();
    // Some texts have a second fault, such as the blend row, which has no fragment section either.
    // There is still a single error for each shader.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "logged once: " << Errors(log);
    // Marking a shader that is already broken adds nothing to the log, so repeated failures of one
    // shader stay at one line.
    shader->MarkBroken("again");
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << Errors(log);
  }
}

TEST_F(MaterialFileTest, AShaderFileGivesItsPassesDirectivesAndUniformDefaults) {
  Write("shaders/Fixture.shader", R"(// Two passes; the second keeps the first one's vertex stage.
#pragma blend One OneMinusSrcAlpha
#pragma queue 2500
#pragma keywords _A _B
--- common
uniform float _Shared = 0.5;
--- vertex
uniform mat4 _Turn = mat4(2.0);
uniform vec4 _Splat = vec4(0.25);
void main() { gl_Position = vec4(0.0); }
--- fragment
uniform vec4 _Color = vec4(1.0, 0.5, 0.0, 1.0);
uniform int _Count = 3;
uniform sampler2D _MainTex;
out vec4 c;
void main() { c = _Color; }
--- fragment 1
out vec4 c;
void main() { c = vec4(1.0); }
)");
  std::string error;
  Asset<Shader> s = Asset<Shader>::Load("Fixture", error);
  ASSERT_TRUE(s) << error;
  ASSERT_TRUE(s->isSupported()) << s->brokenReason();
  // Sections without a number belong to pass 0, and "--- fragment 1" opens pass 1.
  EXPECT_EQ(s->passCount(), 2);
  EXPECT_EQ(s->srcBlend(), BlendMode::One);
  EXPECT_EQ(s->dstBlend(), BlendMode::OneMinusSrcAlpha);
  EXPECT_EQ(s->renderQueue(), 2500);
  EXPECT_EQ(s->keywords(), (std::vector<std::string>{"_A", "_B"}));
  EXPECT_FALSE(s->isLiquid());

  // This material sets nothing itself, so the values read below come from the initialisers written
  // in the GLSL.
  Material m(s);
  EXPECT_FLOAT_EQ(m.GetFloat("_Shared"), 0.5f);
  EXPECT_EQ(m.GetInt("_Count"), 3);
  EXPECT_EQ(m.GetColor("_Color"), Color(1.0f, 0.5f, 0.0f, 1.0f));
  EXPECT_EQ(m.GetVector("_Splat"), Vector4(0.25f, 0.25f, 0.25f, 0.25f));
  // Built up from zero because Matrix4x4::Scale would leave the last diagonal element at 1, while
  // mat4(2.0) makes it 2 as well.
  Matrix4x4 doubled = Matrix4x4::zero;
  for (int i = 0; i < 4; ++i) doubled(i, i) = 2.0f;
  EXPECT_EQ(m.GetMatrix("_Turn"), doubled) << "mat4(x) is x down the whole diagonal, as in GLSL";
  ASSERT_NE(s->FindUniform("_MainTex"), nullptr);
  EXPECT_EQ(s->FindUniform("_MainTex")->kind, ShaderUniform::Kind::Texture);

  // An enabled keyword is defined in front of the stage; pass 1 borrows pass 0's vertex code.
  std::set<std::string, std::less<>> enabled{"_B"};
  // Pass 1 has no vertex section of its own. VariantMask turns the enabled names into the variant
  // that StageSource is asked for.
  const std::string vertex1 = s->StageSource(1, ShaderStage::Vertex, s->VariantMask(enabled));
  // GLSL wants #version ahead of everything else but comments and blank space, so the defines have
  // to come after it.
  EXPECT_TRUE(vertex1.starts_with("#version 330 core\n#define _B 1\n")) << vertex1;
  EXPECT_NE(vertex1.find("uniform mat4 _Turn"), std::string::npos);
  // The common section is part of the stage's source too, though it was written outside the vertex
  // section.
  EXPECT_NE(vertex1.find("uniform float _Shared"), std::string::npos);
  // _A is listed by the shader but not enabled, so no trace of it may appear.
  EXPECT_EQ(vertex1.find("_A"), std::string::npos);
  // "#line" keeps GL's messages on the file's own lines.
  EXPECT_NE(s->StageSource(0, ShaderStage::Fragment, 0).find("#line 12\n"), std::string::npos);
}

}  // namespace
}  // namespace engine
