/*
 * Collects what a tween changes and how it runs, through setters that return the config itself so
 * calls can be chained. Property calls append, so repeating one adds a second entry, while the Set
 * calls overwrite. Counts and delays are brought into range here, and Tween relies on that.
 */
#include "engine/tween/TweenConfig.h"

#include <algorithm>

namespace engine {

TweenConfig& TweenConfig::Position(const Vector3& end, bool isRelative) {
  properties_.emplace_back(PositionProperty{end, isRelative});
  return *this;
}

TweenConfig& TweenConfig::PositionPath(Spline path, bool isRelative, LookAtType lookAt,
                                       Transform* lookTarget) {
  // The look target goes into a Ref, so the config does not keep a bare pointer.
  properties_.emplace_back(PathProperty{std::move(path), isRelative, lookAt, lookTarget});
  return *this;
}

TweenConfig& TweenConfig::LocalEulerAngles(const Vector3& angles, bool isRelative) {
  properties_.emplace_back(EulerAnglesProperty{angles, isRelative});
  return *this;
}

TweenConfig& TweenConfig::FloatValue(float from, float to, std::function<void(float)> setter) {
  properties_.emplace_back(FloatProperty{from, to, std::move(setter)});
  return *this;
}

TweenConfig& TweenConfig::ColorValue(const Color& from, const Color& to,
                                     std::function<void(const Color&)> setter) {
  properties_.emplace_back(ColorProperty{from, to, std::move(setter)});
  return *this;
}

TweenConfig& TweenConfig::SetDelay(float seconds) {
  delay_ = std::max(0.0f, seconds);
  return *this;
}

TweenConfig& TweenConfig::SetIterations(int iterations, LoopType loopType) {
  // Endless is stored as -1, and anything else is at least 1, so the index of a last iteration is
  // never negative.
  iterations_ = iterations < 0 ? -1 : std::max(1, iterations);
  loopType_ = loopType;
  return *this;
}

TweenConfig& TweenConfig::SetEaseType(EaseType type) {
  // A curve set earlier stays stored but is no longer used, unless the type is AnimationCurve.
  easeType_ = type;
  return *this;
}

TweenConfig& TweenConfig::SetEaseCurve(AnimationCurve curve) {
  easeCurve_ = std::move(curve);
  easeType_ = EaseType::AnimationCurve;
  return *this;
}

TweenConfig& TweenConfig::SetUseUnscaledTime(bool useUnscaledTime) {
  useUnscaledTime_ = useUnscaledTime;
  return *this;
}

}  // namespace engine
