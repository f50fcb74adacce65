// The campaign played as a player meets it, level after level in one run: from lvl1 on, each
// level is played by its recorded solution once the curtain has left it, and its win must bring
// up the next entry of the campaign table, so that a level that leads nowhere, or back to a
// level already won, is found. The road goes as far as the levels with solutions reach without
// a gap; a lost level is played again, as a player would, a few times at most.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "SolutionInput.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputState.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "game/core/GameCore.h"
#include "game/flow/TransitionManager.h"
#include "game/progress/PlayerDataFile.h"
#include "game/progress/Stage1Levels.h"
#include "game/progress/ValueStore.h"
#include "support/EngineTest.h"

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr int kFramesPerSecond = 60;
// Tries a level gets before the road counts it as lost for good. A level reached on the road
// starts a frame or more after its load and at another phase of the physics clock than the
// recording did, which the seeds of the solution test do not vary: solutions win here less often
// than there.
constexpr int kTries = 6;
// Frames a level may take after its solution has ended before the try counts as failed.
constexpr int kGraceFrames = 20 * kFramesPerSecond;

const fs::path kSolutions = fs::path(BM_CONTENT_DIR) / "solutions";

std::string ActiveScene() {
  return engine::SceneManager::GetActiveScene().name();
}

struct Leg {
  int entry;  // in the campaign table
  std::string scene;
  std::vector<engine::InputState> solution;
  int tries = 0;
  bool won = false;
};

