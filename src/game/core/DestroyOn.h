#pragma once
// Removes or hides its object on a chosen device kind or platform, or a while after it
// started, optionally fading its UI out first. Content uses it for touch-only hints, web-build
// leftovers and short-lived notes.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/input/Device.h"

namespace game {

class DestroyOn : public engine::Component {
  BM_COMPONENT(DestroyOn, engine::Component)

 public:
  bool basedOnDeviceTyp = true;
  engine::DeviceType deviceTyp = engine::DeviceType::Unknown;
  bool basedOnPlattform = false;
  engine::RuntimePlatform platform = engine::RuntimePlatform::WebGLPlayer;
  bool basedOnTimer = false;
  float durationTillDeath = 5.0f;
  // The game clock when the component started; the timer counts from here.
  float startTime = 0.0f;
  bool EnableOnStart = false;
  bool onlyDeactivate = false;
  bool doFadeout = false;
  // Once set, later triggers do nothing, so a fade is never started twice.
  bool isDoingIt = false;

  void Start() override;
  void Update() override;

  // Starts acting once: the fade, or the final hit at once.
  void DoIt();
  // Deactivates (onlyDeactivate) or destroys the object now.
  void TheFinalHit();
  // Twenty frames of falling UI alpha, then the final hit.
  engine::Routine FadeoutRoutine();
};

}  // namespace game
