#pragma once
// Every few seconds flashes one hidden "advertisement" object for a frame or two, sometimes
// with a glitch: a screen effect of the main camera switched on and the sound of some sources
// distorted for as long. The glitch can be had on demand (DoGlitch), which the generic menu
// and the party modes use. The further into its stage the current level lies, the likelier a
// flash glitches.
//
// Lives on an object kept across scene loads; reached through `it` once started.

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"
#include "engine/render/ScreenEffect.h"

namespace game {

class SubconsciousAdvertisment : public engine::Component {
  BM_COMPONENT(SubconsciousAdvertisment, engine::Component)

 public:
  static inline engine::Static<engine::Ref<SubconsciousAdvertisment>> it;

  // Frames of a flash: durMin up to durMax - 1.
  int durMin = 1;
  int durMax = 3;
  // Seconds between flashes, both ends included.
  float timeBetweenMin = 3.0f;
  float timeBetweenMax = 6.0f;
  float distortionLevel = 0.3f;
  float chanceForGlitch = 0.1f;
  // Scales the chance by the current scene's place in the current stage: none in its first
  // level, none outside the stage.
  bool chanceBasedOnLevelProgress = true;
  float scaleFacX = 0.75f;
  float scaleFacY = 0.75f;
  // Its children are the advertisements; they are kept hidden between flashes.
  engine::Ref<engine::GameObject> containerOfAdvertisment;
  // The main camera's object after every scene load. Only its effects that are off at the
  // time count as glitches, so that an effect the scene keeps on is never switched off.
  engine::Ref<engine::GameObject> containerOfShader;
  std::vector<engine::Ref<engine::AudioSource>> audioSourcesToInfluence;

  float timeBetween = 0.0f;
  int dur = 0;
  engine::Ref<engine::GameObject> curAd;
  engine::Ref<engine::ScreenEffect> curShader;
  int lastAdIdx = -1;
  int lastShaderIdx = -1;
  float timeLastShown = 0.0f;
  bool adRunning = false;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  // One screen effect and the sound distortion for `dur` frames.
  void DoGlitch();
  // Shows one advertisement, glitches by chance, and ends both after `dur` frames.
  void RunAd();
  // Draws the next pause and flash length.
  void CalcNextAd();
  engine::Routine StopAd(int waitFrames);
  // The chance that a flash starting now glitches.
  float GlitchChance() const;

 private:
  void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);
  engine::Routine OpeningGlitches();
  void SetDistortion(float level);
  void FitToScreen(engine::GameObject& ad) const;

  bool listening_ = false;
};

}  // namespace game
