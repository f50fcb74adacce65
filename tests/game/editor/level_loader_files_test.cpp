// The level loader's custom level files with scene objects: what Save writes of placed objects,
// what Load builds from a file, and what it refuses.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/io/AtomicFile.h"
#include "game/core/Teleporter.h"
#include "game/editor/file/CustomLevelFile.h"
#include "game/editor/file/SerializableSceneObject.h"
#include "game/flow/LevelLoader.h"
#include "support/EngineTest.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using K = PlaceableObjectTypes;

// Runs a LevelLoader against a fresh data folder. Objects placed from small templates are saved
// and the text on disk is examined; files, whether saved or written by hand, are loaded and the
// built objects or the refusal are examined. SetUp gives the loader templates for four kinds only,
// and the refusal test relies on GoalStatic not being among them. The tests work through the
// loader, the captured log and the levels folder, so the order of saving and loading within a test
// matters.
class LevelLoaderFilesTest : public engine::test::EngineTest {
 protected:
  void Configure(engine::RuntimeSettings& settings) override {
    // Two tests compare the complete list of levels or files, so nothing from an earlier run may
    // remain here.
    settings.dataPath = engine::test::FreshTestFolder("bm_level_files");
  }
  void SetUp() override {
    EngineTest::SetUp();
    loader = GameObject::Create("LevelLoader")->AddComponent<LevelLoader>();
    for (K kind : {K::Ship, K::Pier1by1, K::TeleportIn, K::TeleportOut})
      loader->spawnables.push_back(Kind(kind));
    Step();
  }

  // A placeable template; an entry carries its Teleporter on a child, as the content's do.
  static engine::Template Kind(K kind) {
    // The template is built from code, not content: a root named after its kind, whose
    // SerializableSceneObject records that kind. The tests read the same field to tell what Load
    // has built.
    return engine::Template(engine::Templates::BuildInStore([kind] {
      GameObject* root = GameObject::Create(std::string(engine::EnumName(kind)));
      root->AddComponent<SerializableSceneObject>()->placeableType = kind;
      if (kind == K::TeleportIn) {
        GameObject* gate = GameObject::Create("Gate");
        // With false the gate keeps its local pose instead of its world pose, so it sits at the
        // root's origin wherever the root is placed.
        gate->transform()->SetParent(root->transform(), false);
        gate->AddComponent<Teleporter>();
      }
      return root;
    }));
  }

  GameObject* Place(K kind, float x, float y, float z = 0.0f, float rotation = 0.0f) {
    // Kind builds a new template on each call, separate from those in spawnables, so what is
    // placed here did not come from the loader's own list. The rotation is in degrees about z.
    GameObject* go =
        engine::Instantiate(Kind(kind), {x, y, z}, engine::Quaternion::Euler(0.0f, 0.0f, rotation));
    return go;
  }

  static std::string Text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Joins the path without checking the name. Tests use it to write files by hand and to predict
  // the paths that the log should show.
  fs::path File(const std::string& name) { return LevelLoader::LevelsFolder() / (name + ".xml"); }

  engine::Ref<LevelLoader> loader;
};

TEST_F(LevelLoaderFilesTest, AnEmptyLevelSavesItsThreeEmptyListsAndLoadsAsNothing) {
  ASSERT_TRUE(loader->Save({}, "Empty"));
  // Empty lists are written as self-closing elements, not left out.
  EXPECT_THAT(Text(File("Empty")), HasSubstr("  <LevelObjects />\n  <TeleportersIn />\n"
                                             "  <TeleportersOut />\n</LevelSerializable>"));
  EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Info, "Saving to " + File("Empty").string()));
  // The result is an optional list: an empty level is a success holding no objects, which differs
  // from the missing value of a refused load.
  const auto loaded = loader->Load("Empty");
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->empty());
  // The editor's test level is a level like any other.
  ASSERT_TRUE(loader->Save({}, "Test918273645"));
  std::vector<std::string> names;
  for (const auto& level : LevelLoader::ListCustomLevels()) names.push_back(level->LevelName);
  // ElementsAre compares the order as well as the names.
  EXPECT_THAT(names, ElementsAre("Empty", "Test918273645"));
}

