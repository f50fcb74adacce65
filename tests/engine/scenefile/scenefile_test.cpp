/*
 * Checks that YAML scene, template, asset and project files become live objects, and that mistakes
 * in them are reported with file, line and key. A component with one field of each supported kind
 * is registered by the fixture, which also registers the fixture content folder. Scene tests then
 * either load YAML text under the scene name "text" or load scenes from that folder, and look at
 * the resulting objects or at the error the load operation carries. Other tests go directly to
 * templates, record assets and the project file reader, where errors arrive as a string or as a
 * ContentError.
 */
#include <fstream>
#include <map>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/ContentError.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Objects.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Tags.h"
#include "engine/scenefile/Content.h"
#include "engine/scenefile/SceneFile.h"
#include "support/EngineTest.h"

namespace engine {

// Hungry is 3 rather than 1, so a reader that used a name's position instead of its value would be
// caught.
enum class Mood { Calm = 0, Hungry = 3 };
BM_ENUM(Mood, Calm, Hungry)

struct Entry {
  std::string name;
  Template entryTemplate;
  float weight = 1.0f;
  // Range applies to the field named just before it, so it bounds weight to 0 to 10 and leaves the
  // others alone.
  static void Reflect(RecordBuilder<Entry>& r) {
    r.Name("Entry")
        .Field("name", &Entry::name)
        .Field("entryTemplate", &Entry::entryTemplate)
        .Field("weight", &Entry::weight)
        .Range(0, 10);
  }
};

// A record kept in a file of its own and referred to by name; the fixture ties it to the
// assets_test folder.
struct Material {
  float friction = 0.4f;
  float bounciness = 0.0f;
  static constexpr const char* kAssetKind = "Material";
  static void Reflect(RecordBuilder<Material>& r) {
    r.Field("friction", &Material::friction).Field("bounciness", &Material::bounciness);
  }
};

// One field of every kind a scene file can write.
class Kinds : public Component {
  // The macro also has to declare Reflect, which is defined below the class without a declaration
  // in its body.
  BM_COMPONENT(Kinds, Component)
 public:
  bool flag = false;
  int count = 0;
  float speed = 0;
  double precise = 0;
  std::string text;
  Vector2 v2;
  Vector3 v3;
  Quaternion turn = Quaternion::identity;
  Color tint;
  Rect area;
  AnimationCurve curve;
  LayerMask mask;
  Mood mood = Mood::Calm;
  // References are written as "#id", with an optional path to a child: "#other/Child". A component
  // reference names the object that carries the component.
  Ref<GameObject> target;
  Ref<Transform> anchor;
  Ref<Kinds> peer;
  // Written as "@name"; it holds the template's prototype, not a copy placed in the scene.
  Template spawn;
  Asset<Material> material;
  std::vector<int> numbers;
  int crowd = 0;
  std::vector<int> crowds;
  std::map<std::string, float> volumes;
  std::vector<Entry> entries;
  Event<> onHit;
  float property_ = 0;
  float property() const { return property_; }
  // Doubles the value so that a write through the setter can be told from a write to the field:
  // 1.5 in a file must end up as 3.
  void set_property(float v) { property_ = v * 2; }
  int hits = 0;
  void Hit() { ++hits; }
};

// The names given here are the keys a scene file may use; property_ and hits are left out and so
// cannot be set from one. A Range after a list bounds each element, as with crowds. The range of
// "property" is checked on the number in the file, before the setter doubles it. Operation makes
// Hit callable by name from an event.
void Kinds::Reflect(TypeBuilder<Kinds>& t) {
  t.Field("flag", &Kinds::flag)
      .Field("count", &Kinds::count)
      .Field("speed", &Kinds::speed)
      .Field("precise", &Kinds::precise)
      .Field("text", &Kinds::text)
      .Field("v2", &Kinds::v2)
      .Field("v3", &Kinds::v3)
      .Field("turn", &Kinds::turn)
      .Field("tint", &Kinds::tint)
      .Field("area", &Kinds::area)
      .Field("curve", &Kinds::curve)
      .Field("mask", &Kinds::mask)
      .Field("mood", &Kinds::mood)
      .Field("target", &Kinds::target)
      .Field("anchor", &Kinds::anchor)
      .Field("peer", &Kinds::peer)
      .Field("spawn", &Kinds::spawn)
      .Field("material", &Kinds::material)
      .Field("numbers", &Kinds::numbers)
      .Field("crowd", &Kinds::crowd)
      .Range(0, 500)
      .Field("crowds", &Kinds::crowds)
      .Range(0, 500)
      .Field("volumes", &Kinds::volumes)
      .Field("entries", &Kinds::entries)
      .Field("onHit", &Kinds::onHit)
      .Property("property", &Kinds::property, &Kinds::set_property)
      .Range(-2, 2)
      .Operation("Hit", &Kinds::Hit);
}

namespace {

// A text to read and a fragment its error must contain. Two tests below declare a local Case that
// hides this one.
struct Case {
  const char* yaml;
  const char* message;
};

using scenefile::Content;
using scenefile::SceneFile;

const std::filesystem::path kContent = std::filesystem::path(BM_TEST_FIXTURES) / "content";

class SceneFileTest : public test::EngineTest {
 protected:
  // Kinds must be registered before a file that uses it is read, since an unknown component type
  // is an error.
  void SetUp() override {
    EngineTest::SetUp();
    RegisterCoreTypes();
    ComponentTypes::Add(ComponentTypeOf<Kinds>());
    Content::Register(kContent);
    // Material names are looked up in this folder, so "Broken" is read from
    // assets_test/Broken.yaml.
    Content::RegisterRecordAssets<Material>(kContent / "assets_test");
  }

