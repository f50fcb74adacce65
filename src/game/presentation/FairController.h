#pragma once
// For exhibitions: sends an unattended game back to a start scene once the mouse has rested
// for TimeoutGoalInSeconds, and (ResetLevelProgress) the campaign back to its first level, so
// that the next visitor starts from the beginning. Only mouse movement counts as activity:
// a visitor who walks away may leave a button held or a key stuck.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Statics.h"
#include "engine/core/Vector3.h"

namespace game {

class FairController : public engine::Component {
  BM_COMPONENT(FairController, engine::Component)

 public:
  // Whether this run is a development one, in which disableInEditor switches the controller
  // off. The program has no editor; nothing sets it in a player's run.
  static inline engine::Static<bool> developmentBuild{false};

  float TimeoutGoalInSeconds = 60.0f;
  // The scene to return to; a scene-file extension is ignored.
  std::string goToLvlIdx;
  bool ResetLevelProgress = true;
  // Off: no reset while the target scene is already the active one.
  bool ResetEvenIfTargetLevel = true;
  bool disableInEditor = true;
  // Seconds without mouse movement so far.
  double lastInputTime = 0.0;
  engine::Vector3 lastMousePosition{};
  // The real time of the last update; set when the controller is made.
  double time = 0.0;

  // goToLvlIdx without its scene-file extension.
  std::string TargetScene() const;

  void Awake() override;
  // Keeps its object alive across scene loads.
  void Start() override;
  void Update() override;
};

}  // namespace game
