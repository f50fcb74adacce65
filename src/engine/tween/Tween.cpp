/*
 * Runs one tween: time goes in through Tick, and eased property values come out through Apply.
 * Tick uses up the delay, begins iterations, carries leftover time across their boundaries, then
 * applies the values and raises onUpdate. BeginIteration reads the start values once, before the
 * first onBegin, and Apply blends from them by the progress that Ease returns. Handlers and
 * setters run in the middle of these steps and may end the tween or destroy its target, so the
 * state is checked again after such calls.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"

namespace engine {
namespace {

// A null object fails all three casts and gives nullptr, which is the normal case for a pure value
// tween.
Transform* TransformOf(Object* object) {
  if (auto* transform = dynamic_cast<Transform*>(object)) return transform;
  if (auto* component = dynamic_cast<Component*>(object)) return component->transform();
  if (auto* gameObject = dynamic_cast<GameObject*>(object)) return gameObject->transform();
  return nullptr;
}

// Names the kinds that do not need a Transform, so a kind added to the variant counts as a
// Transform property unless it is listed here.
bool ActsOnTransform(const TweenConfig::Property& property) {
  return !std::holds_alternative<TweenConfig::FloatProperty>(property) &&
         !std::holds_alternative<TweenConfig::ColorProperty>(property);
}

// A 2D turn about z that points the right axis along `direction`; a direction with nothing in
// the xy plane leaves the object as it is rather than snapping it to angle 0.
void Face(Transform& transform, const Vector3& direction) {
  if (std::abs(direction.x) < 1e-6f && std::abs(direction.y) < 1e-6f) return;
  // Direction (0, 1) gives 90 degrees. The x and y angles are passed as 0, so a tilt the object
  // had is not kept.
  transform.set_rotation(
      Quaternion::Euler(0.0f, 0.0f, Mathf::Atan2(direction.y, direction.x) * Mathf::Rad2Deg));
}

}  // namespace

std::shared_ptr<Tween> Tween::Make(Object* target, float duration, TweenConfig config) {
  // The constructor is private, which std::make_shared could not reach.
  return std::shared_ptr<Tween>(new Tween(target, duration, std::move(config)));
}

std::shared_ptr<Tween> Tween::To(Object* target, float duration, TweenConfig config) {
  std::shared_ptr<Tween> tween = Make(target, duration, std::move(config));
  tween->Play();
  return tween;
}

// The members are initialised in the order of their declaration. config_ has to stay ahead of
// delayLeft_, starts_ and ends_, which read it after the parameter has been moved from.
Tween::Tween(Object* target, float duration, TweenConfig config)
    : config_(std::move(config)),
      duration_(std::max(0.0f, duration)),
      target_(target),
      transform_(TransformOf(target)),
      hasTarget_(target != nullptr),
      delayLeft_(config_.delay()),
      starts_(config_.properties().size()),
      ends_(config_.properties().size()) {
  set_useUnscaledTime(config_.useUnscaledTime());
  // Reported once, here; CaptureStart and Apply then skip those properties silently, while value
  // setters on the same tween still run.
  if (!transform_ &&
      std::any_of(config_.properties().begin(), config_.properties().end(), ActsOnTransform)) {
    Log::Error(target ? "A tween of " + target->name() +
                            " changes a Transform, but its target has none; those changes are "
                            "dropped"
                      : std::string("A tween without a target cannot change a Transform; those "
                                    "changes are dropped"));
  }
}

// The delay is not counted: three iterations of 2 seconds give 6.
float Tween::totalDuration() const {
  if (isEndless()) return std::numeric_limits<float>::infinity();
  return duration_ * static_cast<float>(config_.iterations());
}

// Iteration 0 runs out, 1 runs back, 2 runs out again.
bool Tween::isReversed() const {
  return config_.loopType() == LoopType::PingPong && iteration_ % 2 == 1;
}

// An empty target_ alone does not tell a destroyed target from one that was never given;
// hasTarget_ does.
bool Tween::TargetGone() const {
  return hasTarget_ && !target_;
}

void Tween::Tick(double dt) {
  if (TargetGone()) {
    Stop();
    return;
  }
  if (delayLeft_ > 0.0) {
    // A tick that falls short of the delay by no more than the tolerance counts as reaching its
    // end. With 0.5 left, a tick of 0.7 passes 0.2 on to the move.
    if (dt + kTimeTolerance < delayLeft_) {
      delayLeft_ -= dt;
      return;
    }
    // What is left of the tick after the delay moves the tween, so a delay costs no frame.
    dt = std::max(0.0, dt - delayLeft_);
    delayLeft_ = 0.0;
  }
  if (!begun_) {
    BeginIteration();
    // An onBegin handler may have stopped the tween; the rest of the tick is then dropped.
    if (!isRunning()) return;
  }
  // Each pass finishes one iteration or uses up the tick. With a duration of 1 and elapsed_ at
  // 0.9, a tick of 0.3 spends 0.1 here and starts the next iteration with 0.2. A boundary crossed
  // this way applies no value of its own; only the position after the loop is shown.
  while (true) {
    const double remaining = duration_ - elapsed_;
    if (dt + kTimeTolerance < remaining) {
      elapsed_ += dt;
      totalElapsed_ += dt;
      break;
    }
    totalElapsed_ += remaining;
    elapsed_ = duration_;
    dt = std::max(0.0, dt - remaining);
    // The last iteration applies the exact end, then reports the update, then finishes. Either of
    // the first two may already have ended the tween, so it is not finished twice.
    if (!isEndless() && iteration_ + 1 >= config_.iterations()) {
      Apply();
      if (isFinished()) return;
      onUpdate.Invoke(*this);
      if (!isFinished()) Finish();
      return;
    }
    // The counters move on before onBegin is raised, so a handler sees the new iteration at time
    // 0.
    ++iteration_;
    elapsed_ = 0.0;
    begun_ = false;
    BeginIteration();
    if (!isRunning()) return;
    // Without a length every pass of the loop is another iteration: an endless one takes one
    // a tick instead of spinning here.
    if (duration_ <= 0.0f && isEndless()) break;
  }
  Apply();
  if (isRunning()) onUpdate.Invoke(*this);
}

// Moves the state to the end and applies it, without raising onUpdate or finishing by itself. An
// endless tween goes to the end of its current iteration, others to the end of the last one. Two
// ping-pong iterations therefore land back on the start. Iterations jumped over raise no onBegin.
void Tween::JumpToEnd() {
  if (TargetGone()) {
    Stop();
    return;
  }
  delayLeft_ = 0.0;
  if (!begun_) {
    BeginIteration();
    if (isFinished()) return;
  }
  if (isEndless()) {
    totalElapsed_ += duration_ - elapsed_;
  } else {
    iteration_ = config_.iterations() - 1;
    totalElapsed_ = totalDuration();
  }
  elapsed_ = duration_;
  Apply();
}

void Tween::BeginIteration() {
  // Start values are read once for all iterations, so a relative move by 2 from 5 runs from 5 to 7
  // every time instead of creeping further.
  if (!started_) {
    started_ = true;
    CaptureStart(transform_.get());
  }
  begun_ = true;
  onBegin.Invoke(*this);
}

void Tween::CaptureStart(Transform* transform) {
  const auto& properties = config_.properties();
  for (std::size_t i = 0; i < properties.size(); ++i) {
    if (!transform || !ActsOnTransform(properties[i])) continue;
    std::visit(
        [&](const auto& property) {
          using P = std::decay_t<decltype(property)>;
          if constexpr (std::is_same_v<P, TweenConfig::PositionProperty>) {
            starts_[i] = transform->position();
            ends_[i] = property.isRelative ? starts_[i] + property.end : property.end;
          } else if constexpr (std::is_same_v<P, TweenConfig::PathProperty>) {
            // An absolute path gets a zero offset, which lets Apply add starts_ in both cases. The
            // path carries its own end, so ends_ stays unused for it.
            starts_[i] = property.isRelative ? transform->position() : Vector3::zero;
          } else if constexpr (std::is_same_v<P, TweenConfig::EulerAnglesProperty>) {
            starts_[i] = transform->localEulerAngles();
            ends_[i] = property.isRelative ? starts_[i] + property.angles : property.angles;
          }
        },
        properties[i]);
  }
}

void Tween::Apply() {
  // A handler may have destroyed the target since the tick began.
  if (TargetGone()) {
    Stop();
    return;
  }
  const bool reversed = isReversed();
  // A ping-pong leg back is the leg out played backwards, easing included.
  const float legTime = static_cast<float>(reversed ? duration_ - elapsed_ : elapsed_);
  // On a leg back with QuadIn, a duration of 2 and elapsed_ at 0.5, legTime is 1.5 and progress
  // 0.75 squared, 0.5625. Without a duration Ease would return the end for both legs, so the
  // second call uses a duration of 1 and picks the end by direction.
  const float progress =
      duration_ > 0.0f
          ? Ease(config_.easeType(), legTime, 0.0f, 1.0f, duration_, config_.easeCurve())
          : Ease(config_.easeType(), reversed ? 0.0f : 1.0f, 0.0f, 1.0f, 1.0f, config_.easeCurve());
  Transform* transform = transform_.get();
  const auto& properties = config_.properties();
  for (std::size_t i = 0; i < properties.size(); ++i) {
    if (!transform && ActsOnTransform(properties[i])) continue;
    std::visit(
        [&](const auto& property) {
          using P = std::decay_t<decltype(property)>;
          if constexpr (std::is_same_v<P, TweenConfig::PositionProperty>) {
            // Progress leaves [0, 1] with Back and Elastic, so a clamping blend would cut the
            // overshoot off.
            transform->set_position(Vector3::LerpUnclamped(starts_[i], ends_[i], progress));
          } else if constexpr (std::is_same_v<P, TweenConfig::PathProperty>) {
            const Vector3 position = starts_[i] + property.path.PointAt(progress);
            transform->set_position(position);
            if (property.lookAt == LookAtType::NextPathNode) {
              const Vector3 ahead = property.path.DirectionAt(progress);
              // DirectionAt points towards the last point of the path, so the leg back needs the
              // opposite.
              Face(*transform, reversed ? -ahead : ahead);
            } else if (property.lookAt == LookAtType::TargetTransform) {
              // Once the look target is gone the object keeps its last rotation and goes on along
              // the path.
              if (Transform* target = property.lookTarget.get())
                Face(*transform, target->position() - position);
            }
          } else if constexpr (std::is_same_v<P, TweenConfig::EulerAnglesProperty>) {
            transform->set_localEulerAngles(Vector3::LerpUnclamped(starts_[i], ends_[i], progress));
          } else if constexpr (std::is_same_v<P, TweenConfig::FloatProperty>) {
            if (property.setter)
              property.setter(property.from + (property.to - property.from) * progress);
          } else {
            if (property.setter)
              property.setter(Color::LerpUnclamped(property.from, property.to, progress));
          }
        },
        properties[i]);
  }
}

}  // namespace engine
