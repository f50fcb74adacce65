/*
 * Turns one progress value into camera effects, text position and music sound. Update moves
 * `amount` by the clock or takes it as set from outside, and calls ApplyValues when it changed.
 * The effects and the music are reached through references that TakeCameraAndMusic fills at start
 * and again after each scene load, so the sequence carries on with a new scene's camera.
 */
#include "game/presentation/TrailerDriver.h"

#include <cmath>

#include "engine/audio/AudioDistortionFilter.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/render/BlurOptimized.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorCorrectionCurves.h"
#include "engine/render/VignetteAndChromaticAberration.h"
#include "engine/ui/RectTransform.h"

namespace game {

void TrailerDriver::Reflect(engine::TypeBuilder<TrailerDriver>& t) {
  t.Field("amount", &TrailerDriver::amount)
      .Field("curveSaturation", &TrailerDriver::curveSaturation)
      .Field("curveVignette", &TrailerDriver::curveVignette)
      .Field("curveBlur", &TrailerDriver::curveBlur)
      .Field("curveAudioVolume", &TrailerDriver::curveAudioVolume)
      .Field("curveAudioLowPass", &TrailerDriver::curveAudioLowPass)
      .Field("curveAudioDistortion", &TrailerDriver::curveAudioDistortion)
      .Field("scroll", &TrailerDriver::scroll)
      .Field("doAutoRun", &TrailerDriver::doAutoRun)
      .Field("duration", &TrailerDriver::duration)
      .Field("cam", &TrailerDriver::cam)
      .Field("colorCorrection", &TrailerDriver::colorCorrection)
      .Field("vignetteAndChromaticAberration", &TrailerDriver::vignetteAndChromaticAberration)
      .Field("blur", &TrailerDriver::blur)
      .Field("text", &TrailerDriver::text)
      .Field("audioVoice", &TrailerDriver::audioVoice)
      .Field("audioMusicGame", &TrailerDriver::audioMusicGame)
      .Field("audioMusic", &TrailerDriver::audioMusic)
      .Field("audioMusicGameDistortion", &TrailerDriver::audioMusicGameDistortion)
      .Field("audioMusicGameLowPass", &TrailerDriver::audioMusicGameLowPass)
      .Field("dbgSetValues", &TrailerDriver::dbgSetValues)
      .Field("timeStart", &TrailerDriver::timeStart)
      .Field("lastAmount", &TrailerDriver::lastAmount)
      .Operation("ApplyValues", &TrailerDriver::ApplyValues);
}

void TrailerDriver::Awake() {
  engine::SceneManager::sceneLoaded().Add(this, &TrailerDriver::OnSceneLoaded);
  listening_ = true;
}

void TrailerDriver::OnEnable() {
  SetEffectsEnabled(true);
}

// The camera has to be taken before the effects are switched on, because SetEffectsEnabled works
// through the references found there. OnEnable alone reaches only references that are already
// filled.
void TrailerDriver::Start() {
  TakeCameraAndMusic();
  SetEffectsEnabled(true);
  timeStart = engine::Time::realtimeSinceStartup();
  if (engine::AudioSource* voice = audioVoice.get()) voice->PlayDelayed(kVoiceDelaySeconds);
}

void TrailerDriver::Update() {
  if (doAutoRun) {
    const float now = engine::Time::realtimeSinceStartup();
    // Six seconds into a run of 15, `amount` is 0.4. A duration of 0 fails this test at once and
    // goes to the ending, so the division never sees it.
    if (now < timeStart + duration) {
      amount = (now - timeStart) / duration;
    } else {
      // The game goes on with its music as normal.
      if (engine::AudioSource* music = audioMusicGame.get()) music->set_volume(1.0f);
      if (engine::AudioLowPassFilter* lowPass = audioMusicGameLowPass.get())
        lowPass->set_enabled(false);
      if (engine::AudioDistortionFilter* distortion = audioMusicGameDistortion.get())
        distortion->set_distortionLevel(0.0f);
      engine::Destroy(gameObject());
      // Applying the curves now would bring the filters back for the driver's last frame.
      return;
    }
  }
  // lastAmount starts at -1, outside the range of `amount`, so the first frame applies the values
  // even if nothing moves.
  if (amount != lastAmount || dbgSetValues) {
    ApplyValues();
    dbgSetValues = false;
  }
  lastAmount = amount;
}

void TrailerDriver::ApplyValues() {
  if (engine::ColorCorrectionCurves* effect = colorCorrection.get())
    effect->set_saturation(curveSaturation.Evaluate(amount));
  if (engine::VignetteAndChromaticAberration* effect = vignetteAndChromaticAberration.get())
    effect->set_intensity(curveVignette.Evaluate(amount));
  if (engine::BlurOptimized* effect = blur.get()) effect->set_blurSize(curveBlur.Evaluate(amount));

  if (engine::RectTransform* scrolling = text.get()) {
    const float screenHeight = static_cast<float>(engine::Screen::height());
    engine::Transform* t = scrolling->transform();
    engine::Vector3 position = t->localPosition();
    // Runs from -0.5 to 1 screen heights; the exponent below 1 makes the text start fast and slow
    // down. With a height of 1000, `amount` 0 gives -500, 0.5 about 392 and 1 gives 1000. A
    // negative `amount` would make pow return NaN.
    position.y = screenHeight * std::pow(amount, 0.75f) * 1.5f - screenHeight * 0.5f;
    t->set_localPosition(position);
  }

  if (engine::AudioSource* music = audioMusicGame.get()) {
    const float volume = music->volume();
    // Each call closes a twentieth of the gap to the curve's value: from 0 towards a steady 1 the
    // volume goes 0.05, then 0.0975. It therefore trails the curve, which is why the end of an
    // automatic run sets the volume outright.
    music->set_volume(volume + (curveAudioVolume.Evaluate(amount) - volume) * 0.05f);
    if (engine::AudioLowPassFilter* lowPass = audioMusicGameLowPass.get())
      lowPass->set_cutoffFrequency(curveAudioLowPass.Evaluate(amount));
    if (engine::AudioDistortionFilter* distortion = audioMusicGameDistortion.get())
      distortion->set_distortionLevel(curveAudioDistortion.Evaluate(1.0f - amount));
  }
}

void TrailerDriver::OnDisable() {
  SetEffectsEnabled(false);
}

// The flag pairs the removal with the listener added in Awake, so a driver that never woke removes
// nothing.
void TrailerDriver::OnDestroy() {
  if (listening_) engine::SceneManager::sceneLoaded().Remove(this, &TrailerDriver::OnSceneLoaded);
  listening_ = false;
  SetEffectsEnabled(false);
}

// Without a main camera the effect references become null and their steps are skipped. Without a
// "MusicContainer" the music references keep what they held.
void TrailerDriver::TakeCameraAndMusic() {
  engine::Camera* main = engine::Camera::main();
  cam = main;
  colorCorrection = main ? main->GetComponent<engine::ColorCorrectionCurves>() : nullptr;
  vignetteAndChromaticAberration =
      main ? main->GetComponent<engine::VignetteAndChromaticAberration>() : nullptr;
  blur = main ? main->GetComponent<engine::BlurOptimized>() : nullptr;

  if (engine::GameObject* container = engine::GameObject::Find("MusicContainer")) {
    audioMusicGame = container->GetComponent<engine::AudioSource>();
    audioMusicGameDistortion = container->GetComponent<engine::AudioDistortionFilter>();
    audioMusicGameLowPass = container->GetComponent<engine::AudioLowPassFilter>();
  }
}

void TrailerDriver::SetEffectsEnabled(bool enabled) {
  if (engine::ColorCorrectionCurves* effect = colorCorrection.get()) effect->set_enabled(enabled);
  if (engine::VignetteAndChromaticAberration* effect = vignetteAndChromaticAberration.get())
    effect->set_enabled(enabled);
  if (engine::BlurOptimized* effect = blur.get()) effect->set_enabled(enabled);
}

// The values are applied here directly because Update would skip them while `amount` stands still,
// leaving the new camera's effects at their own settings.
void TrailerDriver::OnSceneLoaded(engine::Scene, engine::LoadSceneMode) {
  TakeCameraAndMusic();
  ApplyValues();
  // A disabled driver leaves the new scene's picture as it is.
  if (isActiveAndEnabled()) SetEffectsEnabled(true);
}

}  // namespace game
