#pragma once
// Ends an intro or outro sequence: when the sequence's path animation completes (or an
// animation event calls Transition), it goes on to the next campaign level, to a scene of its
// own, or runs a curtain over the scene it is in. The curtain's three events are forwarded to
// its own, so a sequence can time its last effects against the curtain.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace game {

class AnimationSequenceTransitor : public engine::Component {
  BM_COMPONENT(AnimationSequenceTransitor, engine::Component)

 public:
  // The path animation's component type and its completion event, reached by name so that
  // level flow does not stand on the level dynamics library.
  static constexpr const char* kPathAnimatorType = "PathAnimator";
  static constexpr const char* kCompletionEvent = "OnComplete";

  // Where the sequence goes once it ends.
  struct SceneLoading {
    // Go on to the next entry of the campaign (the intro to the first level).
    bool LoadNextLevel = false;
    // A designer's note; has no effect.
    bool comment = false;
    // Another scene, by name; a scene-file suffix is dropped.
    std::string SceneToLoad;

    static void Reflect(engine::RecordBuilder<SceneLoading>& r);
  };

  bool TransitionOnPathAnimatorFinish = true;
  // The path animator that plays the sequence, or any component on its object.
  engine::Ref<engine::Component> pathAnimator;
  bool LoadSceneOnFinish = false;
  SceneLoading sceneLoading;
  // Seconds; 0 leaves the curtain at its default.
  float TransitionTime = 0.0f;
  engine::Event<> OnAwake;
  engine::Event<> OnTransitionStart;
  engine::Event<> OnTransitionMiddle;
  engine::Event<> OnTransitionFinish;

  // With LoadNextLevel and LoadSceneOnFinish and a level loader: the loader's next level. Else
  // with LoadSceneOnFinish: advances the campaign index and goes to SceneToLoad. Else: a curtain
  // over this scene. Each call adds one more forwarding of the curtain's events, which lasts as
  // long as this component. Called while a scene change is under way (the curtain that brought
  // the sequence still leaving, a skip pressed just then), it goes on once that change is over;
  // calls made meanwhile add nothing, and a scene change that ends this sequence ends the wait.
  void Transition();

  void Awake() override;
  void Start() override;

 private:
  void ForwardTransitionStart() { OnTransitionStart.Invoke(); }
  void ForwardTransitionMiddle() { OnTransitionMiddle.Invoke(); }
  void ForwardTransitionFinish() { OnTransitionFinish.Invoke(); }
  // The completion event of the path animator on pathAnimator's object, or null.
  engine::Event<>* PathAnimatorCompletion() const;
  engine::Routine TransitionOnceTheSceneIsFree();

  bool waiting_ = false;
};

}  // namespace game
