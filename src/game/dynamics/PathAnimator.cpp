/*
 * Turns a list of points into a spline and plays a tween along it, which reports back through
 * three handlers. A start may first wait for other animators: each unfinished one gets a listener
 * on its OnComplete, and the last to report starts the tween. While it runs, each update hands the
 * new position to a kinematic body if there is one, then fires the next due toggle and the next
 * due rotation. Completion sets IsFinished and raises OnComplete, which in turn releases the
 * animators waiting for this one.
 */
#include "game/dynamics/PathAnimator.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenConfig.h"

namespace game {

using engine::AbstractTween;
using engine::Tween;
using engine::TweenConfig;

void Rotation::Reflect(engine::RecordBuilder<Rotation>& r) {
  r.Name("Rotation")
      .Field("Duration", &Rotation::Duration)
      .Field("RelativePositionOnPath", &Rotation::RelativePositionOnPath)
      .Field("EulerAngles", &Rotation::EulerAngles);
}

void ToggleObject::Reflect(engine::RecordBuilder<ToggleObject>& r) {
  r.Name("ToggleObject")
      .Field("InitialState", &ToggleObject::InitialState)
      .Field("RelativePositionOnPath", &ToggleObject::RelativePositionOnPath)
      .Field("TargetObject", &ToggleObject::TargetObject);
}

void PathAnimator::Reflect(engine::TypeBuilder<PathAnimator>& t) {
  t.Field("IsFinished", &PathAnimator::IsFinished)
      .Field("Speed", &PathAnimator::Speed)
      .Field("Delay", &PathAnimator::Delay)
      .Field("PlayOnStart", &PathAnimator::PlayOnStart)
      .Field("Easing", &PathAnimator::Easing)
      .Field("LookAtType", &PathAnimator::LookAtType)
      .Field("LookAtTarget", &PathAnimator::LookAtTarget)
      .Field("CustomEasingCurve", &PathAnimator::CustomEasingCurve)
      .Field("IsRelativeTween", &PathAnimator::IsRelativeTween)
      .Field("IsLoop", &PathAnimator::IsLoop)
      .Field("LoopType", &PathAnimator::LoopType)
      .Field("Iterations", &PathAnimator::Iterations)
      .Field("DependentOnFinish", &PathAnimator::DependentOnFinish)
      .Field("Positions", &PathAnimator::Positions)
      .Field("Rotations", &PathAnimator::Rotations)
      .Field("ObjectToggleActive", &PathAnimator::ObjectToggleActive)
      .Field("OnComplete", &PathAnimator::OnComplete)
      .Field("playTween", &PathAnimator::playTween)
      .Field("startingPosition", &PathAnimator::startingPosition)
      .Field("currentRotationIndex", &PathAnimator::currentRotationIndex)
      .Field("currentToggleObjectIndex", &PathAnimator::currentToggleObjectIndex)
      .Field("dependentTweensFinished", &PathAnimator::dependentTweensFinished)
      .Operation("StartTweenWaitForDependencies", &PathAnimator::StartTweenWaitForDependencies)
      .Operation("StartTween", &PathAnimator::StartTween);
}

void PathAnimator::Start() {
  if (PlayOnStart) StartTweenWaitForDependencies();
}

// Listeners on other animators and the running tween both call back into this object, so both are
// cut off here.
void PathAnimator::OnDestroy() {
  Unsubscribe();
  if (tween) tween->Stop();
}

void PathAnimator::StartTweenWaitForDependencies() {
  // A second call waits afresh rather than counting old completions twice.
  Unsubscribe();
  if (DependentOnFinish.empty()) {
    StartTween();
    return;
  }

  dependentTweensFinished = 0;
  // Missing and finished entries are counted at once, the rest through a listener. With three
  // entries, one missing and one finished, the count is 2 after the loop, and the third entry's
  // completion brings it to 3 and starts the path.
  for (const engine::Ref<PathAnimator>& dependency : DependentOnFinish) {
    if (!dependency) {
      engine::Log::Warning("PathAnimator " + gameObject()->name() +
                           " depends on a missing path animator; it counts as finished");
      ++dependentTweensFinished;
      continue;
    }
    if (dependency->IsFinished) {
      ++dependentTweensFinished;
      continue;
    }
    // The listener finds its entry by index, so entries must keep their places while any are
    // awaited: a finished one is blanked in DependencyFinished, not erased.
    const std::size_t index = subscriptions_.size();
    // Owned by this object, so that a dependency outliving it never calls it.
    const engine::ListenerToken token =
        dependency->OnComplete.Add([this, index] { DependencyFinished(index); }, this);
    subscriptions_.push_back({dependency, token});
  }

  if (dependentTweensFinished == static_cast<int>(DependentOnFinish.size())) StartTween();
}

void PathAnimator::DependencyFinished(std::size_t subscription) {
  // Each dependency counts once: one that is started again and completes a second time must not
  // stand in for another that has not finished yet.
  Subscription& s = subscriptions_[subscription];
  if (s.dependency) s.dependency->OnComplete.Remove(s.token);
  s.dependency = nullptr;

  ++dependentTweensFinished;
  if (dependentTweensFinished == static_cast<int>(DependentOnFinish.size())) {
    // This ends the life of the entry that s refers to, so s must not be used from here on.
    subscriptions_.clear();
    StartTween();
  }
}

void PathAnimator::Unsubscribe() {
  for (const Subscription& s : subscriptions_)
    if (s.dependency) s.dependency->OnComplete.Remove(s.token);
  subscriptions_.clear();
}

void PathAnimator::StartTween() {
  if (!engine::Application::isPlaying()) return;
  // Written as a negation so that a NaN speed is refused along with zero and negative ones.
  if (!(Speed > 0.0f)) {
    engine::Log::Error("PathAnimator " + gameObject()->name() + " has Speed " +
                       std::to_string(Speed) + "; the path needs a positive speed");
    return;
  }
  // Two tweens on one object would fight over its position.
  if (tween) tween->Stop();

  // Built anew on every start, so changes made to Positions since the last run take effect here.
  spline = engine::Spline(Positions);

  TweenConfig config;
  config.SetDelay(Delay);
  if (Easing == engine::EaseType::AnimationCurve)
    config.SetEaseCurve(CustomEasingCurve);
  else
    config.SetEaseType(Easing);
  // Iterations and LoopType count only with IsLoop; otherwise the path is run once. A LoopType
  // other than kLoopPingPong restarts from the beginning.
  if (IsLoop)
    config.SetIterations(Iterations, LoopType == kLoopPingPong
                                         ? engine::LoopType::PingPong
                                         : engine::LoopType::RestartFromBeginning);
  else
    config.SetIterations(1, engine::LoopType::RestartFromBeginning);

  // The initial states are applied at once, before the tween's Delay has run.
  for (const ToggleObject& toggle : ObjectToggleActive)
    if (toggle.TargetObject) toggle.TargetObject->SetActive(toggle.InitialState);

  engine::LookAtType lookAt = engine::LookAtType::None;
  engine::Transform* lookTarget = nullptr;
  if (LookAtType == kLookAtNextPoint) {
    lookAt = engine::LookAtType::NextPathNode;
  } else if (LookAtType == kLookAtTarget) {
    lookAt = engine::LookAtType::TargetTransform;
    if (LookAtTarget) lookTarget = LookAtTarget->transform();
  }
  config.PositionPath(spline, IsRelativeTween, lookAt, lookTarget);

  // The duration comes from the length of the curve: 12 units at Speed 3 take 4 seconds. Easing
  // then spreads the speed unevenly within that time, so Speed is the average.
  std::shared_ptr<Tween> next = Tween::Make(transform(), spline.length() / Speed, config);
  next->onUpdate.Add(this, &PathAnimator::HandleOnUpdate);
  next->onBegin.Add(this, &PathAnimator::HandleOnBegin);
  next->onComplete.Add(this, &PathAnimator::HandleOnComplete);
  // Stored before Play, because HandleOnComplete accepts only the tween held here.
  tween = next;
  tween->Play();
}

// Runs at the start of each iteration, so a looping path turns the object again on every pass.
void PathAnimator::HandleOnBegin(AbstractTween&) {
  currentRotationIndex = 0;
  startingPosition = transform()->position();
  startingMatrix = transform()->localToWorldMatrix();
}

void PathAnimator::SendBodyAlongPath() {
  engine::Rigidbody2D* body = GetComponent<engine::Rigidbody2D>();
  // Without a live, simulated kinematic body the transform simply stays where the tween put it.
  if (!body || !body->isKinematic() || !body->body() || !body->enabled() || !body->simulated())
    return;
  // The tween has put the transform where the path is now; the body follows it through the next
  // physics step instead, at the speed that takes it there. A body put in place would slide out
  // from under what rests on it and shove what it meets without a speed of its own.
  engine::Transform* t = transform();
  const engine::Vector3 onPath = t->position();
  const engine::Vector2 at = body->position();
  // Only x and y wait for the physics step; z has no part in 2D physics and is applied now. With
  // the body at x 2 and the path at x 2.1, the transform goes back to 2 and the body is asked to
  // reach 2.1.
  t->set_position({at.x, at.y, onPath.z});
  body->MovePosition({onPath.x, onPath.y});
}

// At most one toggle and one rotation fire per update, in list order, so the lists should be
// sorted by RelativePositionOnPath: an entry waits for those before it. With rotations at 0.2 and
// 0.5 and a jump straight to 0.6, the first starts now and the second on the next update.
void PathAnimator::HandleOnUpdate(AbstractTween& running) {
  SendBodyAlongPath();
  // The progress of the iteration under way: the rotations start over at every begin, so they
  // are timed along each pass of the path, not along the whole run.
  const float p = engine::Ease(Easing, running.elapsedTime(), 0.0f, 1.0f, running.duration(),
                               CustomEasingCurve);

  if (currentToggleObjectIndex < static_cast<int>(ObjectToggleActive.size()) &&
      p >= ObjectToggleActive[currentToggleObjectIndex].RelativePositionOnPath) {
    const ToggleObject& toggle = ObjectToggleActive[currentToggleObjectIndex];
    // The flip starts from the object's state at this moment, so if something else has switched it
    // since the start, the result differs from the opposite of InitialState.
    if (toggle.TargetObject) toggle.TargetObject->SetActive(!toggle.TargetObject->activeSelf());
    ++currentToggleObjectIndex;
  }

  if (currentRotationIndex < static_cast<int>(Rotations.size()) &&
      p >= Rotations[currentRotationIndex].RelativePositionOnPath) {
    const Rotation& rotation = Rotations[currentRotationIndex];
    // The turn is a tween of its own and is not kept in `tween`, so stopping or restarting the
    // path does not stop it through that member.
    Tween::To(transform(), rotation.Duration,
              TweenConfig().LocalEulerAngles(rotation.EulerAngles, true));
    ++currentRotationIndex;
  }
}

void PathAnimator::HandleOnComplete(AbstractTween& completed) {
  // A completion from a tween that has since been replaced must not finish the current path.
  if (&completed != tween.get()) return;
  // Set before the event goes out, so a listener that starts an animator depending on this one
  // finds it finished.
  IsFinished = true;
  OnComplete.Invoke();
}

}  // namespace game
