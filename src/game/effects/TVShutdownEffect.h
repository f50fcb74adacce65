#pragma once
// Plays the switch-off of an old television on an RGBAberration: the picture warps and its
// colours split, and after DelayVignetteCrop seconds it fades to black through a closing
// vignette. When it is black the switch-off ends: this component disables itself, OnFinish runs
// once and, with ResetValuesOnFinish, the effect gets back the values (and the on or off state)
// it had before.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/effects/RGBAberration.h"

namespace game {

class TVShutdownEffect : public engine::Component {
  BM_COMPONENT(TVShutdownEffect, engine::Component)

 public:
  engine::Ref<RGBAberration> RGBAberrationEffect;
  bool ResetValuesOnFinish = true;
  // Seconds before the fade to black begins.
  float DelayVignetteCrop = 2.0f;
  // Runs once, when the screen is black.
  engine::Event<> OnFinish;
  // Running base of the vignette curve (the vignette is its fifth power).
  float vignetteIncrease = 0.0f;
  // The effect's values before the switch-off.
  float originalDistortion = 0.0f;
  float originalAberration = 0.0f;
  float originalVignette = 0.0f;
  float originalBrightness = 1.0f;
  // The fade has begun.
  bool startVignette = false;

  // Remembers the effect, starts the picture's warp and the timer of the fade.
  void Start() override;
  void Update() override;

 private:
  engine::Routine StartVignetteLater();

  bool originalEnabled_ = true;
  bool finished_ = false;
};

}  // namespace game
