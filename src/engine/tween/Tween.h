#pragma once
// A tween: properties of one target (its Transform's position, a path, its Euler angles, or any
// value through a setter) moved from a start to an end over a duration, with easing, a delay and
// iterations. See TweenConfig for what it can change and AbstractTween for its life.
//
//   std::shared_ptr<Tween> tween = Tween::To(transform(), spline.length() / Speed,
//       TweenConfig().PositionPath(spline).SetDelay(Delay).SetEaseType(EaseType::SineInOut));
//   tween->onComplete.Add(this, &PathAnimator::HandleComplete);
//
// The target is held as a Ref: once it is destroyed, the tween stops at its next tick without
// onComplete and without touching it. A tween without a target (nullptr, for a value tween) runs
// until it ends. Start values (the position of a relative move, the angles of a relative turn)
// are read when the first iteration begins, after the delay, not when the tween is made.

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/AbstractTween.h"
#include "engine/tween/TweenConfig.h"

namespace engine {

class Tween final : public AbstractTween {
 public:
  // A tween of `target` (a Transform, a GameObject or a component: transform properties act on
  // its Transform), made and playing. Transform properties on a target without one are dropped
  // with an error line.
  static std::shared_ptr<Tween> To(Object* target, float duration, TweenConfig config);
  // The same, idle: for a TweenGroup, or to Play later.
  static std::shared_ptr<Tween> Make(Object* target, float duration, TweenConfig config);

  float duration() const override { return duration_; }
  float totalDuration() const override;
  float delay() const override { return config_.delay(); }
  const TweenConfig& config() const { return config_; }
  // The iteration under way, from 0.
  int iteration() const { return iteration_; }
  // True while an odd ping-pong iteration runs back towards the start.
  bool isReversed() const;

 private:
  Tween(Object* target, float duration, TweenConfig config);

  void Tick(double dt) override;
  void JumpToEnd() override;

  bool TargetGone() const;
  void BeginIteration();
  void CaptureStart(Transform* transform);
  void Apply();
  bool isEndless() const { return config_.iterations() < 0; }

  TweenConfig config_;
  float duration_;
  Ref<Object> target_;
  Ref<Transform> transform_;
  bool hasTarget_ = false;

  double delayLeft_ = 0.0;
  int iteration_ = 0;
  bool begun_ = false;    // the current iteration has raised onBegin
  bool started_ = false;  // start values have been read

  // Per property, in config order: where it started and where it ends.
  std::vector<Vector3> starts_;
  std::vector<Vector3> ends_;
};

}  // namespace engine
