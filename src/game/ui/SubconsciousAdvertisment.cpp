/*
 * Counts time between flashes in Update, starts a flash when the drawn pause is over, and ends it
 * through a routine that waits a number of frames. RunAd picks and scales a random child, may add
 * a glitch, and hands over to StopAd; DoGlitch can also run alone and then starts StopAd itself.
 * StopAd is the common end: it hides the object, switches off the effect, silences the distortion,
 * draws the next values and restarts the pause. The curAd and curShader references tell it what to
 * undo.
 */
#include "game/ui/SubconsciousAdvertisment.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "engine/audio/AudioDistortionFilter.h"
#include "engine/core/Bounds.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/core/GameCore.h"
#include "game/progress/LvlOrder.h"

namespace game {

void SubconsciousAdvertisment::Reflect(engine::TypeBuilder<SubconsciousAdvertisment>& t) {
  t.Field("durMin", &SubconsciousAdvertisment::durMin)
      .Field("durMax", &SubconsciousAdvertisment::durMax)
      .Field("timeBetweenMin", &SubconsciousAdvertisment::timeBetweenMin)
      .Field("timeBetweenMax", &SubconsciousAdvertisment::timeBetweenMax)
      .Field("distortionLevel", &SubconsciousAdvertisment::distortionLevel)
      .Field("chanceForGlitch", &SubconsciousAdvertisment::chanceForGlitch)
      .Field("chanceBasedOnLevelProgress", &SubconsciousAdvertisment::chanceBasedOnLevelProgress)
      .Field("scaleFacX", &SubconsciousAdvertisment::scaleFacX)
      .Field("scaleFacY", &SubconsciousAdvertisment::scaleFacY)
      .Field("containerOfAdvertisment", &SubconsciousAdvertisment::containerOfAdvertisment)
      .Field("containerOfShader", &SubconsciousAdvertisment::containerOfShader)
      .Field("audioSourcesToInfluence", &SubconsciousAdvertisment::audioSourcesToInfluence)
      .Field("timeBetween", &SubconsciousAdvertisment::timeBetween)
      .Field("dur", &SubconsciousAdvertisment::dur)
      .Field("curAd", &SubconsciousAdvertisment::curAd)
      .Field("curShader", &SubconsciousAdvertisment::curShader)
      .Field("lastAdIdx", &SubconsciousAdvertisment::lastAdIdx)
      .Field("lastShaderIdx", &SubconsciousAdvertisment::lastShaderIdx)
      .Field("timeLastShown", &SubconsciousAdvertisment::timeLastShown)
      .Field("adRunning", &SubconsciousAdvertisment::adRunning)
      .Operation("DoGlitch", &SubconsciousAdvertisment::DoGlitch)
      .Operation("RunAd", &SubconsciousAdvertisment::RunAd)
      .Operation("CalcNextAd", &SubconsciousAdvertisment::CalcNextAd);
}

void SubconsciousAdvertisment::OnEnable() {
  if (listening_) return;
  engine::SceneManager::sceneLoaded().Add(this, &SubconsciousAdvertisment::OnSceneLoaded);
  listening_ = true;
}

void SubconsciousAdvertisment::OnDisable() {
  if (!listening_) return;
  engine::SceneManager::sceneLoaded().Remove(this, &SubconsciousAdvertisment::OnSceneLoaded);
  listening_ = false;
}

void SubconsciousAdvertisment::Start() {
  it = this;
  // Needed before the first Update counts: timeBetween and dur default to 0, which would start a
  // flash of no frames at once.
  CalcNextAd();
  StartRoutine(OpeningGlitches());
}

engine::Routine SubconsciousAdvertisment::OpeningGlitches() {
  // Each pause counts from the glitch before it, so the glitches come at roughly 0.5, 5.75, 7.75
  // and 10.25 seconds after the start.
  for (float pause : {0.5f, 5.25f, 2.0f, 2.5f}) {
    co_await engine::WaitSeconds(pause);
    DoGlitch();
  }
}

void SubconsciousAdvertisment::OnSceneLoaded(engine::Scene, engine::LoadSceneMode) {
  engine::Camera* camera = engine::Camera::main();
  // Without a main camera this becomes null, and DoGlitch then distorts the sound only.
  containerOfShader = camera ? camera->gameObject() : nullptr;
}

void SubconsciousAdvertisment::Update() {
  // Time spent in a flash is not counted, and StopAd sets timeLastShown back to 0, so the pause
  // runs from the end of one flash to the start of the next.
  if (adRunning) return;
  timeLastShown += engine::Time::deltaTime();
  if (timeLastShown >= timeBetween) RunAd();
}

// A new draw leaves a flash in progress alone, because StopAd received its frame count by value.
void SubconsciousAdvertisment::CalcNextAd() {
  timeBetween = engine::Random::Range(timeBetweenMin, timeBetweenMax);
  dur = engine::Random::Range(durMin, durMax);
}

void SubconsciousAdvertisment::FitToScreen(engine::GameObject& ad) const {
  engine::Camera* camera = GameCore::camMain.get().get();
  if (!camera) return;
  const std::vector<engine::Renderer*> renderers = ad.GetComponentsInChildren<engine::Renderer>();
  // The unit box stands in when no renderer is found. Otherwise it is replaced, not extended,
  // because Encapsulate only grows a box and would keep the area around the origin in it.
  engine::Bounds box({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  if (!renderers.empty()) {
    box = renderers.front()->bounds();
    for (std::size_t i = 1; i < renderers.size(); ++i) box.Encapsulate(renderers[i]->bounds());
  }
  const float size = camera->orthographicSize();
  const engine::Vector3 extent = box.size();
  // A flat box says nothing about that side; an advertisement of no size at all keeps its scale.
  float scale = -1.0f;
  if (extent.y > 0.0f) scale = size / extent.y * scaleFacX;
  if (extent.x > 0.0f) {
    const float byWidth = size / extent.x * scaleFacY;
    // Taking the smaller factor keeps the larger side within its limit, and one factor for all
    // axes keeps the proportions. With size 5, a box 10 wide and 2 high and both factors 0.75,
    // height gives 1.875 and width 0.375, so 0.375 is used.
    scale = scale < 0.0f ? byWidth : std::min(scale, byWidth);
  }
  if (scale >= 0.0f) ad.transform()->set_localScale({scale, scale, scale});
}

void SubconsciousAdvertisment::RunAd() {
  // Set even when there is nothing to show: it keeps Update from starting another flash until
  // StopAd, started below in every case, clears it.
  adRunning = true;
  if (containerOfAdvertisment && containerOfAdvertisment->transform()->childCount() > 0) {
    engine::Transform* container = containerOfAdvertisment->transform();
    lastAdIdx = engine::Random::Range(0, container->childCount());
    curAd = container->GetChild(lastAdIdx)->gameObject();
    FitToScreen(*curAd);
    curAd->SetActive(true);
  }
  // The comparison is strict, so a chance of 0 never glitches. A glitching flash has two StopAd
  // routines waiting for the same number of frames; the second finds no object or effect left and
  // merely repeats the resets.
  if (GlitchChance() > engine::Random::value()) DoGlitch();
  StartRoutine(StopAd(dur));
}

float SubconsciousAdvertisment::GlitchChance() const {
  if (!chanceBasedOnLevelProgress) return chanceForGlitch;
  const std::string scene = engine::SceneManager::GetActiveScene().name();
  const LevelList& stage = *LvlOrder::CurrentStage();
  const auto match = std::find_if(stage.begin(), stage.end(), [&](const auto& entry) {
    return entry && entry->SceneName == scene;
  });
  // Also covers an empty stage, so the division below never has a zero divisor.
  if (match == stage.end()) return 0.0f;
  const int n = static_cast<int>(match - stage.begin());
  // Runs from 0 to just under 1. The third of ten levels has n = 2 and progress 0.2, which turns a
  // chanceForGlitch of 0.1 into 0.02; the last level reaches 0.9.
  const float progress = static_cast<float>(n) / static_cast<float>(stage.size());
  engine::Log::Info(fmt::format("stageProgressFac {} idxOfCurScene {}", progress, n));
  return chanceForGlitch * progress;
}

void SubconsciousAdvertisment::DoGlitch() {
  if (containerOfShader) {
    // A glitch still on would otherwise stay on once its effect is no longer remembered.
    if (curShader) curShader->set_enabled(false);
    curShader = nullptr;
    // Gathered after the previous effect has been switched off, so that one can be drawn again.
    // lastShaderIdx is a place in this filtered list, not among all effects of the camera.
    std::vector<engine::ScreenEffect*> effects;
    for (engine::ScreenEffect* effect : containerOfShader->GetComponents<engine::ScreenEffect>())
      if (!effect->enabled()) effects.push_back(effect);
    if (!effects.empty()) {
      lastShaderIdx = engine::Random::Range(0, static_cast<int>(effects.size()));
      curShader = effects[static_cast<std::size_t>(lastShaderIdx)];
      curShader->set_enabled(true);
    }
  }
  // Outside the camera check, so the sound is distorted even when no effect could be switched on.
  SetDistortion(distortionLevel);
  StartRoutine(StopAd(dur));
}

// Passes over sources that are gone or carry no distortion filter.
void SubconsciousAdvertisment::SetDistortion(float level) {
  for (const auto& source : audioSourcesToInfluence)
    if (source)
      if (auto* filter = source->GetComponent<engine::AudioDistortionFilter>())
        filter->set_distortionLevel(level);
}

// A count of 0 ends everything without waiting a frame. The references are cleared once their
// objects are off, so a second StopAd ending later has nothing to switch off twice.
engine::Routine SubconsciousAdvertisment::StopAd(int waitFrames) {
  for (int frame = 0; frame < waitFrames; ++frame) co_await engine::NextFrame();
  CalcNextAd();
  adRunning = false;
  if (curAd) curAd->SetActive(false);
  curAd = nullptr;
  if (curShader) curShader->set_enabled(false);
  curShader = nullptr;
  // Puts the level at 0, whatever a filter was set to before the glitch.
  SetDistortion(0.0f);
  timeLastShown = 0.0f;
}

}  // namespace game
