// Every campaign level has a recorded solution beside its scene; played back headless, it wins
// the level: the win trigger fires, the next entry is unlocked and the player data is saved. A
// solution is a plan, not luck: it also wins with most other seeds. The levels are the solution
// files present, so that a new level's solution is played once its file is added.

#include <algorithm>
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
#include "engine/core/Runtime.h"
#include "engine/input/InputReplay.h"
#include "game/core/GameCore.h"
#include "game/progress/LvlOrder.h"
#include "game/progress/PlayerDataFile.h"
#include "game/progress/Stage1Levels.h"
#include "support/EngineTest.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A solution is played with the seeds after its own; it must win with this many of them.
constexpr int kOtherSeeds = 5;
constexpr int kOtherSeedsToWin = 4;

const fs::path kSolutions = fs::path(BM_CONTENT_DIR) / "solutions";
const fs::path kScenes = fs::path(BM_CONTENT_DIR) / "scenes";

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The campaign's entry that plays `scene`, or -1.
int EntryOf(const std::string& scene) {
  const auto campaign = game::Stage1Levels::BuildStage1();
  for (std::size_t i = 0; i < campaign->size(); ++i)
    if ((*campaign)[i]->SceneName == scene) return static_cast<int>(i);
  return -1;
}

// The scenes of the solution files, in campaign order.
std::vector<std::string> SolvedScenes() {
  std::vector<std::string> scenes;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(kSolutions, ec))
    if (entry.path().extension() == ".replay") scenes.push_back(entry.path().stem().string());
  std::sort(scenes.begin(), scenes.end(), [](const std::string& a, const std::string& b) {
    return EntryOf(a) != EntryOf(b) ? EntryOf(a) < EntryOf(b) : a < b;
  });
  return scenes;
}

struct Play {
  bool won = false;
  int current = -1;  // the campaign entry after the run
  std::string error;
  int exitCode = -1;
};

// Plays the scene's solution headless, with another seed than its own when one is given, and
// stops at the win.
Play PlaySolution(const std::string& scene, const fs::path& persistentDir,
                  std::optional<std::uint64_t> seed = std::nullopt) {
  test::ProgramRun run;
  run.persistentDir = persistentDir;
  run.args = {"--headless", "--replay", (kSolutions / (scene + ".replay")).string()};
  if (seed) run.args.insert(run.args.end(), {"--seed", std::to_string(*seed)});
  Play play;
  run.beforeFrame = [&](std::int64_t) {
    game::GameCore* core = game::GameCore::it.get().get();
    if (!core || !core->hasWon) return;
    play.won = true;
    engine::Runtime::current().RequestQuit();
  };
  run.afterLastFrame = [&] { play.current = game::LvlOrder::CurrentLevel.get(); };
  play.exitCode = run();
  play.error = run.error;
  return play;
}

class SolutionTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SolutionTest, ItsRecordedSolutionWinsTheLevelUnlocksTheNextAndSaves) {
  const std::string scene = GetParam();
  const int index = EntryOf(scene);
  ASSERT_GE(index, 1) << scene << " has a solution but is no level of the campaign";
  const auto campaign = game::Stage1Levels::BuildStage1();
  ASSERT_LT(index + 1, static_cast<int>(campaign->size()));

  const fs::path save = engine::test::FreshTestFolder("bm_solution") / "save";
  const Play play = PlaySolution(scene, save);
  ASSERT_EQ(play.exitCode, 0) << play.error;

  EXPECT_TRUE(play.won) << scene;
  EXPECT_NE(ReadFile(save / "blubbermere.log").find("Win!"), std::string::npos);
  EXPECT_GE(play.current, index) << "the level was played as its campaign entry";

  // The file holds the whole campaign with the entry after the level unlocked.
  const std::string saved = ReadFile(save / "playerdata.fat");
  ASSERT_FALSE(saved.empty());
  const game::PlayerData data = game::PlayerDataFile::Decode(
      std::span(reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size()));
  ASSERT_TRUE(data.Stage1Levels);
  ASSERT_EQ(data.Stage1Levels->size(), campaign->size());
  std::vector<int> unlocked;
  for (std::size_t i = 0; i < data.Stage1Levels->size(); ++i)
    if ((*data.Stage1Levels)[i]->IsUnlocked) unlocked.push_back(static_cast<int>(i));
  // A first run opens the intro and lvl1; the win opens the entry after the level.
  std::vector<int> expected = {0, 1, index + 1};
  expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
  EXPECT_EQ(unlocked, expected);
  EXPECT_EQ((*data.Stage1Levels)[index + 1]->SceneName, (*campaign)[index + 1]->SceneName);
}

TEST_P(SolutionTest, ItWinsWithMostOtherSeeds) {
  const std::string scene = GetParam();
  std::string error;
  const auto replay = engine::InputReplay::Load(kSolutions / (scene + ".replay"), &error);
  ASSERT_TRUE(replay) << error;
  const std::uint64_t own = replay->header().seed;

  const fs::path folder = engine::test::FreshTestFolder("bm_solution_seeds");
  int won = 0;
  std::string lost;
  for (int k = 1; k <= kOtherSeeds; ++k) {
    const std::uint64_t seed = own + static_cast<std::uint64_t>(k);
    const Play play = PlaySolution(scene, folder / std::to_string(seed), seed);
    ASSERT_EQ(play.exitCode, 0) << play.error;
    if (play.won)
      ++won;
    else
      lost += " " + std::to_string(seed);
  }
  EXPECT_GE(won, kOtherSeedsToWin) << scene << " loses with the seeds" << lost;
}

INSTANTIATE_TEST_SUITE_P(Campaign, SolutionTest, ::testing::ValuesIn(SolvedScenes()),
                         [](const auto& info) { return info.param; });

TEST(SolutionFilesTest, EveryCampaignLevelInTheContentHasASolution) {
  const auto campaign = game::Stage1Levels::BuildStage1();
  int levels = 0;
  for (const auto& entry : *campaign) {
    const std::string& scene = entry->SceneName;
    // The intro and the outro are watched, not won.
    if (!scene.starts_with("lvl") || !fs::exists(kScenes / (scene + ".yaml"))) continue;
    ++levels;
    EXPECT_TRUE(fs::exists(kSolutions / (scene + ".replay"))) << scene << " has no solution";
  }
  EXPECT_GE(levels, 3);
}

}  // namespace
}  // namespace app
