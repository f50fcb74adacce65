#pragma once
// The main UI controller of a scene with menus or a level: it shows the panels that belong to
// the scene, carries the game's menu actions (bound to flat buttons, in-world buttons and the
// menu entries food can hit), fills the in-world generic menu, shows the results screen after
// a won campaign level, and shows the one-line banner of party winners and pop-ups.
//
// One per scene, published in `it` and as the level controller's MainUi::current from Start
// until it goes. Icons and decorations it makes belong to its scene. Main thread only; the
// reveal and the delayed sounds run as routines on this controller and end with it.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Rect.h"
#include "engine/core/Routine.h"
#include "engine/core/Statics.h"
#include "engine/core/Template.h"
#include "engine/core/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/MainUi.h"
#include "game/flow/LevelLoader.h"

namespace game {

class DiegeticGenericMenu;

class UIMainScript : public engine::Component, public MainUi {
  BM_COMPONENT(UIMainScript, engine::Component)

 public:
  // The scene in which the start menu shows and the level panels do not.
  static constexpr const char* kMainMenuScene = "00_mainMenu";
  static constexpr const char* kEndScreenScene = "endScreen";
  // Each clock icon stands for this many whole seconds of play.
  static constexpr int kSecondsPerClock = 3;
  // An icon's height against its bar's.
  static constexpr float kIconHeightOfBar = 0.7f;
  // Height of the story and voting texts in the generic menu, in UI units.
  static constexpr float kLongTextHeight = 335.0f;

  static inline engine::Static<engine::Ref<UIMainScript>> it;

  bool showFps = true;
  engine::Ref<engine::Text> fpsText;
  engine::Ref<engine::RectTransform> fatCamPanel;
  // The results panel; hidden except while the ratings are shown.
  engine::Ref<engine::RectTransform> ratings;
  engine::Ref<engine::Text> ratingBurger;
  // Kept for the scene files; it keeps its scene text.
  engine::Ref<engine::Text> ratingApples;
  engine::Ref<engine::Text> ratingTime;
  engine::Ref<engine::RectTransform> ratingTimeQuantityBar;
  // Kept for the scene files; the apple icons follow the burgers in ratingBurgerQuantityBar.
  engine::Ref<engine::RectTransform> ratingApplesQuantityBar;
  engine::Ref<engine::RectTransform> ratingBurgerQuantityBar;
  engine::Asset<engine::Sprite> OneQuantityOfBurger;
  engine::Asset<engine::Sprite> OneQuantityOfApple;
  engine::Asset<engine::Sprite> OneQuantityOfTime;
  // The banner.
  engine::Ref<engine::RectTransform> winnerContainer;
  engine::Ref<engine::Text> winnerBBB;
  // Shown by the party modes.
  engine::Ref<engine::RectTransform> scoreContainer;
  engine::Ref<engine::RectTransform> startMenu;
  // Made from templateGenericMenu on first use when the scene has none.
  engine::Ref<DiegeticGenericMenu> genericMenu;
  // The level controller also pulses its height.
  engine::Ref<engine::RectTransform> resetPanel;
  engine::Ref<engine::RectTransform> backToMenuPanel;
  // Kept for the scene files; nothing reads it.
  engine::Ref<engine::RectTransform> settingsMenu;
  engine::Ref<engine::Text> muteButtonText;
  // Kept for the scene files; nothing reads it.
  engine::Ref<engine::GameObject> levelEditorMenu;
  // The touch controls of the burger/apple switch; hidden on desktop computers.
  engine::Ref<engine::GameObject> SwitcherApple;
  engine::Ref<engine::GameObject> SwitcherBurger;
  // Both carry a LevelChooser.
  engine::Ref<engine::GameObject> LevelChooserStage1;
  engine::Ref<engine::GameObject> CustomLevelChooser;
  engine::Ref<LevelLoader> CustomLevelLoader;
  // Given to the level choosers; loads the chosen level.
  engine::Ref<LevelLoader> levelLoader;
  // Seconds over which the result icons are revealed.
  float durationOfScoringFillUp = 2.0f;
  // Must carry a DiegeticGenericMenu.
  engine::Template templateGenericMenu;
  // Kept for the scene files; nothing reads it.
  engine::Template templateMenuLevelEditor;
  // Read by the generic menu for its items.
  engine::Template templateGenericMenuButton;
  engine::Template templateGenericMenuText;
  // Decorations of the voting, story and multiplayer menus.
  std::vector<engine::Template> templateMoneys;
  engine::Template templateTrumplet;
  engine::Template templateFatR;
  engine::Template templateFatD;
  // The first canvas on this object or below it, found at start.
  engine::Ref<engine::Canvas> cvs;
  // Set by the first scene-changing action; the next scene brings a new controller.
  bool transitionInProgress = false;
  // World units between the generic menu and its decorations.
  float menuOffsetX = -2.5f;