TEST_F(LevelLoaderFilesTest, ExitsAreNumberedInOrderAndAnEntryKeepsItsExitThroughTheFile) {
  // The depth of 7 and the rotation of 30 are there for the checks below: the rotation must come
  // back, while the depth gives way to objectsZ.
  GameObject* ship = Place(K::Ship, 1.0f, 2.0f, 7.0f, 30.0f);
  GameObject* first = Place(K::TeleportOut, -4.0f, 0.0f);
  GameObject* entry = Place(K::TeleportIn, 3.0f, -1.0f);
  GameObject* second = Place(K::TeleportOut, 6.0f, 5.0f);
  ASSERT_TRUE(CustomLevelFile::Connect(*entry, second));
  // Exits are numbered by their order among the exits, with other objects not counted. In this
  // list first gets 0 and second gets 1, though they stand at positions 1 and 3, and the entry
  // therefore stores TeleporterOutIndex 1.
  ASSERT_TRUE(loader->Save({ship, first, entry, second}, "Pair"));
  const std::string text = Text(File("Pair"));
  EXPECT_THAT(text, HasSubstr("Name=\"TeleportOut\" XCoordinate=\"-4\" YCoordinate=\"0\" "
                              "Rotation=\"0\" Index=\"0\""));
  EXPECT_THAT(text, HasSubstr("XCoordinate=\"6\" YCoordinate=\"5\" Rotation=\"0\" Index=\"1\""));
  EXPECT_THAT(text, HasSubstr("Name=\"TeleportIn\" XCoordinate=\"3\" YCoordinate=\"-1\" "
                              "Rotation=\"0\" TeleporterOutIndex=\"1\""));
  // The angle comes from the rotation, give or take its last digits; the depth is not saved.
  EXPECT_THAT(text, HasSubstr("Name=\"Ship\" XCoordinate=\"1\" YCoordinate=\"2\" Rotation=\"30"));

  // Changed after saving, so a depth of -3 on the loaded objects can only come from the loader.
  loader->objectsZ = -3.0f;
  const auto loaded = loader->Load("Pair");
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->size(), 4u);
  // Exits first, then the plain objects, then the entries; every one at the loader's depth.
  const std::vector<GameObject*>& got = *loaded;
  EXPECT_EQ(got[0]->GetComponent<SerializableSceneObject>()->placeableType, K::TeleportOut);
  EXPECT_EQ(got[1]->GetComponent<SerializableSceneObject>()->placeableType, K::TeleportOut);
  EXPECT_EQ(got[2]->GetComponent<SerializableSceneObject>()->placeableType, K::Ship);
  EXPECT_EQ(got[3]->GetComponent<SerializableSceneObject>()->placeableType, K::TeleportIn);
  for (GameObject* go : got) EXPECT_FLOAT_EQ(go->transform()->position().z, -3.0f);
  EXPECT_NEAR(got[2]->transform()->eulerAngles().z, 30.0f, 1e-3f);
  // Pointer equality: the entry must be connected to the very object built for exit 1, not to
  // another at the same place.
  EXPECT_EQ(CustomLevelFile::ExitOf(*got[3]), got[1]) << "the entry sends to the second exit";

  // Saved again from the loaded order, the exits keep their numbers.
  ASSERT_TRUE(loader->Save(got, "Again"));
  // Load returns the exits in numbered order, so saving that list counts them 0 and 1 again. Were
  // the order lost, the entry could end up pointing to the wrong exit after a second save.
  EXPECT_THAT(Text(File("Again")), HasSubstr("XCoordinate=\"6\" YCoordinate=\"5\" Rotation=\"0\" "
                                             "Index=\"1\""));
  EXPECT_THAT(Text(File("Again")), HasSubstr("TeleporterOutIndex=\"1\""));
}

