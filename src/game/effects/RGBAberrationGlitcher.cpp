/*
 * Drives another component's aberration through a routine that runs one burst and then starts its
 * successor. Start and OnEnable both lead to StartBursts, which keeps a single chain alive through
 * the handle burst_. The effect's fields are the only link between the two components, and the
 * climb and descent read back the aberration they wrote to decide when to stop.
 */
#include "game/effects/RGBAberrationGlitcher.h"

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"

namespace game {

namespace {

// The peak of a burst's jump and the warps of its two steps.
constexpr float kJump = 20.0f;
constexpr float kJumpDistortion = 1.0f;
constexpr float kSettleDistortion = 0.5f;
constexpr float kRamp = 0.001f;
constexpr float kPause = 2.0f;

}  // namespace

void RGBAberrationGlitcher::Reflect(engine::TypeBuilder<RGBAberrationGlitcher>& t) {
  t.Field("MaxIntensity", &RGBAberrationGlitcher::MaxIntensity)
      .Field("BaseIntensity", &RGBAberrationGlitcher::BaseIntensity)
      .Field("RGBAberrationEffect", &RGBAberrationGlitcher::RGBAberrationEffect)
      .Operation("ResetValues", &RGBAberrationGlitcher::ResetValues);
}

float RGBAberrationGlitcher::Noise() {
  return engine::Mathf::PerlinNoise(2.0f * engine::Time::time(),
                                    2.0f * engine::Time::timeSinceLevelLoad());
}

void RGBAberrationGlitcher::Start() {
  started_ = true;
  StartBursts();
}

void RGBAberrationGlitcher::OnEnable() {
  // Until Start has run this does nothing, so the first burst is begun once, by Start.
  if (started_) StartBursts();
}

void RGBAberrationGlitcher::StartBursts() {
  // A glitcher switched off and on again mid-burst must not run two bursts at once.
  StopRoutine(burst_);
  burst_ = StartRoutine(GlitchBurst(MaxIntensity));
}

void RGBAberrationGlitcher::ResetValues(float speed) {
  if (RGBAberrationEffect) RGBAberrationEffect->ResetValues(speed);
}

engine::Routine RGBAberrationGlitcher::GlitchBurst(float intensity) {
  // The effect is looked up again after every wait: it may be gone by then.
  float c = 0.0f;
  // The slow ramp in c ends the climb even if the noise never peaks: at intensity 3 with noise
  // staying at 0.5, c has to reach 1.5, about 1500 frames.
  while (RGBAberrationEffect && RGBAberrationEffect->Aberration < intensity) {
    c += kRamp;
    RGBAberrationEffect->Aberration = c + Noise() * intensity;
    co_await engine::EndOfFrame();
  }
  c = 0.0f;
  // The ramp now runs downwards for the same reason: noise at 0.5 gives 1.5, and c brings that to
  // a base of 1 after about 500 frames.
  while (RGBAberrationEffect && BaseIntensity < RGBAberrationEffect->Aberration) {
    c -= kRamp;
    RGBAberrationEffect->Aberration = c + Noise() * intensity;
    co_await engine::EndOfFrame();
  }
  if (!RGBAberrationEffect) co_return;

  RGBAberrationEffect->Aberration = kJump;
  const float remembered = RGBAberrationEffect->Distortion;
  RGBAberrationEffect->Distortion = kJumpDistortion;
  co_await engine::NextFixedStep();
  if (!RGBAberrationEffect) co_return;
  RGBAberrationEffect->Distortion = kSettleDistortion;
  co_await engine::NextFixedStep();
  if (!RGBAberrationEffect) co_return;
  RGBAberrationEffect->Distortion = remembered;
  RGBAberrationEffect->Aberration = BaseIntensity;

  co_await engine::WaitSeconds(kPause);
  // The new handle replaces the finished one, so StopRoutine reaches the burst that is running.
  // The intensity is handed on, so a changed MaxIntensity counts only from the next StartBursts.
  if (isActiveAndEnabled()) burst_ = StartRoutine(GlitchBurst(intensity));
}

}  // namespace game
