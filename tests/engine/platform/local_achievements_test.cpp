/*
 * Checks that unlocked achievements are kept in a JSON file and come back when a second service
 * opens it, and that an unreadable file does not stop startup. Each test works in its own freshly
 * emptied temporary folder, and the base fixture's log serves as evidence beside the return
 * values.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/platform/LocalAchievements.h"
#include "support/EngineTest.h"

namespace engine {
namespace {

class LocalAchievementsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The process id keeps test processes that run at the same time out of each other's folder.
    folder =
        std::filesystem::temp_directory_path() / ("bm_local_ach_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    EngineTest::TearDown();
  }
  std::filesystem::path folder;
};

TEST_F(LocalAchievementsTest, AnUnlockSurvivesARestartAndIsLoggedOnce) {
  const auto file = folder / "achievements.json";
  {
    // The block destroys this service before the next one opens the file, so the later answers
    // must come from disk.
    LocalAchievements service(file);
    ASSERT_TRUE(service.Init());
    EXPECT_TRUE(service.SetAchievement("VEGAN"));
    EXPECT_TRUE(service.SetAchievement("VEGAN"));
    int stored = 0;
    service.userStatsStored.Add([&](const UserStatsStored& c) {
      EXPECT_EQ(c.result, EResult::k_EResultOK);
      ++stored;
    });
    EXPECT_TRUE(service.StoreStats());
    service.RunCallbacks();
    EXPECT_EQ(stored, 1);
  }
  EXPECT_EQ(log.Lines(LogLevel::Info), std::vector<std::string>{"Achievement unlocked: VEGAN"});

  LocalAchievements again(file);
  ASSERT_TRUE(again.Init());
  bool achieved = false;
  EXPECT_TRUE(again.GetAchievement("VEGAN", &achieved));
  EXPECT_TRUE(achieved);
  // A locked achievement still answers true; the flag, left true by the query before, must be
  // overwritten with false.
  EXPECT_TRUE(again.GetAchievement("HAT_LOSE", &achieved));
  EXPECT_FALSE(achieved);
}

TEST_F(LocalAchievementsTest, ABrokenFileIsMovedAsideAndUnlocksStartEmpty) {
  const auto file = folder / "achievements.json";
  std::ofstream(file) << "{\"unlocked\": [";
  LocalAchievements service(file);
  EXPECT_TRUE(service.Init());
  EXPECT_TRUE(service.unlocked().empty());
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "cannot be read"));
  EXPECT_FALSE(std::filesystem::exists(file));
  int aside = 0;
  // Searching back from position 0 matches only a prefix, so each match adds one.
  for (const auto& e : std::filesystem::directory_iterator(folder))
    aside += e.path().filename().string().rfind("achievements.json.", 0) == 0;
  EXPECT_EQ(aside, 1);
}

}  // namespace
}  // namespace engine