  // Reads a scene from text into a fresh scene and makes it live.
  void Load(const std::string& yaml) {
    // The text is captured by value because the registered function outlives this call.
    // Registering "text" again replaces the earlier scene, which lets one test load many texts.
    SceneManager::Register("text", [yaml] { SceneFile::ReadSceneText(yaml, "text.yaml"); });
    auto op = SceneManager::LoadSceneAsync("text");
    // The operation already has its result when the call returns. A failed assertion leaves this
    // helper only; the calling test goes on.
    ASSERT_FALSE(op->failed()) << op->error();
  }

  // Like Load, but hands back the operation's error for the caller to match.
  std::string LoadError(const std::string& yaml) {
    SceneManager::Register("text", [yaml] { SceneFile::ReadSceneText(yaml, "text.yaml"); });
    return SceneManager::LoadSceneAsync("text")->error();
  }
};

// Holder refers to "#other", which is written after it, so references have to be resolved once all
// objects of the file exist. It also refers to itself through "#holder".
TEST_F(SceneFileTest, ReadsEveryKindOfField) {
  Load(R"(
objects:
  - name: Holder
    id: holder
    components:
      - type: Kinds
        flag: true
        count: 4
        speed: 2.5
        precise: 0.1
        text: hello
        v2: [1, 2]
        v3: {x: 1, y: 2, z: 3}
        turn: 90
        tint: "#FF000080"
        area: [0, 0, 4, 3]
        curve: [[0, 0, 1, 1], [1, 1, 1, 1]]
        mask: [MetaBalls, Ship]
        mood: Hungry
        target: "#other/Child"
        anchor: "#other"
        peer: "#holder"
        spawn: "@burger"
        material: Bouncy
        numbers: [3, 1, 2]
        volumes: {music: 0.5, effects: 1}
        entries:
          - {name: big, entryTemplate: "@burger", weight: 2}
        onHit:
          - {target: "#holder", operation: Hit}
          - {target: "#other", operation: SetActive, argument: false}
        property: 1.5
  - name: Other
    id: other
    children:
      - name: Child
)");
  auto* k = GameObject::Find("Holder")->GetComponent<Kinds>();
  ASSERT_NE(k, nullptr);
  EXPECT_TRUE(k->flag);
  EXPECT_EQ(k->count, 4);
  EXPECT_FLOAT_EQ(k->speed, 2.5f);
  EXPECT_DOUBLE_EQ(k->precise, 0.1);
  EXPECT_EQ(k->text, "hello");
  EXPECT_EQ(k->v2, Vector2(1, 2));
  EXPECT_EQ(k->v3, Vector3(1, 2, 3));
  // A single number for a rotation is an angle in degrees about z.
  EXPECT_NEAR(k->turn.eulerAngles().z, 90.0f, 1e-3f);
  // The last two hex digits are alpha: 0x80 is 128 of 255.
  EXPECT_NEAR(k->tint.a, 128.0f / 255.0f, 1e-3f);
  EXPECT_EQ(k->area.width, 4.0f);
  EXPECT_FLOAT_EQ(k->curve.Evaluate(0.5f), 0.5f);
  // Each layer name sets the bit of its index: MetaBalls is layer 8 and Ship layer 10, giving 256
  // + 1024 = 1280.
  EXPECT_EQ(k->mask.value, (1u << 8) | (1u << 10));
  EXPECT_EQ(k->mood, Mood::Hungry);
  // The id finds Other, and the rest of the path finds its child by name.
  EXPECT_EQ(k->target->name(), "Child");
  EXPECT_EQ(k->anchor->name(), "Other");
  EXPECT_EQ(k->peer.get(), k);
  ASSERT_TRUE(k->spawn);
  EXPECT_EQ(k->spawn.root()->name(), "Burger");
  EXPECT_TRUE(k->spawn.root()->isPrototype());
  ASSERT_TRUE(k->material);
  EXPECT_FLOAT_EQ(k->material->bounciness, 0.9f);
  EXPECT_EQ(k->numbers, (std::vector<int>{3, 1, 2}));
  EXPECT_FLOAT_EQ(k->volumes["music"], 0.5f);
  ASSERT_EQ(k->entries.size(), 1u);
  // Both mentions of "@burger" lead to the same template.
  EXPECT_EQ(k->entries[0].entryTemplate, k->spawn);
  EXPECT_FLOAT_EQ(k->property_, 3.0f) << "properties are written through their setter";

  // One event runs both calls in the file: Hit on Holder's Kinds and SetActive(false) on Other.
  k->onHit.Invoke();
  EXPECT_EQ(k->hits, 1);
  // Other is inactive by now, so the search has to include inactive objects.
  EXPECT_FALSE(GameObject::Find("Other", FindInactive::Include)->activeSelf());
}

TEST_F(SceneFileTest, TemplatesAreCopiedWithOverridesAndTheirOwnReferences) {
  SceneManager::LoadScene("first");
  GameObject* ship = GameObject::Find("Ship");
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->tag(), "Ship");
  EXPECT_EQ(ship->layer(), 10);
  EXPECT_EQ(ship->transform()->localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(ship->transform()->childCount(), 1);

  GameObject* burger = GameObject::Find("Burger One");
  ASSERT_NE(burger, nullptr) << "the instance is renamed, without (Clone)";
  EXPECT_EQ(burger->layer(), 8);
  auto* k = burger->GetComponent<Kinds>();
  // The same count as the template's own, which the last test reads from the prototype.
  EXPECT_EQ(k->count, 3);
  EXPECT_EQ(k->target.get(), burger->transform()->Find("Sphere")->gameObject())
      << "the template's own reference points into the copy";
  // The copy is awake, unlike the prototype it was made from.
  EXPECT_TRUE(k->awoken());
  EXPECT_EQ(burger->transform()->position(), Vector3(4, 0, 0));
}

TEST_F(SceneFileTest, InstanceOverridesReachTheTemplatesComponents) {
  Load(R"(
objects:
  - template: burger
    components:
      - type: Kinds
        count: 9
    children:
      - name: Extra
)");
  GameObject* burger = GameObject::Find("Burger");
  ASSERT_NE(burger, nullptr);
  // Naming a component type the template already has changes that component instead of adding a
  // second one, so count goes from 3 to 9.
  EXPECT_EQ(burger->GetComponents<Kinds>().size(), 1u);
  EXPECT_EQ(burger->GetComponent<Kinds>()->count, 9);
  // The template's own Sphere plus the added Extra.
  EXPECT_EQ(burger->transform()->childCount(), 2);
}

TEST_F(SceneFileTest, MistakesNameFileLineAndKey) {
  struct Case {
    const char* yaml;
    const char* message;
  };
  const Case cases[] = {
      {"objects:\n  - name: A\n    colour: red\n",
       "text.yaml:3: unknown key 'colour' of an object"},
      {"objects:\n  - components:\n      - type: Nope\n", "text.yaml:3: no component type 'Nope'"},
      {"objects:\n  - components:\n      - type: Kinds\n        cont: 1\n",
       "text.yaml:4: Kinds has no field 'cont'"},
      {"objects:\n  - components:\n      - type: Kinds\n        speed: fast\n",
       "text.yaml:4: Kinds.speed expects a number, not 'fast'"},
      {"objects:\n  - components:\n      - type: Kinds\n        target: \"#ghost\"\n",
       "text.yaml:4: Kinds.target: no object with id 'ghost' in this file"},
      {"objects:\n  - id: bare\n  - components:\n      - type: Kinds\n        peer: \"#bare\"\n",
       "text.yaml:5: Kinds.peer: '#bare' has no Kinds"},
      {"objects:\n  - components:\n      - type: Kinds\n        mood: Angry\n",
       "text.yaml:4: Kinds.mood: Mood has no member 'Angry' (members: Calm, Hungry)"},
      {"objects:\n  - components:\n      - type: Kinds\n        spawn: \"@nothing\"\n",
       "text.yaml:4: Kinds.spawn: no template named 'nothing'"},
      {"objects:\n  - components:\n      - type: Kinds\n        material: Missing\n",
       "text.yaml:4: Kinds.material: no Material named 'Missing'"},
      {"objects:\n  - components:\n      - type: Kinds\n        numbers: [1, x]\n",
       "text.yaml:4: Kinds.numbers[1] expects a whole number"},
      {"objects:\n  - tag: Hero\n", "text.yaml:2: tag 'Hero' is not defined in project.yaml"},
      {"objects:\n  - layer: Floor\n", "text.yaml:2: no layer named 'Floor' in project.yaml"},
      {"objects:\n  - id: a\n  - id: a\n", "text.yaml:3: the id 'a' is used twice"},
      {"objects:\n  - name: [unclosed\n", "text.yaml:3:"},
      {"object:\n  - name: A\n", "text.yaml:1: unknown key 'object'"},
      {"objects:\n  - template: broken_template\n",
       "content/templates/broken_template.yaml:3: no component type 'NoSuchComponent'"},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(LoadError(c.yaml), ::testing::HasSubstr(c.message)) << c.yaml;
  }
}

// A NaN or an infinity in a body's position aborts inside the physics library, far from the
// file that held it; a number no float holds would turn into one.
TEST_F(SceneFileTest, EveryNumberIsFiniteAndFitsItsField) {
  // The limit depends on the field: 1e300 is too large for the float speed but fits the double
  // precise, which fails at 1e999. 3000000000 is above the 2147483647 an int holds. Vectors,
  // colours, curves, maps, nested records and event arguments are covered too, because each holds
  // numbers of its own.
  const Case cases[] = {
      {"objects:\n  - transform: {position: [.nan, 0, 0]}\n",
       "text.yaml:2: transform.position is '.nan', not a finite number"},
      {"objects:\n  - transform: {position: {x: 1, y: -.inf}}\n",
       "text.yaml:2: transform.position is '-.inf', not a finite number"},
      {"objects:\n  - transform:\n      scale: .Inf\n",
       "text.yaml:3: transform.scale is '.Inf', not a finite number"},
      {"objects:\n  - transform: {rotation: 1e300}\n",
       "text.yaml:2: transform.rotation is out of range: 1e300 (a float holds at most 3.4e+38)"},
      {"objects:\n  - components:\n      - type: Kinds\n        speed: 1e300\n",
       "text.yaml:4: Kinds.speed is out of range: 1e300"},
      {"objects:\n  - components:\n      - type: Kinds\n        speed: nan\n",
       "text.yaml:4: Kinds.speed is 'nan', not a finite number"},
      {"objects:\n  - components:\n      - type: Kinds\n        precise: .NaN\n",
       "text.yaml:4: Kinds.precise is '.NaN', not a finite number"},
      {"objects:\n  - components:\n      - type: Kinds\n        precise: 1e999\n",
       "text.yaml:4: Kinds.precise is out of range: 1e999"},
      {"objects:\n  - components:\n      - type: Kinds\n        count: 3000000000\n",
       "text.yaml:4: Kinds.count is out of range: 3000000000"},
      {"objects:\n  - components:\n      - type: Kinds\n        tint: [1, .nan, 0]\n",
       "text.yaml:4: Kinds.tint is '.nan', not a finite number"},
      {"objects:\n  - components:\n      - type: Kinds\n        curve: [[0, 0], [1, .inf]]\n",
       "text.yaml:4: Kinds.curve is '.inf', not a finite number"},
      {"objects:\n  - components:\n      - type: Kinds\n        volumes: {music: .nan}\n",
       "text.yaml:4: Kinds.volumes.music is '.nan', not a finite number"},
      {"objects:\n  - components:\n      - type: Kinds\n        entries: [{weight: .inf}]\n",
       "text.yaml:4: Kinds.entries[0].weight is '.inf', not a finite number"},
      {"objects:\n  - id: a\n    components:\n      - type: Kinds\n        onHit:\n"
       "          - {target: \"#a\", operation: Hit, argument: .inf}\n",
       "text.yaml:6: Kinds.onHit: the argument is '.inf', not a finite number"},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(LoadError(c.yaml), ::testing::HasSubstr(c.message)) << c.yaml;
  }

  // What was read before stays as it was read.
  Load(R"(
objects:
  - name: Holder
    transform: {position: [+1.5, 1e-50, -2]}
    components:
      - type: Kinds
        speed: 3.4e38
        precise: 1e300
        count: 0x10
)");
  GameObject* holder = GameObject::Find("Holder");
  // A number too small for a float, such as 1e-50, becomes 0 and is not refused. A leading plus
  // sign is accepted.
  EXPECT_EQ(holder->transform()->localPosition(), Vector3(1.5f, 0, -2));
  auto* k = holder->GetComponent<Kinds>();
  // Just below the largest float, about 3.4028e38.
  EXPECT_FLOAT_EQ(k->speed, 3.4e38f);
  EXPECT_DOUBLE_EQ(k->precise, 1e300);
  // Whole numbers may be written in hexadecimal: 0x10 is 16.
  EXPECT_EQ(k->count, 16);
}

TEST_F(SceneFileTest, ANumberOutsideItsFieldsRangeStopsTheLoad) {
  struct Case {
    const char* field;
    const char* message;
  };
  // 501 and -1 lie one step past either end. Inside lists and records the message gives the path
  // to the element, such as crowds[1] or entries[0].weight.
  const Case cases[] = {
      {"crowd: 501", "text.yaml:4: Kinds.crowd is 501, outside its range 0 to 500"},
      {"crowd: -1", "text.yaml:4: Kinds.crowd is -1, outside its range 0 to 500"},
      {"crowds: [1, 2000000000]", "Kinds.crowds[1] is 2000000000, outside its range 0 to 500"},
      {"entries: [{weight: 11}]", "Kinds.entries[0].weight is 11, outside its range 0 to 10"},
      {"property: 2.5", "Kinds.property is 2.5, outside its range -2 to 2"},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(LoadError(std::string("objects:\n  - components:\n      - type: Kinds\n        ") +
                          c.field + "\n"),
                ::testing::HasSubstr(c.message))
        << c.field;
  }
  // Uses the upper end for crowd and the lower end for an element of crowds; a refusal of either
  // would fail the load.
  Load(
      "objects:\n  - name: Edge\n    components:\n      - {type: Kinds, crowd: 500, crowds: "
      "[0]}\n");
  EXPECT_EQ(GameObject::Find("Edge")->GetComponent<Kinds>()->crowd, 500)
      << "both ends are in range";

  // A wrong range in the code is a std::logic_error thrown while the type is being described,
  // before any file is read.
  RecordInfo record;
  RecordBuilder<Entry> builder(record);
  EXPECT_THROW(builder.Field("name", &Entry::name).Range(0, 1), std::logic_error)
      << "a range bounds numbers only";
  // A low end above the high end is refused too.
  EXPECT_THROW(builder.Field("weight", &Entry::weight).Range(2, 1), std::logic_error);
}

TEST_F(SceneFileTest, ABrokenSceneFileLeavesNothingBehind) {
  // A working scene comes first, so there is something the failed load could have damaged.
  SceneManager::LoadScene("first");
  auto op = SceneManager::LoadSceneAsync("broken");
  EXPECT_EQ(op->error(), "content/scenes/broken.yaml:3: unknown key 'colour' of an object");
  // The failed load leaves the earlier scene active, with its objects still in place.
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "first");
  EXPECT_NE(GameObject::Find("Burger One"), nullptr);
}

TEST_F(SceneFileTest, AScenePreloadedAheadLoadsAsItWouldHaveAndBrokenOnesFailAlike) {
  // Round 0 loads what was read ahead; round 1 loads the same scenes with no new preload. Both
  // must give the same objects and the same error text.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "read ahead" : "read again");
    if (round == 0) {
      SceneManager::Preload("first");
      // Preloading a broken scene, or a name that does not exist, must not fail at this point; the
      // broken one reports its error when it is loaded.
      SceneManager::Preload("broken");
      SceneManager::Preload("no such scene");
    }
    SceneManager::LoadScene("first");
    EXPECT_NE(GameObject::Find("Burger One"), nullptr);
    auto op = SceneManager::LoadSceneAsync("broken");
    EXPECT_EQ(op->error(), "content/scenes/broken.yaml:3: unknown key 'colour' of an object");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "first");
  }
}

