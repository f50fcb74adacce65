/*
 * Moves a tween between its states and raises its closing callbacks; the public calls check the
 * state first and do nothing where they don't apply.
 */
#include "engine/tween/AbstractTween.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

AbstractTween::~AbstractTween() = default;

void AbstractTween::Play() {
  if (state_ == TweenState::Paused) {
    Resume();
    return;
  }
  if (state_ != TweenState::Idle || driver_ == Driver::Group) return;
  Runtime* runtime = Runtime::instance();
  // Without a Runtime the tween stays Idle, so a later Play can still start it.
  if (!runtime) return;
  state_ = TweenState::Running;
  playFrame_ = runtime->inFrame() ? Time::frameCount() : -1;
  runtime->GetSystem<TweenSystem>().Add(shared_from_this());
}

void AbstractTween::Pause() {
  if (state_ == TweenState::Running) state_ = TweenState::Paused;
}

void AbstractTween::Resume() {
  if (state_ == TweenState::Paused) state_ = TweenState::Running;
}

void AbstractTween::Stop() {
  if (isFinished()) return;
  // Set before OnStop, so a nested Stop returns at once.
  state_ = TweenState::Stopped;
  OnStop();
}

void AbstractTween::Complete() {
  if (isFinished()) return;
  // A handler may drop the last pointer to this tween.
  const std::shared_ptr<AbstractTween> keep = weak_from_this().lock();
  JumpToEnd();
  // A handler run by JumpToEnd may have stopped the tween; then no further callback follows.
  if (isFinished()) return;
  onUpdate.Invoke(*this);
  if (isFinished()) return;
  Finish();
}

void AbstractTween::Finish() {
  state_ = TweenState::Complete;
  onComplete.Invoke(*this);
}

}  // namespace engine
