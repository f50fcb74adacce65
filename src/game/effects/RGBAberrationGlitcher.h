#pragma once
// Makes an RGBAberration flicker in recurring bursts: the aberration wanders up to MaxIntensity
// on Perlin noise, wanders back down to BaseIntensity, then jumps to 20 with a hard warp for two
// physics steps, settles at BaseIntensity, and after 2 s the next burst begins. It runs while
// the glitcher is enabled on an active object; switched on again, it starts a new burst.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/effects/RGBAberration.h"

namespace game {

class RGBAberrationGlitcher : public engine::Component {
  BM_COMPONENT(RGBAberrationGlitcher, engine::Component)

 public:
  // The aberration a burst peaks at, and the one it rests at between bursts.
  float MaxIntensity = 3.0f;
  float BaseIntensity = 1.0f;
  engine::Ref<RGBAberration> RGBAberrationEffect;

  // One burst of intensity `intensity`, then the next one 2 s later.
  engine::Routine GlitchBurst(float intensity);
  // Forwards to the effect's ResetValues.
  void ResetValues(float speed);

  // Starts the bursts before the first frame ...
  void Start() override;
  // ... and again whenever the glitcher is switched back on.
  void OnEnable() override;

 private:
  // The noise the aberration wanders on, 0 to 1.
  static float Noise();

  void StartBursts();

  engine::RoutineHandle burst_;
  bool started_ = false;
};

}  // namespace game