  // Publishes the controller, fits the touch controls and the canvas to the device and camera,
  // and shows the panels that belong to the active scene.
  void Start() override;
  // The frame-rate counter and the developer keys C+L (results) and C+M (generic menu).
  void Update() override;
  void OnDestroy() override;

  // MainUi. ShowRatings calls onComplete once the reveal is over: at once when there is
  // nothing to reveal or no level controller to rate.
  void ShowRatings(std::function<void()> onComplete) override;
  void HideRatings() override;
  void ShowWinner(const std::string& winner) override;
  void HideWinner() override;
  void ShowGenericPopUp(const std::string& text) override;
  void HideGenericPopUp() override;
  void GoToCampaign() override;
  void GoToBattleRoyal() override;
  void GoToBeachFatBalls() override;
  void SetResetPanelHeightPercentage(float percentage) override;

  // Hides every object of toShow, then shows them in order, one group per wait of `seconds`,
  // the groups as large as needed to finish in about (count × seconds) however short a frame
  // is; then calls onComplete. Objects gone meanwhile are skipped.
  engine::Routine ShowDelayed(float seconds, std::vector<engine::Ref<engine::GameObject>> toShow,
                              std::function<void()> onComplete);
  // The rectangle at rt's lower-left world corner with rt's own size scaled by `scale`.
  static engine::Rect GetWorldRect(const engine::RectTransform& rt, const engine::Vector2& scale);

  // The generic menu shown in front of the main camera, made from the template when there is
  // none; null when there is neither.
  DiegeticGenericMenu* SpawnGenericMenu();
  // The generic menu emptied and shown, ready to be filled; null when it cannot be made.
  DiegeticGenericMenu* ActivateGenericMenu();
  void DeactivateGenericMenu();

  // Menu actions, bound to controls.
  void GoToMainMenu();
  void ResetLevel();
  void GoToLevelEditor();
  void GoToSettings();
  void GoToMultiplayer();
  void GoToStorytime();
  void GoToVoting();
  void ToggleMute();
  // Flips the mute setting, applies it to the music, relabels the button and saves it.
  void MuteSound();
  void SetMuteButtonText();
  void GoBackToMainMenuFromSettings();
  void CustomLevelPressed();
  void BurgerAppleSwitchPressed();
  void GoToExit();
  void QuitApplication();

 private:
  // The scene-changing actions: one transition per controller, and none while another scene
  // change is under way.
  bool SceneActionsClosed() const;
  void TransitionOnce(const std::string& scene);
  void PlayRatingsOpenSound();
  // One result icon in `bar` at `fraction` of its width.
  engine::GameObject* PlaceIcon(engine::RectTransform& bar, const std::string& name,
                                const engine::Asset<engine::Sprite>& sprite, float fraction);
  void SpawnDecoration(const engine::Template& decoration, float offsetX, float offsetY);
  engine::Camera* MainCamera();

  engine::Ref<engine::Camera> camMain_;
};

}  // namespace game
