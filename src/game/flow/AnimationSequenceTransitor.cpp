/*
 * Turns the end of a path animation into a curtain or a scene change. Start finds the completion
 * event through reflection and subscribes Transition, which forwards the curtain's events and then
 * picks one destination from the settings. While another scene change runs, Transition leaves the
 * work to a routine that calls it again afterwards.
 */
#include "game/flow/AnimationSequenceTransitor.h"

#include "engine/core/Log.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/SceneFileName.h"
#include "game/flow/TransitionManager.h"
#include "game/progress/LvlOrder.h"

namespace game {

using engine::Log;

void AnimationSequenceTransitor::SceneLoading::Reflect(engine::RecordBuilder<SceneLoading>& r) {
  r.Name("SceneLoading")
      .Field("LoadNextLevel", &SceneLoading::LoadNextLevel)
      .Field("comment", &SceneLoading::comment)
      .Field("SceneToLoad", &SceneLoading::SceneToLoad);
}

void AnimationSequenceTransitor::Reflect(engine::TypeBuilder<AnimationSequenceTransitor>& t) {
  t.Field("TransitionOnPathAnimatorFinish",
          &AnimationSequenceTransitor::TransitionOnPathAnimatorFinish)
      .Field("pathAnimator", &AnimationSequenceTransitor::pathAnimator)
      .Field("LoadSceneOnFinish", &AnimationSequenceTransitor::LoadSceneOnFinish)
      .Field("sceneLoading", &AnimationSequenceTransitor::sceneLoading)
      .Field("TransitionTime", &AnimationSequenceTransitor::TransitionTime)
      .Field("OnAwake", &AnimationSequenceTransitor::OnAwake)
      .Field("OnTransitionStart", &AnimationSequenceTransitor::OnTransitionStart)
      .Field("OnTransitionMiddle", &AnimationSequenceTransitor::OnTransitionMiddle)
      .Field("OnTransitionFinish", &AnimationSequenceTransitor::OnTransitionFinish)
      .Operation("Transition", &AnimationSequenceTransitor::Transition);
}

void AnimationSequenceTransitor::Awake() {
  OnAwake.Invoke();
}

void AnimationSequenceTransitor::Start() {
  if (!TransitionOnPathAnimatorFinish) return;
  if (!pathAnimator) {
    Log::Error("PathAnimator not configured for transitioner");
    return;
  }
  engine::Event<>* completion = PathAnimatorCompletion();
  if (!completion) {
    Log::Error("PathAnimator not configured for transitioner: " +
               pathAnimator->gameObject()->name() + " has no " + kPathAnimatorType);
    return;
  }
  completion->Add(this, &AnimationSequenceTransitor::Transition);
}

engine::Event<>* AnimationSequenceTransitor::PathAnimatorCompletion() const {
  for (const auto& component : pathAnimator->gameObject()->components()) {
    // The first component with that type name decides: if its field does not fit, the result is
    // null and later components are not tried.
    if (component->type().name != kPathAnimatorType) continue;
    const engine::FieldInfo* field = component->type().FindField(kCompletionEvent);
    // Only an event without arguments can be taken for what it is.
    if (!field || field->isProperty() || field->type != &engine::TypeOf<engine::Event<>>())
      return nullptr;
    // The cast is valid only because the field's type was compared just before. The event is part
    // of the component, so the pointer must not outlive it.
    return static_cast<engine::Event<>*>(field->address(component.get()));
  }
  return nullptr;
}

void AnimationSequenceTransitor::Transition() {
  if (LevelLoader::SceneChangeUnderWay()) {
    // Without this flag each further call during the wait would queue a transition of its own.
    if (!waiting_) {
      waiting_ = true;
      StartRoutine(TransitionOnceTheSceneIsFree());
    }
    return;
  }
  // Subscribed before the curtain is requested, so that a start event raised inside that request
  // is not missed.
  TransitionManager::OnTransitionStart->Add(this,
                                            &AnimationSequenceTransitor::ForwardTransitionStart);
  TransitionManager::OnTransitionMiddle->Add(this,
                                             &AnimationSequenceTransitor::ForwardTransitionMiddle);
  TransitionManager::OnTransitionFinish->Add(this,
                                             &AnimationSequenceTransitor::ForwardTransitionFinish);

  // With LoadNextLevel set but no loader present, the next branch runs and SceneToLoad decides.
  // The loader advances CurrentLevel itself, so this branch must not; TransitionTime has no effect
  // here.
  if (sceneLoading.LoadNextLevel && LoadSceneOnFinish && LevelLoader::it.get()) {
    Log::Info("Go to next level from animation sequence. cur level is " +
              std::to_string(LvlOrder::CurrentLevel.get()));
    LevelLoader::it->GoToNextLevel();
  } else if (LoadSceneOnFinish) {
    // The index moves although SceneToLoad names the scene: from 2 it becomes 3, and a later
    // GoToNextLevel continues with index 4.
    LvlOrder::CurrentLevel = LvlOrder::CurrentLevel.get() + 1;
    const std::string scene = WithoutSceneFileExtension(sceneLoading.SceneToLoad);
    if (TransitionTime > 0.0f)
      TransitionManager::TransitionToScene(scene, TransitionTime);
    else
      TransitionManager::TransitionToScene(scene);
  } else if (TransitionTime > 0.0f) {
    TransitionManager::Transition(TransitionTime);
  } else {
    TransitionManager::Transition();
  }
}

engine::Routine AnimationSequenceTransitor::TransitionOnceTheSceneIsFree() {
  while (LevelLoader::SceneChangeUnderWay()) co_await engine::NextFrame{};
  // Cleared before the call because Transition checks again and must be able to start a new wait.
  waiting_ = false;
  Transition();
}

}  // namespace game
