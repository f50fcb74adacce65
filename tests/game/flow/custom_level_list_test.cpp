/*
 * Checks which files LevelLoader offers as custom levels, using a real folder tree in the
 * temporary directory. Configure builds the tree and points the runtime's data path at it, and
 * TearDown removes it once the engine is down.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/flow/LevelLoader.h"
#include "support/EngineTest.h"

namespace game {
namespace {

namespace fs = std::filesystem;

class CustomLevelListTest : public engine::test::EngineTest {
 protected:
  void Configure(engine::RuntimeSettings& settings) override {
    // The test's name is part of the path, so tests of this fixture running at the same time keep
    // out of each other's folders.
    root = fs::temp_directory_path() /
           ("bm_custom_levels_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left behind.
    fs::remove_all(root);
    fs::create_directories(root / "data");
    settings.dataPath = root / "data";
  }
  void TearDown() override {
    EngineTest::TearDown();
    fs::remove_all(root);
  }

  static void Touch(const fs::path& file) { std::ofstream(file) << "<LevelSerializable />"; }

  static std::vector<std::string> Names(const LevelList& levels) {
    std::vector<std::string> names;
    for (const auto& level : levels) names.push_back(level->LevelName);
    return names;
  }

  fs::path root;
};

TEST_F(CustomLevelListTest, ListsTheLevelFilesOfTheLevelsFolderAsUnlockedCustomEntries) {
  const fs::path folder = root / "data" / "levels";
  EXPECT_EQ(LevelLoader::LevelsFolder(), folder);
  // A directory whose name ends like a level file; it must not be listed.
  fs::create_directories(folder / "Folder.xml");
  for (const char* file : {"Bumpy.xml", "Test918273645.xml", "Bumpy.xml.meta", "notes.txt",
                           "a.meta.xml", "old.xml.bak", "two.xml.xml"})
    Touch(folder / file);
  // A link may lead out of the folder; it is never listed.
  Touch(root / "Outside.xml");
  fs::create_symlink(root / "Outside.xml", folder / "Linked.xml");

  const LevelList levels = LevelLoader::ListCustomLevels();
  // Just the last ending is cut, so "two.xml.xml" becomes "two.xml". "a.meta.xml" is left out
  // although it ends in ".xml".
  EXPECT_EQ(Names(levels), (std::vector<std::string>{"Bumpy", "Test918273645", "two.xml"}));
  for (const auto& level : levels) {
    EXPECT_TRUE(level->IsUnlocked) << level->LevelName;
    EXPECT_EQ(level->SceneName, "") << "the mark of a custom level";
  }
}

TEST_F(CustomLevelListTest, AMissingFolderListsNothingAndSaysSo) {
  EXPECT_TRUE(LevelLoader::ListCustomLevels().empty());
  EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Warning, "levels"));
}

}  // namespace
}  // namespace game
