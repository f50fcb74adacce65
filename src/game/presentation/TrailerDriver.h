#pragma once
// Drives a timed intro sequence: as `amount` runs from 0 to 1 the picture comes out of a
// grey, dark and blurred look, a text scrolls up the screen, and the game music rises out of
// a muffled, distorted sound. With doAutoRun it runs by itself for `duration` seconds and then
// removes itself, leaving the screen and the music as normal; otherwise something else (an
// animation) moves `amount`.
//
// The three screen effects on the camera are on while the driver is enabled, and off once it
// is disabled or gone.

#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"

namespace engine {
class AudioDistortionFilter;
class AudioLowPassFilter;
class AudioSource;
class BlurOptimized;
class Camera;
class ColorCorrectionCurves;
class RectTransform;
class VignetteAndChromaticAberration;
}  // namespace engine

namespace game {

class TrailerDriver : public engine::Component {
  BM_COMPONENT(TrailerDriver, engine::Component)

 public:
  // Seconds after the start at which the voice-over begins.
  static constexpr float kVoiceDelaySeconds = 1.5f;

  // Progress of the sequence, 0 to 1.
  float amount = 1.0f;
  // Over `amount`: saturation, vignette intensity, blur size, the music's target volume and its
  // low-pass cut-off in hertz.
  engine::AnimationCurve curveSaturation = engine::AnimationCurve::EaseInOut(0, 1, 1, 0);
  engine::AnimationCurve curveVignette = engine::AnimationCurve::EaseInOut(0, 1, 1, 0);
  engine::AnimationCurve curveBlur = engine::AnimationCurve::EaseInOut(0, 5, 1, 0);
  engine::AnimationCurve curveAudioVolume = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  engine::AnimationCurve curveAudioLowPass = engine::AnimationCurve::EaseInOut(0, 5000, 1, 10000);
  // The music's distortion level, read at 1 - amount.
  engine::AnimationCurve curveAudioDistortion = engine::AnimationCurve::EaseInOut(0, 0.5f, 1, 0);
  // Kept for the scene files that set it; nothing reads it.
  float scroll = 0.0f;
  bool doAutoRun = false;
  // Seconds of the automatic run.
  float duration = 15.0f;
  // The main camera and its effects, taken at start and after every scene load.
  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::ColorCorrectionCurves> colorCorrection;
  engine::Ref<engine::VignetteAndChromaticAberration> vignetteAndChromaticAberration;
  engine::Ref<engine::BlurOptimized> blur;
  // Scrolls from half a screen below the centre to a screen above it.
  engine::Ref<engine::RectTransform> text;
  engine::Ref<engine::AudioSource> audioVoice;
  // The sound source of "MusicContainer" and its filters, taken with the camera.
  engine::Ref<engine::AudioSource> audioMusicGame;
  // Kept for the scene files that set it; nothing reads it.
  engine::Ref<engine::AudioSource> audioMusic;
  engine::Ref<engine::AudioDistortionFilter> audioMusicGameDistortion;
  engine::Ref<engine::AudioLowPassFilter> audioMusicGameLowPass;
  // Applies the values once in the next frame even though `amount` did not change.
  bool dbgSetValues = false;
  // Real time of the start.
  float timeStart = 0.0f;
  // `amount` when the values were last applied.
  float lastAmount = -1.0f;

  // Sets the effects, the text and the music from `amount`; what is missing is skipped.
  void ApplyValues();

  // Listens for scene loads (its own scene's too).
  void Awake() override;
  void OnEnable() override;
  // Takes the camera and the music, notes the start and starts the voice-over.
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void TakeCameraAndMusic();
  void SetEffectsEnabled(bool enabled);
  void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);

  bool listening_ = false;
};

}  // namespace game
