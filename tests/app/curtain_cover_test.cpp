// The curtain of a scene change covers everything: while it is closed, whatever an interface
// draws in the scene (corner buttons, menus, titles, notes) is drawn by the main camera beneath
// the curtain's figures, never over the camera's picture after it. Run headless through the
// program, scene by scene.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/flow/TransitionManager.h"
#include "support/EngineTest.h"

namespace app {
namespace {

using engine::GameObject;

// The curtain's lowest place in the drawing order.
std::pair<int, int> CurtainSortKey() {
  std::pair<int, int> lowest{INT32_MAX, INT32_MAX};
  int shown = 0;
  for (const auto& figure : game::TransitionManager::it.get()->FatsoTransitors) {
    if (!figure || !figure->activeInHierarchy()) continue;
    ++shown;
    for (engine::Renderer* r : figure->GetComponentsInChildren<engine::Renderer>())
      lowest = std::min(lowest, {r->sortingLayerValue(), r->sortingOrder()});
  }
  EXPECT_GT(shown, 0) << "the curtain is not up";
  return lowest;
}

void ExpectTheCurtainOverEveryInterface(const std::string& scene, bool hasInterface) {
  SCOPED_TRACE(scene);
  engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  const std::pair<int, int> curtain = CurtainSortKey();
  int canvases = 0;
  for (engine::Canvas* canvas : engine::FindObjectsOfType<engine::Canvas>()) {
    if (!canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) continue;
    if (canvas->renderMode() == engine::RenderMode::WorldSpace) continue;
    if (engine::Graphic::GraphicsOf(*canvas).empty()) continue;
    ++canvases;
    const std::string name = canvas->gameObject()->name();
    EXPECT_FALSE(canvas->isScreenOverlay()) << name << " is drawn over the curtain";
    EXPECT_TRUE(canvas->DrawnBy(*camera)) << name << " is not drawn by the main camera";
    EXPECT_LT(std::make_pair(canvas->sortingLayerValue(), canvas->sortingOrder()), curtain)
        << name << " sorts above the curtain";
  }
  if (hasInterface) {
    EXPECT_GT(canvases, 0) << "no interface to cover";
  }
}

// Runs the scene headless, starts a curtain after `settleFrames` and checks once it has closed
// (or, for a scene change's slower curtain, once its figures are on their way).
void RunCurtainOver(
    const std::string& scene, int settleFrames, bool hasInterface = true,
    std::function<void()> startCurtain = [] { game::TransitionManager::Transition(1.0f); }) {
  constexpr int kClosed = 70;  // each figure is in place within the half's second
  test::ProgramRun run;
  run.persistentDir = engine::test::FreshTestFolder("bm_curtain_" + scene) / "save";
  run.args = {"--headless",
              "--scene",
              scene,
              "--seed",
              "1",
              "--frames",
              std::to_string(settleFrames + kClosed + 2)};
  engine::ScriptedInput scripted;
  bool checked = false;
  run.beforeFrame = [&](std::int64_t frame) {
    if (frame == 0) {
      engine::Runtime::current().GetSystem<engine::InputSystem>().SetBackend(&scripted);
      scripted.SetDeviceType(engine::DeviceType::Desktop);
      scripted.SetScreenSize(1280, 720);
    }
    if (frame == settleFrames) startCurtain();
    if (frame == settleFrames + kClosed) {
      ExpectTheCurtainOverEveryInterface(scene, hasInterface);
      checked = true;
    }
  };
  run.afterLastFrame = [] {
    engine::Runtime::current().GetSystem<engine::InputSystem>().SetBackend(nullptr);
  };
  ASSERT_EQ(run(), 0) << run.error;
  EXPECT_TRUE(checked);
}

TEST(CurtainCoverTest, ALevelsCornerButtonsAndTitleAndNotesLieUnderTheCurtain) {
  // lvl2 has the apple tip among its notes; it shows from 6 s.
  RunCurtainOver("lvl2", 400);
}

TEST(CurtainCoverTest, TheMainMenusPanelsLieUnderTheCurtain) {
  RunCurtainOver("00_mainMenu", 10);
}

TEST(CurtainCoverTest, TheEndScreensThanksLieUnderTheCurtain) {
  RunCurtainOver("endScreen", 10);
}

TEST(CurtainCoverTest, SkippingTheIntroLeavesNothingOfItsTitlesOverTheCurtain) {
  // The title scrolls through the first seconds; "Skip intro" starts the curtain itself.
  RunCurtainOver("Episode1_IntroAnimationSequence", 120, false, [] {
    GameObject* skip = GameObject::Find("UI/Skip intro");
    ASSERT_NE(skip, nullptr);
    skip->GetComponent<engine::Button>()->onClick().Invoke();
  });
}

}  // namespace
}  // namespace app
