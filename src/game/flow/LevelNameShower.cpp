/*
 * Start prepares the text object and subscribes to scene changes; each change that has a title to
 * show sets the text, begins the fade-in and starts a routine. Update moves the visibility, while
 * the routine decides when the next phase begins. The two meet only through isFadingIn,
 * isFadingOut and visibilityPercentage: the routine waits for Update to clear the first flag and
 * later sets the second.
 */
#include "game/flow/LevelNameShower.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "game/flow/SceneFileName.h"
#include "game/progress/LvlOrder.h"

namespace game {

void LevelNameShower::Reflect(engine::TypeBuilder<LevelNameShower>& t) {
  t.Field("LevelNameText", &LevelNameShower::LevelNameText)
      .Field("FadeInSpeed", &LevelNameShower::FadeInSpeed)
      .Field("FadeOutSpeed", &LevelNameShower::FadeOutSpeed)
      .Field("DelayFadeSeconds", &LevelNameShower::DelayFadeSeconds)
      .Field("ScenesToNotShowName", &LevelNameShower::ScenesToNotShowName)
      .Field("OnTextFadeInStarted", &LevelNameShower::OnTextFadeInStarted)
      .Field("OnTextFadeInFinished", &LevelNameShower::OnTextFadeInFinished)
      .Field("OnTextFadeOutStarted", &LevelNameShower::OnTextFadeOutStarted)
      .Field("OnTextFadeOutFinished", &LevelNameShower::OnTextFadeOutFinished);
}

void LevelNameShower::Start() {
  if (!LevelNameText) {
    engine::Log::Error("LevelNameShower " + gameObject()->name() + " has no title text");
    return;
  }
  textObject = LevelNameText->gameObject();
  for (const auto& component : textObject->components())
    if (component->type().name == kTitleShinyType) titleShiny = component.get();
  // Read before any fade touches the text, because its alpha is the ceiling that every later fade
  // scales from.
  textColor = LevelNameText->color();

  // Only roots can be kept; the canvas's root may be another than the shower's.
  if (auto* canvas = LevelNameText->GetComponentInParent<engine::Canvas>(true))
    engine::DontDestroyOnLoad(canvas->transform()->root()->gameObject());
  engine::DontDestroyOnLoad(transform()->root()->gameObject());

  textObject->SetActive(false);
  engine::SceneManager::activeSceneChanged().Add(this, &LevelNameShower::OnActiveSceneChanged);
  // Stays false when Start returned early for lack of a text, so OnDestroy removes only a handler
  // that was added.
  subscribed_ = true;
}

void LevelNameShower::OnDestroy() {
  if (subscribed_)
    engine::SceneManager::activeSceneChanged().Remove(this,
                                                      &LevelNameShower::OnActiveSceneChanged);
}

void LevelNameShower::OnActiveSceneChanged(engine::Scene, engine::Scene next) {
  const std::string& sceneName = next.name();
  // An entry "lvl1.yaml" excludes the scene "lvl1", and so does a plain "lvl1".
  const bool excluded =
      std::any_of(ScenesToNotShowName.begin(), ScenesToNotShowName.end(),
                  [&](const std::string& name) { return WithoutSceneFileExtension(name) == sceneName; });
  if (excluded || !textObject || !LevelNameText) return;

  const LevelList& stage = *LvlOrder::CurrentStage();
  const int index = LvlOrder::CurrentLevel.get();
  if (index < 0 || index >= static_cast<int>(stage.size())) return;
  const auto& entry = stage[static_cast<std::size_t>(index)];
  if (!entry || entry->LevelName.empty()) return;

  LevelNameText->set_text(entry->LevelName);
  textObject->SetActive(true);
  visibilityPercentage = 0.0f;
  isFadingOut = false;
  isFadingIn = true;
  OnTextFadeInStarted.Invoke();
  // A title still waiting from the scene before must not cut this one short.
  StopRoutine(fadeOut_);
  // The flag isFadingIn must already be set: the routine first waits for it to clear, and would
  // otherwise go straight on to the delay.
  fadeOut_ = StartRoutine(FadeOutAfter(DelayFadeSeconds));
}

void LevelNameShower::Update() {
  if (!isFadingIn && !isFadingOut) return;
  SetShinyEnabled(false);
  // At speed 3 and 0.02 s per frame each step adds 0.06, so the fade-in ends on the 17th frame at
  // about 1.02.
  if (isFadingIn)
    visibilityPercentage += FadeInSpeed * engine::Time::deltaTime();
  else
    visibilityPercentage -= FadeOutSpeed * engine::Time::deltaTime();

  if (LevelNameText) {
    engine::Color color = textColor;
    // The text's own alpha is kept as the maximum: 0.8 at half visibility gives 0.4.
    color.a = engine::Mathf::Lerp(0.0f, textColor.a, visibilityPercentage);
    LevelNameText->set_color(color);
  }

  if (visibilityPercentage <= 0.0f) {
    SetShinyEnabled(true);
    isFadingIn = isFadingOut = false;
    // Raised before the object is deactivated, so handlers still find the title active.
    OnTextFadeOutFinished.Invoke();
    if (textObject) textObject->SetActive(false);
  } else if (visibilityPercentage >= 1.0f) {
    SetShinyEnabled(true);
    // Clearing the flag releases FadeOutAfter, which raises OnTextFadeInFinished and counts the
    // delay from there.
    isFadingIn = isFadingOut = false;
  }
}

void LevelNameShower::SetShinyEnabled(bool enabled) {
  if (titleShiny) titleShiny->set_enabled(enabled);
}

engine::Routine LevelNameShower::FadeOutAfter(float delay) {
  while (isFadingIn) co_await engine::EndOfFrame();
  OnTextFadeInFinished.Invoke();
  co_await engine::WaitSeconds(delay);
  // Drops the overshoot of the last fade-in step, so that the fade-out starts from exactly full
  // visibility.
  visibilityPercentage = 1.0f;
  OnTextFadeOutStarted.Invoke();
  isFadingOut = true;
}

}  // namespace game
