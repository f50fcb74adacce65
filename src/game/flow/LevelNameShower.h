#pragma once
// Fades the current campaign level's title in and out after every change of the active scene:
// in within 1 / FadeInSpeed seconds, up for DelayFadeSeconds, out within 1 / FadeOutSpeed.
// Scenes listed in ScenesToNotShowName show no title, nor does a scene change while the
// campaign index lies outside the current stage (past its end after the last level).
//
// Once started it keeps itself and the canvas above its text across scene loads, for the whole
// run. The text's TitleShiny, when it has one, pauses while the title fades.

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"

namespace game {

class LevelNameShower : public engine::Component {
  BM_COMPONENT(LevelNameShower, engine::Component)

 public:
  // The shimmer effect a title text may carry; found by name so that the title needs nothing
  // from the effects library.
  static constexpr const char* kTitleShinyType = "TitleShiny";

  engine::Ref<engine::Text> LevelNameText;
  // Visibility per second while fading in and out.
  float FadeInSpeed = 3.0f;
  float FadeOutSpeed = 1.0f;
  // How long the title stays up between its fades.
  float DelayFadeSeconds = 5.0f;
  // Scenes without a title, compared with their scene-file suffix removed.
  std::vector<std::string> ScenesToNotShowName;
  engine::Event<> OnTextFadeInStarted;
  engine::Event<> OnTextFadeInFinished;
  engine::Event<> OnTextFadeOutStarted;
  engine::Event<> OnTextFadeOutFinished;

  // Run state, taken from LevelNameText when the shower starts.
  engine::Ref<engine::GameObject> textObject;
  // 0 hidden .. 1 fully shown.
  float visibilityPercentage = 0.0f;
  bool isFadingOut = false;
  bool isFadingIn = false;
  engine::Ref<engine::Component> titleShiny;
  engine::Color textColor;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnActiveSceneChanged(engine::Scene previous, engine::Scene next);
  void SetShinyEnabled(bool enabled);
  engine::Routine FadeOutAfter(float delay);

  bool subscribed_ = false;
  engine::RoutineHandle fadeOut_;
};

}  // namespace game
