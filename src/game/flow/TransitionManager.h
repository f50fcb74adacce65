#pragma once
// The curtain of fat figures that covers every change of scene: the figures fly in from the
// left and cover the screen, the new scene loads behind them, the camera glides from where it
// was to the new scene's camera, and the figures fly off again. A curtain can also run without
// a scene change.
//
//   TransitionManager::TransitionToScene("lvl1", [] { /* the new scene is up, still covered */ });
//
// The figures are made once, when the manager wakes, and reused for every curtain, so a
// transition creates and destroys nothing. Lives for the whole run (the services template holds
// it); it must exist before the first transition is requested. One curtain runs at a time: a
// request made while one runs, from its start until its figures have left, is logged and
// dropped, because a second one would move the same figures and load a second scene behind the
// first. Callers that change their own state before asking (the campaign index, a menu's flag)
// ask IsTransitionRunning() first. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Statics.h"
#include "engine/core/Template.h"
#include "engine/render/Material.h"

namespace game {

class TransitionManager : public engine::Component {
  BM_COMPONENT(TransitionManager, engine::Component)

 public:
  // Each half of a scene transition lasts this long, whatever duration a caller passes: the
  // scene load and the camera glide are timed against it.
  static constexpr float kSceneHalfSeconds = 3.0f;
  // How long the camera glides to the new scene's camera.
  static constexpr float kCameraGlideSeconds = 3.0f;
  // Between the start of the glide and the loaded callback.
  static constexpr float kAfterGlideStartSeconds = 0.5f;

  // The figures, children of the manager, inactive while no curtain runs. Made when it wakes.
  std::vector<engine::Ref<engine::GameObject>> FatsoTransitors;
  int NumberOfFatsoTransitors = 300;
  // On handheld devices.
  int MobileNumberOfFatsoTransitors = 100;
  // A figure's uniform scale is drawn from 3 up to this.
  float RandomScaleRangeMax = 5.0f;
  // Each half of a curtain without a scene change when no duration is given; taken from
  // defaultTransitionTime when a manager wakes.
  static inline engine::Static<float> DefaultTransitionTime{1.0f};
  float defaultTransitionTime = 1.0f;
  // A ball-shaped fat-dude body with a renderer in its children. Its rigid body and circle
  // collider are removed from every figure, so the curtain takes no part in physics.
  engine::Template FatsoTemplate;
  // Given to each figure's renderer when set; the template's own material stays otherwise.
  engine::Asset<engine::Material> FatsoMaterial;
  // Kept for the scene files that set it; nothing reads it.
  std::string ScenesDirectory = "00_Scenes";

  // Raised when a curtain begins, when the screen is covered, and when the figures have left.
  static inline engine::Static<engine::Event<>> OnTransitionStart;
  static inline engine::Static<engine::Event<>> OnTransitionMiddle;
  static inline engine::Static<engine::Event<>> OnTransitionFinish;

  // The manager in use; a later one replaces an earlier one.
  static inline engine::Static<engine::Ref<TransitionManager>> it;

  // MobileNumberOfFatsoTransitors on handheld devices, NumberOfFatsoTransitors elsewhere.
  int numberOfFatsos() const;

  // A curtain over a change to the scene of that name, loaded asynchronously as the only scene.
  // `onLoaded` runs once the new scene is up and the others are gone, while the screen is still
  // covered. A scene that cannot be loaded is logged; `onLoaded` is not called and the curtain
  // leaves over the scene that was there. `duration` is accepted and ignored (see
  // kSceneHalfSeconds). All act on `it`; without a manager they log an error and do nothing.
  static void TransitionToScene(const std::string& sceneToLoad);
  static void TransitionToScene(const std::string& sceneToLoad, std::function<void()> onLoaded);
  static void TransitionToScene(const std::string& sceneToLoad, float duration);
  static void TransitionToScene(const std::string& sceneToLoad, float duration,
                                std::function<void()> onLoaded);
  // The same, except that when sceneToLoad cannot be loaded, fallbackScene comes up behind the
  // same curtain and onFallbackLoaded runs in place of onLoaded. Only when the fallback fails
  // too does the curtain leave over the scene that was there.
  static void TransitionToScene(const std::string& sceneToLoad, std::function<void()> onLoaded,
                                const std::string& fallbackScene,
                                std::function<void()> onFallbackLoaded);
  // A curtain without a scene change, each half lasting `duration` seconds
  // (DefaultTransitionTime when none is given).
  static void Transition();
  static void Transition(float duration);

  // Whether the manager in use runs a curtain, from its start event to its finish event.
  static bool IsTransitionRunning();

  // Makes the figures, before any other component's Start.
  void Awake() override;

 private:
  static TransitionManager* Current(const char* action);
  void CreateFatsos();
  void ParkFatsos();
  // Sizes the figures to the main camera's view, so that a tall or zoomed-out view is covered
  // as a 16:9 one is.
  void FitFatsosToView();
  // One half of a curtain: the figures fly in to cover the screen, or off it.
  void RunHalf(float duration, bool in, std::function<void()> onComplete);
  void RunSceneTransition(std::string sceneToLoad, std::function<void()> onLoaded,
                          std::string fallbackScene, std::function<void()> onFallbackLoaded);
  void RunTransition(float duration);
  engine::Routine LoadSceneBehindCurtain(std::string sceneToLoad, std::function<void()> onLoaded,
                                         std::string fallbackScene,
                                         std::function<void()> onFallbackLoaded);
  // Marks the curtain as running, or says why it cannot start.
  bool Begin(const std::string& what);
  void Finish();

  bool running_ = false;
  // Each figure's own drawn scale, before fitting it to the view.
  std::vector<float> fatsoScales_;
};

}  // namespace game