TEST(CampaignRoadTest, EachLevelsWinBringsUpTheNextEntryAlongTheWholeRoad) {
  const auto campaign = game::Stage1Levels::BuildStage1();
  std::vector<Leg> road;
  std::int64_t frameBudget = 0;
  for (int i = 1; i < static_cast<int>(campaign->size()); ++i) {
    const std::string& scene = (*campaign)[static_cast<std::size_t>(i)]->SceneName;
    if (!fs::exists(kSolutions / (scene + ".replay"))) break;
    Leg leg{i, scene, test::SolutionStates(kSolutions / (scene + ".replay"))};
    frameBudget += kTries * (static_cast<std::int64_t>(leg.solution.size()) + kGraceFrames +
                             15 * kFramesPerSecond);
    road.push_back(std::move(leg));
  }
  ASSERT_GE(road.size(), 3u) << "lvl1 to lvl3 have their solutions";
  const int after = road.back().entry + 1;
  const std::string afterScene = after < static_cast<int>(campaign->size())
                                     ? (*campaign)[static_cast<std::size_t>(after)]->SceneName
                                     : std::string();

  test::ProgramRun run;
  run.persistentDir = engine::test::FreshTestFolder("bm_campaign_road") / "save";
  run.args = {"--headless", "--scene",  road.front().scene,         "--seed",
              "1",          "--frames", std::to_string(frameBudget)};

  engine::ScriptedInput scripted;
  std::size_t leg = 0;
  enum class Phase { Waiting, Playing, Won, Done } phase = Phase::Waiting;
  std::int64_t playStart = 0;
  std::vector<std::string> scenes;
  std::string failure;
  engine::ListenerToken loaded = 0;
  // A load of the level under play is its reload after a loss.
  bool reloaded = false;
  int levelsCleared = -1;
  std::string endedIn;
  std::string retries;  // how each try that did not win ended

  const auto stop = [&](std::string why) {
    failure = std::move(why);
    phase = Phase::Done;
    engine::Runtime::current().RequestQuit();
  };
  const auto handsOff = [&] {
    scripted.SetMouseButton(0, false);
    scripted.SetMouseButton(1, false);
  };

  run.beforeFrame = [&](std::int64_t frame) {
    if (frame == 0) {
      engine::Runtime::current().GetSystem<engine::InputSystem>().SetBackend(&scripted);
      scripted.SetScreenSize(1280, 720);
      scripted.SetDeviceType(engine::DeviceType::Desktop);
      loaded = engine::SceneManager::sceneLoaded().Add([&](engine::Scene scene, auto) {
        if (phase == Phase::Playing && leg < road.size() && scene.name() == road[leg].scene)
          reloaded = true;
      });
    }
    if (scenes.empty() || scenes.back() != ActiveScene()) scenes.push_back(ActiveScene());
    if (phase == Phase::Done) return;
    game::GameCore* core = game::GameCore::it.get().get();

    switch (phase) {
      case Phase::Waiting:
        handsOff();
        if (ActiveScene() != road[leg].scene || !core ||
            game::TransitionManager::IsTransitionRunning())
          break;
        ++road[leg].tries;
        playStart = frame;
        reloaded = false;
        phase = Phase::Playing;
        [[fallthrough]];
      case Phase::Playing: {
        const std::int64_t step = frame - playStart;
        const Leg& playing = road[leg];
        if (reloaded || step > static_cast<std::int64_t>(playing.solution.size()) + kGraceFrames) {
          retries += " " + playing.scene + (reloaded ? " lost" : " stood still") + " after " +
                     std::to_string(step / kFramesPerSecond) + " s;";
          if (playing.tries >= kTries) {
            stop(playing.scene + " was not won in " + std::to_string(kTries) + " tries");
            break;
          }
          // A lost level reloads itself; one that stands still is reloaded as a player would.
          if (!reloaded) engine::SceneManager::LoadScene(playing.scene);
          phase = Phase::Waiting;
          handsOff();
          break;
        }
        if (step < static_cast<std::int64_t>(playing.solution.size()))
          scripted.SetState(playing.solution[static_cast<std::size_t>(step)]);
        else
          handsOff();
        if (core && core->hasWon) {
          road[leg].won = true;
          phase = Phase::Won;
          handsOff();
        }
        break;
      }
      case Phase::Won: {
        handsOff();
        const std::string& expected = leg + 1 < road.size() ? road[leg + 1].scene : afterScene;
        const std::string& now = ActiveScene();
        if (now == road[leg].scene) break;  // the results and the curtain
        // Past the last level built so far the game says so and goes back to the main menu.
        if (leg + 1 == road.size() && !engine::SceneManager::Exists(expected)) {
          endedIn = now;
          levelsCleared = game::ValueStore::It().GetOrCreateValue<int>("LevelsCleared");
          phase = Phase::Done;
          engine::Runtime::current().RequestQuit();
          break;
        }
        if (now != expected) {
          stop(road[leg].scene + "'s win brought up " + now + " instead of " + expected);
          break;
        }
        if (++leg < road.size()) {
          phase = Phase::Waiting;
        } else {
          endedIn = now;
          levelsCleared = game::ValueStore::It().GetOrCreateValue<int>("LevelsCleared");
          phase = Phase::Done;
          engine::Runtime::current().RequestQuit();
        }
        break;
      }
      case Phase::Done:
        break;
    }
  };
  run.afterLastFrame = [&] { engine::SceneManager::sceneLoaded().Remove(loaded); };

  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(run(), 0) << run.error;
  const auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  std::string path;
  for (const auto& s : scenes) path += s + " ";
  SCOPED_TRACE("scenes: " + path);
  EXPECT_EQ(failure, "") << retries;
  std::string tries;
  for (const Leg& l : road) {
    EXPECT_TRUE(l.won) << l.scene;
    tries += " " + l.scene + ":" + std::to_string(l.tries);
  }
  std::cout << "the road from " << road.front().scene << " to " << endedIn << ": " << road.size()
            << " levels in " << seconds << " s; tries" << tries << "\n"
            << retries << "\n";
  // The count of open entries: the intro, every level of the road and the entry after it.
  EXPECT_EQ(levelsCleared, after + 1);
  EXPECT_TRUE(endedIn == afterScene || endedIn == "00_mainMenu") << endedIn;

  // The save opens every level of the road and the entry after it, and nothing beyond.
  std::ifstream in(run.persistentDir / "playerdata.fat", std::ios::binary);
  const std::vector<std::uint8_t> saved{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(saved.empty());
  const game::PlayerData data = game::PlayerDataFile::Decode(saved);
  ASSERT_TRUE(data.Stage1Levels);
  ASSERT_EQ(data.Stage1Levels->size(), campaign->size());
  for (int i = 0; i < static_cast<int>(campaign->size()); ++i)
    EXPECT_EQ((*data.Stage1Levels)[static_cast<std::size_t>(i)]->IsUnlocked, i <= after)
        << "entry " << i;
}

}  // namespace
}  // namespace app
