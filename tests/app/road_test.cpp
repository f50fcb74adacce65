// The road a new player takes, played headless through the program from its main menu on a first
// run: a burger dropped on "Campaign" opens the chooser, "Intro" plays the intro, whose end
// brings up "lvl1"; lvl1 is won by its recorded solution, started when the level loads; the
// results screen is shown and hidden, the curtain runs and "lvl2" is announced with the
// per-level counters back at 0. The solution starts when the curtain has left the level: the
// recording was made in a level that was the player's from its first frame.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "SolutionInput.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/InputState.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameCore.h"
#include "game/flow/LevelButton.h"
#include "game/flow/LevelChooser.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/TransitionManager.h"
#include "game/progress/LvlOrder.h"
#include "game/progress/PlayerDataFile.h"
#include "game/progress/ValueStore.h"
#include "game/ui/UIMainScript.h"
#include "support/EngineTest.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using engine::GameObject;

constexpr int kFramesPerSecond = 60;

std::string ActiveScene() {
  return engine::SceneManager::GetActiveScene().name();
}

bool ActiveInHierarchy(const engine::Ref<engine::RectTransform>& rect) {
  return rect && rect->gameObject()->activeInHierarchy();
}

TEST(RoadTest, FromTheMainMenuThroughTheIntroAndTheFirstLevelToTheSecond) {
  const std::vector<engine::InputState> solution =
      test::SolutionStates(fs::path(BM_CONTENT_DIR) / "solutions" / "lvl1.replay");
  ASSERT_FALSE(solution.empty());

  test::ProgramRun run;
  run.persistentDir = engine::test::FreshTestFolder("bm_road") / "save";
  // A fixed seed keeps the run the same every time; the solution also wins from other seeds.
  run.args = {"--headless",
              "--scene",
              "00_mainMenu",
              "--seed",
              "1",
              "--frames",
              std::to_string(300 * kFramesPerSecond)};

  engine::ScriptedInput scripted;
  enum class Phase { Menu, Chooser, Intro, Level, Results, Next, Done };
  Phase phase = Phase::Menu;
  std::int64_t phaseStart = 0;
  std::int64_t levelStart = -1;
  std::vector<std::string> announced;
  std::vector<std::string> scenes;
  int pressableOnFirstRun = -1;
  std::vector<std::string> pressable;
  bool introPlayed = false, won = false, resultsShown = false, resultsHidden = false;
  bool curtainAfterWin = false;
  std::optional<int> burgersInLevelAfterAnnounce, applesInLevelAfterAnnounce;
  std::optional<int> counterInNewLevel;
  engine::ListenerToken announceToken = 0, curtainToken = 0, curtainGoneToken = 0;
  // The level is the player's once the curtain has left it (until then the curtain glides the
  // camera, and with it where the pointer drops food).
  bool curtainLeftLevel = false;

  const auto next = [&](Phase p, std::int64_t frame) {
    phase = p;
    phaseStart = frame;
  };

  run.beforeFrame = [&](std::int64_t frame) {
    if (frame == 0) {
      engine::Runtime::current().GetSystem<engine::InputSystem>().SetBackend(&scripted);
      scripted.SetScreenSize(1280, 720);
      scripted.SetDeviceType(engine::DeviceType::Desktop);
      curtainToken = game::TransitionManager::OnTransitionStart.get().Add([&] {
        if (won) curtainAfterWin = true;
      });
      curtainGoneToken = game::TransitionManager::OnTransitionFinish.get().Add([&] {
        if (ActiveScene() == "lvl1") curtainLeftLevel = true;
      });
    }
    if (scenes.empty() || scenes.back() != ActiveScene()) scenes.push_back(ActiveScene());
    if (announceToken == 0 && game::LevelLoader::it.get()) {
      announceToken =
          game::LevelLoader::it->OnLevelLoaded.Add([&](std::shared_ptr<game::LevelData> level) {
            announced.push_back(level ? level->LevelName : "");
          });
    }
    const std::int64_t inPhase = frame - phaseStart;

    switch (phase) {
      case Phase::Menu: {
        // After the spawn cooldown of the level's start: point at the entry, hold the button.
        if (inPhase < kFramesPerSecond) break;
        GameObject* entry = GameObject::Find("Campaign");
        engine::Camera* camera = engine::Camera::main();
        if (!entry || !camera) break;
        const engine::Vector3 at = camera->WorldToScreenPoint(entry->transform()->position());
        scripted.SetMousePosition({at.x, at.y});
        scripted.SetMouseButton(0, true);
        next(Phase::Chooser, frame);
        break;
      }
      case Phase::Chooser: {
        if (inPhase == 4) scripted.SetMouseButton(0, false);
        if (inPhase < 2 * kFramesPerSecond) break;
        std::vector<game::LevelButton*> buttons;
        for (game::LevelButton* b : engine::FindObjectsOfType<game::LevelButton>())
          if (b->gameObject()->activeInHierarchy()) buttons.push_back(b);
        pressableOnFirstRun = 0;
        game::LevelButton* intro = nullptr;
        for (game::LevelButton* b : buttons) {
          auto* button = b->GetComponent<engine::Button>();
          if (!button || !button->interactable() || !b->LevelData) continue;
          ++pressableOnFirstRun;
          pressable.push_back(b->LevelData->LevelName);
          if (b->LevelData->LevelName == "Intro") intro = b;
        }
        if (intro) intro->GetComponent<engine::Button>()->onClick().Invoke();
        next(Phase::Intro, frame);
        break;
      }
      case Phase::Intro:
        if (ActiveScene() == "Episode1_IntroAnimationSequence") introPlayed = true;
        if (ActiveScene() == "lvl1" && game::GameCore::it.get() && curtainLeftLevel) {
          levelStart = frame;
          next(Phase::Level, frame);
        } else {
          break;
        }
        [[fallthrough]];
      case Phase::Level: {
        const std::int64_t step = frame - levelStart;
        if (step < static_cast<std::int64_t>(solution.size()))
          scripted.SetState(solution[static_cast<std::size_t>(step)]);
        else
          scripted.SetMouseButton(0, false);
        if (game::GameCore* core = game::GameCore::it.get().get(); core && core->hasWon) {
          won = true;
          next(Phase::Results, frame);
        }
        break;
      }
      case Phase::Results: {
        // Hands off once the level is won.
        scripted.SetMouseButton(0, false);
        scripted.SetMouseButton(1, false);
        if (game::UIMainScript* ui = game::UIMainScript::it.get().get()) {
          if (ActiveInHierarchy(ui->ratings)) resultsShown = true;
          if (resultsShown && !ActiveInHierarchy(ui->ratings)) resultsHidden = true;
        }
        if (!announced.empty() && announced.back() == "The Biggly Wall") next(Phase::Next, frame);
        break;
      }
      case Phase::Next:
        if (inPhase == 1) {
          game::ValueStore& store = game::ValueStore::It();
          burgersInLevelAfterAnnounce = store.GetOrCreateValue<int>("BurgersSpawnedInLevel");
          applesInLevelAfterAnnounce = store.GetOrCreateValue<int>("ApplesSpawnedInLevel");
          if (game::GameCore* core = game::GameCore::it.get().get())
            counterInNewLevel = core->burgerCounter + core->appleCounter;
          next(Phase::Done, frame);
          engine::Runtime::current().RequestQuit();
        }
        break;
      case Phase::Done:
        break;
    }
  };
  std::string finalScene;
  int finalIndex = -1;
  run.afterLastFrame = [&] {
    finalScene = ActiveScene();
    finalIndex = game::LvlOrder::CurrentLevel.get();
    if (game::LevelLoader* loader = game::LevelLoader::it.get().get())
      loader->OnLevelLoaded.Remove(announceToken);
    game::TransitionManager::OnTransitionStart.get().Remove(curtainToken);
    game::TransitionManager::OnTransitionFinish.get().Remove(curtainGoneToken);
  };

  ASSERT_EQ(run(), 0) << run.error;

  std::string road;
  for (const auto& s : scenes) road += s + " ";
  SCOPED_TRACE("scenes: " + road);
  EXPECT_EQ(pressableOnFirstRun, 2) << "a first run opens the intro and the first level only";
  EXPECT_EQ(pressable, (std::vector<std::string>{"Intro", "Blubbermere"}));
  EXPECT_TRUE(introPlayed);
  ASSERT_GE(levelStart, 0) << "the intro's end brings up lvl1";
  EXPECT_TRUE(won) << "the recorded solution wins lvl1";
  EXPECT_TRUE(resultsShown);
  EXPECT_TRUE(resultsHidden);
  EXPECT_TRUE(curtainAfterWin);
  EXPECT_EQ(finalScene, "lvl2");
  ASSERT_FALSE(announced.empty());
  EXPECT_EQ(announced.back(), "The Biggly Wall");
  EXPECT_EQ(burgersInLevelAfterAnnounce, 0);
  EXPECT_EQ(applesInLevelAfterAnnounce, 0);
  EXPECT_EQ(counterInNewLevel, 0);
  EXPECT_EQ(finalIndex, 2);

  // The save holds the whole campaign with the intro, lvl1 and lvl2 open.
  std::ifstream in(run.persistentDir / "playerdata.fat", std::ios::binary);
  const std::vector<std::uint8_t> saved{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(saved.empty());
  const game::PlayerData data = game::PlayerDataFile::Decode(saved);
  ASSERT_TRUE(data.Stage1Levels);
  ASSERT_EQ(data.Stage1Levels->size(), 43u);
  std::vector<std::string> unlocked;
  for (const auto& entry : *data.Stage1Levels)
    if (entry->IsUnlocked) unlocked.push_back(entry->SceneName);
  EXPECT_EQ(unlocked,
            (std::vector<std::string>{"Episode1_IntroAnimationSequence", "lvl1", "lvl2"}));
}

}  // namespace
}  // namespace app