TEST_F(LevelLoaderFilesTest, ARefusedNameWritesNothingAndKeepsTheFolderAsItWas) {
  ASSERT_TRUE(loader->Save({Place(K::Ship, 0, 0)}, "Kept"));
  const std::string before = Text(File("Kept"));
  // These would climb out of the folder, enter a subfolder, hit a reserved device name or use the
  // other path separator.
  for (const char* name : {"../Kept", "..", "sub/Kept", "NUL", "a\\b"}) {
    std::string error;
    EXPECT_FALSE(loader->Save({}, name, &error)) << name;
    EXPECT_FALSE(error.empty());
  }
  // The refused calls pass an empty level, so a write that slipped through to Kept.xml would have
  // removed its Ship and changed this text.
  EXPECT_EQ(Text(File("Kept")), before);
  std::vector<fs::path> files;
  // Listing the real directory also catches stray or temporary files. With a single expected
  // entry, the iterator's unspecified order does not matter.
  for (const auto& entry : fs::directory_iterator(LevelLoader::LevelsFolder()))
    files.push_back(entry.path().filename());
  EXPECT_THAT(files, ElementsAre("Kept.xml"));
  // This is where "../Kept" would have landed.
  EXPECT_FALSE(engine::AtomicFile::Exists(LevelLoader::LevelsFolder().parent_path() / "Kept.xml"));
}

TEST_F(LevelLoaderFilesTest, ALevelThatCannotBeOpenedIsLoggedWithItsFileAndBuildsNothing) {
  // No Save runs in this test, so the folder must be made before files are written into it by
  // hand.
  fs::create_directories(LevelLoader::LevelsFolder());
  const auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(File(name), std::ios::binary) << text;
  };
  write("Broken",
        "<LevelSerializable>\n<LevelObjects>\n<LevelObject Name='Boat'/>\n"
        "</LevelObjects></LevelSerializable>");
  write("NoExit",
        "<LevelSerializable><TeleportersIn>\n<TeleporterInSerializable "
        "Name='TeleportIn' TeleporterOutIndex='4'/></TeleportersIn></LevelSerializable>");
  // The Ship has a template and comes first, yet it must not be left in the scene when the
  // GoalStatic after it cannot be built.
  write("NoTemplate",
        "<LevelSerializable><LevelObjects><LevelObject Name='Ship'/>"
        "<LevelObject Name='GoalStatic'/></LevelObjects></LevelSerializable>");
  write("Infinite",
        "<LevelSerializable><LevelObjects><LevelObject XCoordinate='INF'/>"
        "</LevelObjects></LevelSerializable>");
  std::string many = "<LevelSerializable><LevelObjects>";
  // Each element is 14 bytes, so the file is about 14 MB with a million objects. The expected
  // message names just the file, leaving open which limit stops it.
  for (int i = 0; i < 1000000; ++i) many += "<LevelObject/>";
  write("Million", many + "</LevelObjects></LevelSerializable>");

  const struct {
    const char* name;
    std::string logged;
  } cases[] = {{"Missing", File("Missing").string() + ": "},
               {"Broken", File("Broken").string() + ":3: \"Boat\" is not a kind"},
               {"NoExit", File("NoExit").string() + ":2: the teleporter entry's exit 4"},
               {"NoTemplate", "no template places the kind GoalStatic"},
               {"Infinite", "not a finite number"},
               {"Million", File("Million").string() + ": "},
               {"../Broken", "cannot"}};
  for (const auto& c : cases) {
    // Without clearing, a message logged for an earlier case could satisfy this one.
    log.Clear();
    // Counted per case and compared after the failed load, so a partly built level would show as a
    // difference.
    const std::size_t before = engine::FindObjectsOfType<SerializableSceneObject>().size();
    std::string error;
    EXPECT_FALSE(loader->Load(c.name, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, c.logged))
        << c.name << " logged " << ::testing::PrintToString(log.Lines(engine::LogLevel::Error));
    EXPECT_EQ(engine::FindObjectsOfType<SerializableSceneObject>().size(), before) << c.name;
    // The same names must also be reported by CustomLevelProblem, which gives a caller the refusal
    // without building the level.
    EXPECT_TRUE(loader->CustomLevelProblem(c.name)) << c.name;
  }
}

}  // namespace
}  // namespace game