TEST_F(SceneFileTest, ProjectSettingsComeFromProjectYaml) {
  EXPECT_EQ(ProjectSettings::startScene(), "first");
  EXPECT_EQ(LayerMask::NameToLayer("MetaBallsTouched"), 9);
  EXPECT_TRUE(Tags::IsDefined("FatDude"));
  EXPECT_EQ(ProjectSettings::SortingLayerValue("Foreground"), 2);
  // An unknown sorting layer gives -1.
  EXPECT_EQ(ProjectSettings::SortingLayerValue("Nowhere"), -1);
  EXPECT_EQ(ProjectSettings::physics2D().gravity, Vector2(0, -5));
  // Collisions are set per pair of layers: 8 ignores 10 but meets 9.
  EXPECT_FALSE(ProjectSettings::physics2D().Collides(8, 10));
  EXPECT_TRUE(ProjectSettings::physics2D().Collides(8, 9));
  // Registering the content folder makes its scenes and templates known by name.
  EXPECT_TRUE(SceneManager::Exists("first"));
  EXPECT_TRUE(Templates::Has("burger"));
}

TEST_F(SceneFileTest, ProjectSettingsAreFiniteAndBounded) {
  const std::filesystem::path folder = test::FreshTestFolder("project_numbers");
  const Case cases[] = {
      {"physics:\n  gravity: [0, .nan]\n",
       "project.yaml:2: physics.gravity is '.nan', not a finite number"},
      {"physics:\n  velocityIterations: 2000000000\n",
       "project.yaml:2: physics.velocityIterations is 2000000000, outside its range 1 to 100"},
      {"physics:\n  positionIterations: 0\n",
       "project.yaml:2: physics.positionIterations is 0, outside its range 1 to 100"},
  };
  for (const Case& c : cases) {
    const auto file = folder / "project.yaml";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // it is read back.
    std::ofstream(file) << c.yaml;
    try {
      // Called directly, the reader throws instead of filling an operation's error. The second
      // argument is the name used in messages in place of the full path.
      Content::ReadProjectFile(file, "project.yaml");
      // Reached when nothing was thrown, meaning the bad value was accepted.
      ADD_FAILURE() << "read: " << c.yaml;
    } catch (const ContentError& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message));
    }
  }
}

