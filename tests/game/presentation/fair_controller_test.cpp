// The exhibition reset: an unattended game goes back to its start scene after a minute
// without mouse movement.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "game/flow/FlowTest.h"
#include "game/presentation/FairController.h"
#include "game/progress/LvlOrder.h"

namespace game {
namespace {

// Starts away from the target scene and with a transition manager in place, because a reset goes
// through the curtain. Each curtain that starts adds one to the counter, which is how the tests
// see a reset.
class FairControllerTest : public test::FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    RegisterScene("menu");
    RegisterScene("lvl3");
    Open("lvl3");
    MakeManager();
    TransitionManager::OnTransitionStart->Add([this] { ++transitions; });
    // The pointer rests here until a test moves it, so no frame sees movement by accident.
    scripted.SetMousePosition({100.0f, 100.0f});
  }

  // A controller with the defaults and a start scene named as in a scene file.
  FairController* MakeController() {
    auto* fair = engine::GameObject::Create("Fair")->AddComponent<FairController>();
    fair->goToLvlIdx = "menu.yaml";
    Step();
    return fair;
  }

  // Long frames keep the test short; both clocks still agree at a quarter second.
  void Idle(double seconds) { StepSeconds(seconds, 0.25); }

  int transitions = 0;
};

TEST_F(FairControllerTest, DefaultsAndTheTargetScene) {
  // Built without a game object, which is enough to read defaults and call TargetScene, as neither
  // needs a frame.
  FairController fair;
  EXPECT_FLOAT_EQ(fair.TimeoutGoalInSeconds, 60.0f);
  EXPECT_EQ(fair.goToLvlIdx, "");
  EXPECT_TRUE(fair.ResetLevelProgress && fair.ResetEvenIfTargetLevel && fair.disableInEditor);
  EXPECT_EQ(fair.lastInputTime, 0.0);
  // The extension is dropped whichever it is, and a name without one is kept as it stands.
  for (const auto& [given, scene] : {std::pair{"menu.yaml", "menu"}, std::pair{"menu", "menu"},
                                     std::pair{"startMenu.unity", "startMenu"}}) {
    fair.goToLvlIdx = given;
    EXPECT_EQ(fair.TargetScene(), scene) << given;
  }
}

TEST_F(FairControllerTest, ARestingMouseSendsTheGameBackAfterAMinuteAndClicksDoNotCount) {
  LvlOrder::CurrentLevel = 5;
  engine::Ref<FairController> fair = MakeController();
  Idle(20);
  // A visitor's button and key presses without moving the mouse.
  scripted.SetMouseButton(0, true);
  scripted.PressKey(engine::KeyCode::Space);
  Idle(20);
  scripted.SetMouseButton(0, false);
  scripted.ReleaseKey(engine::KeyCode::Space);
  // Adds up to 59.5 s, just short of the goal of 60, although a button and a key were pressed at
  // 20 s.
  Idle(19.5);
  EXPECT_EQ(transitions, 0);
  EXPECT_NEAR(fair->lastInputTime, 59.5, 0.3);
  EXPECT_EQ(LvlOrder::CurrentLevel, 5);

  // At 60.5 s the reset has come: the level drops from 5 to 1 and the idle time starts again from
  // zero.
  Idle(1);
  EXPECT_EQ(transitions, 1);
  EXPECT_EQ(LvlOrder::CurrentLevel, 1);
  EXPECT_LT(fair->lastInputTime, 1.0);
  // Time for the curtain to load the menu. The count staying at 1 shows that no second reset
  // starts meanwhile.
  Idle(10);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "menu");
  EXPECT_TRUE(fair) << "it outlives the scene it was in";
  EXPECT_EQ(transitions, 1);
}

TEST_F(FairControllerTest, MouseMovementStartsTheMinuteAgain) {
  FairController* fair = MakeController();
  Idle(40);
  // One pixel is enough. The next 50 s bring the total to 90 s without a reset, and 11 more take
  // the idle time to 61 s.
  scripted.SetMousePosition({101.0f, 100.0f});
  Idle(50);
  EXPECT_EQ(transitions, 0);
  EXPECT_NEAR(fair->lastInputTime, 50.0, 0.3);
  Idle(11);
  EXPECT_EQ(transitions, 1);
}

TEST_F(FairControllerTest, TheTargetSceneAndTheProgressResetFollowTheSettings) {
  struct Case {
    const char* what;
    bool resetEvenIfTargetLevel;
    bool resetLevelProgress;
    const char* activeScene;
    bool resets;
    int levelAfter;
  };
  const Case cases[] = {
      {"defaults, already at the target", true, true, "menu", true, 1},
      {"not even at the target", false, true, "menu", false, 7},
      {"not at the target, elsewhere", false, true, "lvl3", true, 1},
      {"keeping the progress", true, false, "lvl3", true, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.activeScene);
    transitions = 0;
    LvlOrder::CurrentLevel = 7;
    // The settings change after the controller's first frame, which works because they are looked
    // at when the minute is up.
    FairController* fair = MakeController();
    fair->ResetEvenIfTargetLevel = c.resetEvenIfTargetLevel;
    fair->ResetLevelProgress = c.resetLevelProgress;
    Idle(61);
    EXPECT_EQ(transitions, c.resets ? 1 : 0);
    EXPECT_EQ(LvlOrder::CurrentLevel, c.levelAfter);
    if (!c.resets) {
      // The idle time keeps growing.
      Idle(30);
      EXPECT_EQ(transitions, 0);
      EXPECT_GT(fair->lastInputTime, 90.0);
    }
    // Lets a running transition finish before the next case opens its scene.
    Idle(10);
    // The controller survives scene changes, so without this it would go on counting and add its
    // own resets to the next case.
    engine::DestroyImmediate(fair->gameObject());
  }
}

TEST_F(FairControllerTest, ADevelopmentRunSkipsItUnlessAskedNotTo) {
  FairController::developmentBuild = true;
  FairController* skipped = MakeController();
  FairController* kept = MakeController();
  kept->disableInEditor = false;
  Idle(61);
  // Both controllers idle for 61 s, yet the skipped one never starts counting, so the single
  // transition comes from the other.
  EXPECT_EQ(skipped->lastInputTime, 0.0);
  EXPECT_EQ(transitions, 1);
  // The flag is static and would otherwise carry over into later tests.
  FairController::developmentBuild = false;
}

}  // namespace
}  // namespace game
