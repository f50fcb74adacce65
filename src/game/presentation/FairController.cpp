/*
 * Adds up the real time between frames in which the mouse stayed put and requests a curtain to the
 * target scene once the sum passes the limit. Awake sets the first time stamp and Update moves it
 * on, so each frame adds only its own share. The object survives scene loads, and the count goes
 * on across them.
 */
#include "game/presentation/FairController.h"

#include <string_view>

#include "engine/core/Objects.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/flow/TransitionManager.h"
#include "game/progress/LvlOrder.h"

namespace game {

namespace {

double Now() {
  return static_cast<double>(engine::Time::realtimeSinceStartup());
}

// The size check must come first: with a shorter text the subtraction would wrap around and substr
// would throw.
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

void FairController::Reflect(engine::TypeBuilder<FairController>& t) {
  t.Field("TimeoutGoalInSeconds", &FairController::TimeoutGoalInSeconds)
      .Field("goToLvlIdx", &FairController::goToLvlIdx)
      .Field("ResetLevelProgress", &FairController::ResetLevelProgress)
      .Field("ResetEvenIfTargetLevel", &FairController::ResetEvenIfTargetLevel)
      .Field("disableInEditor", &FairController::disableInEditor)
      .Field("lastInputTime", &FairController::lastInputTime)
      .Field("lastMousePosition", &FairController::lastMousePosition)
      .Field("time", &FairController::time);
}

// At most one extension is removed: "lvl1.unity" gives "lvl1", and a name without one comes back
// unchanged.
std::string FairController::TargetScene() const {
  // Scene names copied from the original project's settings still carry its extension.
  for (std::string_view extension : {std::string_view(".yaml"), std::string_view(".unity")})
    if (EndsWith(goToLvlIdx, extension))
      return goToLvlIdx.substr(0, goToLvlIdx.size() - extension.size());
  return goToLvlIdx;
}

void FairController::Awake() {
  time = Now();
}

void FairController::Start() {
  engine::DontDestroyOnLoad(gameObject());
}

void FairController::Update() {
  if (developmentBuild && disableInEditor) return;

  const engine::Vector3 mouse = engine::Input::mousePosition();
  if (mouse != lastMousePosition) {
    lastInputTime = 0.0;
    lastMousePosition = mouse;
  }
  const double now = Now();
  lastInputTime += now - time;

  const std::string target = TargetScene();
  if (lastInputTime > TimeoutGoalInSeconds &&
      (ResetEvenIfTargetLevel || engine::SceneManager::GetActiveScene().name() != target)) {
    // Starting the count again keeps the next frame from requesting a second curtain while this
    // one runs; another request needs a full timeout.
    lastInputTime = 0.0;
    TransitionManager::TransitionToScene(target);
    if (ResetLevelProgress) LvlOrder::CurrentLevel = 1;
  }
  time = now;
}

}  // namespace game
