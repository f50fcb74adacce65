#pragma once
// What a Tween changes and how it runs: built in one expression, then handed to Tween::To.
//
//   Tween::To(figure->transform(), 2.5f,
//             TweenConfig().Position(target).SetEaseType(EaseType::QuartInOut));
//
// A config is a plain value: the tween copies it, so one config may serve many tweens. Several
// properties may be combined on one tween; they share its timing and its easing.

#include <functional>
#include <variant>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Spline.h"

namespace engine {

// How an iteration follows the one before. A ping-pong iteration is one leg: two iterations go
// there and back.
enum class LoopType { RestartFromBeginning = 0, PingPong = 1 };
BM_ENUM(LoopType, RestartFromBeginning, PingPong)

// Which way an object moved along a path faces. Facing is a 2D turn about z that points the
// object's right axis (+x) along the path, or at the target; a sprite drawn facing right looks
// where it goes. NextPathNode follows the path's direction of travel, which on a smooth path
// leads to the next point (and back, on the way back of a ping-pong).
enum class LookAtType { None = 0, NextPathNode = 1, TargetTransform = 2 };
BM_ENUM(LookAtType, None, NextPathNode, TargetTransform)

class TweenConfig {
 public:
  // --- What changes. Transform properties act on the tween's target's Transform. ---

  // The world position, to `end`, or by `end` from where the object is when the tween begins.
  TweenConfig& Position(const Vector3& end, bool isRelative = false);
  // The world position along `path`; relative, the path's points are offsets from where the
  // object is when the tween begins. With LookAtType::TargetTransform the object faces
  // `lookTarget` while it lives; it is ignored otherwise.
  TweenConfig& PositionPath(Spline path, bool isRelative = false,
                            LookAtType lookAt = LookAtType::None, Transform* lookTarget = nullptr);
  // The local Euler angles (degrees), to `angles` or by them. Angles are blended as numbers, so
  // (0, 0, 720) relative turns twice.
  TweenConfig& LocalEulerAngles(const Vector3& angles, bool isRelative = false);
  // Any value, through a setter called with every new value. The setter must stay callable
  // while the tween runs; give the tween a target that dies with what the setter touches.
  TweenConfig& FloatValue(float from, float to, std::function<void(float)> setter);
  TweenConfig& ColorValue(const Color& from, const Color& to,
                          std::function<void(const Color&)> setter);

  // --- How it runs ---

  // Seconds before the first iteration begins; once, not before every loop.
  TweenConfig& SetDelay(float seconds);
  // -1 (or any negative number) runs forever; 0 counts as 1.
  TweenConfig& SetIterations(int iterations, LoopType loopType = LoopType::RestartFromBeginning);
  TweenConfig& SetEaseType(EaseType type);
  // Also sets the ease type to EaseType::AnimationCurve.
  TweenConfig& SetEaseCurve(AnimationCurve curve);
  // Real time instead of the game clock, for tweens that must run while the game is paused.
  TweenConfig& SetUseUnscaledTime(bool useUnscaledTime);

  float delay() const { return delay_; }
  int iterations() const { return iterations_; }
  LoopType loopType() const { return loopType_; }
  EaseType easeType() const { return easeType_; }
  const AnimationCurve& easeCurve() const { return easeCurve_; }
  bool useUnscaledTime() const { return useUnscaledTime_; }

  struct PositionProperty {
    Vector3 end;
    bool isRelative = false;
  };
  struct PathProperty {
    Spline path;
    bool isRelative = false;
    LookAtType lookAt = LookAtType::None;
    Ref<Transform> lookTarget;
  };
  struct EulerAnglesProperty {
    Vector3 angles;
    bool isRelative = false;
  };
  struct FloatProperty {
    float from = 0.0f;
    float to = 0.0f;
    std::function<void(float)> setter;
  };
  struct ColorProperty {
    Color from;
    Color to;
    std::function<void(const Color&)> setter;
  };
  using Property = std::variant<PositionProperty, PathProperty, EulerAnglesProperty, FloatProperty,
                                ColorProperty>;

  // In the order they were added, which is the order they are applied in.
  const std::vector<Property>& properties() const { return properties_; }

 private:
  std::vector<Property> properties_;
  float delay_ = 0.0f;
  int iterations_ = 1;
  LoopType loopType_ = LoopType::RestartFromBeginning;
  EaseType easeType_ = EaseType::Linear;
  AnimationCurve easeCurve_;
  bool useUnscaledTime_ = false;
};

}  // namespace engine
