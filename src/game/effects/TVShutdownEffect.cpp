/*
 * Steps another component's fields towards a black picture, a fixed amount per frame, so its
 * length depends on the frame rate. Start saves the effect's state before overwriting it and
 * launches the delay routine, whose only output is the startVignette flag. Update warps from the
 * first frame, fades once the flag is set, and treats brightness 0 as the end.
 */
#include "game/effects/TVShutdownEffect.h"

#include <algorithm>
#include <cmath>

namespace game {

void TVShutdownEffect::Reflect(engine::TypeBuilder<TVShutdownEffect>& t) {
  t.Field("RGBAberrationEffect", &TVShutdownEffect::RGBAberrationEffect)
      .Field("ResetValuesOnFinish", &TVShutdownEffect::ResetValuesOnFinish)
      .Field("DelayVignetteCrop", &TVShutdownEffect::DelayVignetteCrop)
      .Field("OnFinish", &TVShutdownEffect::OnFinish)
      .Field("vignetteIncrease", &TVShutdownEffect::vignetteIncrease)
      .Field("originalDistortion", &TVShutdownEffect::originalDistortion)
      .Field("originalAberration", &TVShutdownEffect::originalAberration)
      .Field("originalVignette", &TVShutdownEffect::originalVignette)
      .Field("originalBrightness", &TVShutdownEffect::originalBrightness)
      .Field("startVignette", &TVShutdownEffect::startVignette);
}

void TVShutdownEffect::Start() {
  RGBAberration* effect = RGBAberrationEffect.get();
  if (!effect) return;
  originalDistortion = effect->Distortion;
  originalAberration = effect->Aberration;
  originalVignette = effect->Vignette;
  originalBrightness = effect->BrightnessMultiplier;
  originalEnabled_ = effect->enabled();
  effect->Distortion = 0.0f;
  effect->BrightnessMultiplier = 1.0f;
  effect->Vignette = 0.0f;
  // Switched on only after the old state is saved and the values are cleared; the aberration is
  // left to climb from where it was.
  effect->set_enabled(true);
  StartRoutine(StartVignetteLater());
}

engine::Routine TVShutdownEffect::StartVignetteLater() {
  co_await engine::WaitSeconds(DelayVignetteCrop);
  startVignette = true;
}

void TVShutdownEffect::Update() {
  RGBAberration* effect = RGBAberrationEffect.get();
  if (!effect || finished_) return;
  effect->Distortion = std::min(0.5f, effect->Distortion + 0.001f);
  effect->Aberration = std::min(20.0f, effect->Aberration + 0.3f);
  if (startVignette) {
    // From brightness 1 the fade takes about 500 frames.
    effect->BrightnessMultiplier = std::max(0.0f, effect->BrightnessMultiplier - 0.002f);
    vignetteIncrease += 0.03f;
    // The fifth power starts gently and then closes fast: 10 frames give 0.3 and a vignette of
    // about 0.002, 40 frames give 1.2 and about 2.5.
    effect->Vignette = std::pow(vignetteIncrease, 5.0f);
  }
  if (effect->BrightnessMultiplier > 0.0f) return;

  // Set before OnFinish runs, so a handler that enables this component again does not replay the
  // ending.
  finished_ = true;
  set_enabled(false);
  // Runs before the values are restored, so handlers still find the effect at brightness 0.
  OnFinish.Invoke();
  if (!ResetValuesOnFinish) return;
  // OnFinish may have taken the effect away.
  if (RGBAberration* still = RGBAberrationEffect.get()) {
    still->Distortion = originalDistortion;
    still->Aberration = originalAberration;
    still->Vignette = originalVignette;
    still->BrightnessMultiplier = originalBrightness;
    still->set_enabled(originalEnabled_);
  }
}

}  // namespace game