TEST_F(SceneFileTest, RecordAssetsAreSharedAndCheckedByName) {
  std::string error;
  auto a = Asset<Material>::Load("Bouncy", error);
  auto b = Asset<Material>::Load("Bouncy", error);
  ASSERT_TRUE(a);
  EXPECT_EQ(a.get(), b.get()) << "every holder of a name shares one asset";
  // An asset that cannot be read comes back empty, with the file and line in the error string.
  EXPECT_FALSE(Asset<Material>::Load("Broken", error));
  EXPECT_THAT(error, ::testing::HasSubstr("assets_test/Broken.yaml:1:"));
  // A name is not a path: this one would lead out of the asset folder and is refused as a name.
  EXPECT_FALSE(Asset<Material>::Load("../project", error));
  EXPECT_THAT(error, ::testing::HasSubstr("not a valid asset name"));
}

TEST_F(SceneFileTest, TemplateFilesAreReadOnceAndCopiesDoNotShareState) {
  Template t = Template::Named("burger");
  ASSERT_TRUE(t);
  // Asking again gives the same prototype object, not a second reading of the file.
  EXPECT_EQ(Template::Named("burger").root(), t.root());
  GameObject* a = Instantiate(t);
  GameObject* b = Instantiate(t);
  // Changing one copy must reach neither the other copy nor the prototype; both keep the 3 from
  // the file.
  a->GetComponent<Kinds>()->count = 100;
  EXPECT_EQ(b->GetComponent<Kinds>()->count, 3);
  EXPECT_EQ(t.root()->GetComponent<Kinds>()->count, 3);
  EXPECT_FALSE(t.root()->GetComponent<Kinds>()->awoken()) << "prototypes never run";
  EXPECT_EQ(GameObject::Find("Burger"), nullptr) << "prototypes are not part of any scene";
}

}  // namespace
}  // namespace engine
