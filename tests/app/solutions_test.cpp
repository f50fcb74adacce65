// Every campaign level has a recorded solution beside its scene; played back headless, it wins
// the level: the win trigger fires, the next entry is unlocked and the player data is saved.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "game/core/GameCore.h"
#include "game/progress/LvlOrder.h"
#include "game/progress/PlayerDataFile.h"
#include "support/EngineTest.h"

namespace app {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Level {
  const char* scene;
  int index;  // in the first stage
};

class SolutionTest : public ::testing::TestWithParam<Level> {};

TEST_P(SolutionTest, ItsRecordedSolutionWinsTheLevelUnlocksTheNextAndSaves) {
  const Level level = GetParam();
  const fs::path solution =
      fs::path(BM_CONTENT_DIR) / "solutions" / (std::string(level.scene) + ".replay");
  ASSERT_TRUE(fs::exists(solution)) << solution;

  test::ProgramRun run;
  run.persistentDir = engine::test::FreshTestFolder("bm_solution") / "save";
  run.args = {"--headless", "--replay", solution.string()};
  bool won = false;
  bool nextUnlocked = false;
  int current = -1;
  // Watched every frame: after the win the run may go on into the next level.
  run.beforeFrame = [&](std::int64_t) {
    if (game::GameCore* core = game::GameCore::it.get().get(); core && core->hasWon) won = true;
  };
  run.afterLastFrame = [&] {
    current = game::LvlOrder::CurrentLevel.get();
    const auto& stage = game::LvlOrder::CurrentStage();
    if (stage && level.index + 1 < static_cast<int>(stage->size()))
      nextUnlocked = (*stage)[level.index + 1]->IsUnlocked;
  };
  ASSERT_EQ(run(), 0) << run.error;

  EXPECT_TRUE(won) << level.scene;
  EXPECT_NE(ReadFile(run.persistentDir / "blubbermere.log").find("Win!"), std::string::npos);
  EXPECT_TRUE(nextUnlocked) << "entry " << level.index + 1;
  EXPECT_GE(current, level.index) << "the level was played as its campaign entry";

  // The file holds the whole campaign with the entry after the level unlocked.
  const std::string saved = ReadFile(run.persistentDir / "playerdata.fat");
  ASSERT_FALSE(saved.empty());
  const game::PlayerData data = game::PlayerDataFile::Decode(
      std::span(reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size()));
  ASSERT_TRUE(data.Stage1Levels);
  ASSERT_EQ(data.Stage1Levels->size(), 43u);
  std::vector<int> unlocked;
  for (std::size_t i = 0; i < data.Stage1Levels->size(); ++i)
    if ((*data.Stage1Levels)[i]->IsUnlocked) unlocked.push_back(static_cast<int>(i));
  // A first run opens the intro and lvl1; the win opens the entry after the level.
  EXPECT_EQ(unlocked, (std::vector<int>{0, 1, level.index + 1}));
  EXPECT_EQ((*data.Stage1Levels)[level.index + 1]->SceneName,
            "lvl" + std::to_string(level.index + 1));
}

INSTANTIATE_TEST_SUITE_P(Campaign, SolutionTest,
                         ::testing::Values(Level{"lvl1", 1}, Level{"lvl2", 2}, Level{"lvl3", 3}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace app
