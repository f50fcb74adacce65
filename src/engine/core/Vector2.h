#pragma once

#include <cassert>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/Mathf.h"

namespace engine {

// A 2D vector or point. Operators are hidden friends so that the implicit conversions to and
// from Vector3 never pick a Vector2 operator for two Vector3 operands.
struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static const Vector2 zero;
  static const Vector2 one;
  static const Vector2 up;
  static const Vector2 down;
  static const Vector2 left;
  static const Vector2 right;
  static const Vector2 positiveInfinity;
  static const Vector2 negativeInfinity;

  float magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  // Unit vector in the same direction; zero when the magnitude is 1e-5 or less.
  Vector2 normalized() const {
    const float mag = magnitude();
    return mag > 1e-5f ? Vector2{x / mag, y / mag} : Vector2{};
  }
  // Same rule as normalized().
  void Normalize() { *this = normalized(); }
  constexpr void Set(float newX, float newY) {
    x = newX;
    y = newY;
  }
  // index must be 0 or 1 (asserted).
  constexpr float& operator[](int index) {
    assert(index >= 0 && index < 2);
    return index == 0 ? x : y;
  }
  constexpr float operator[](int index) const {
    assert(index >= 0 && index < 2);
    return index == 0 ? x : y;
  }
  // Two decimals, "(1.00, 2.00)".
  std::string ToString() const;

  static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  static float Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
  // t is clamped to [0, 1].
  static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  // Never overshoots target; a negative maxDistanceDelta moves away from it.
  static Vector2 MoveTowards(const Vector2& current, const Vector2& target,
                             float maxDistanceDelta) {
    const Vector2 delta = target - current;
    const float sqrDist = delta.sqrMagnitude();
    if (sqrDist == 0.0f ||
        (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) {
      return target;
    }
    return current + delta * (maxDistanceDelta / std::sqrt(sqrDist));
  }
  static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) {
    return {a.x * b.x, a.y * b.y};
  }
  // Shortens vector to maxLength if longer; never lengthens it.
  static Vector2 ClampMagnitude(const Vector2& vector, float maxLength) {
    const float sqrMag = vector.sqrMagnitude();
    if (sqrMag <= maxLength * maxLength) return vector;
    return vector * (maxLength / std::sqrt(sqrMag));
  }
  // Unsigned angle in degrees, [0, 180]; 0 when either vector is zero. Accurate for tiny angles.
  static float Angle(const Vector2& from, const Vector2& to) {
    return std::atan2(std::abs(Cross(from, to)), Dot(from, to)) * Mathf::Rad2Deg;
  }
  // Degrees in [-180, 180], positive when the shortest turn from `from` to `to` is
  // counter-clockwise; exactly opposite vectors give +180.
  static float SignedAngle(const Vector2& from, const Vector2& to) {
    const float cross = Cross(from, to);
    return Angle(from, to) * (cross >= 0.0f ? 1.0f : -1.0f);
  }
  static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
  }
  static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
  }
  // Mirrors inDirection about the line with normal inNormal, which must be unit length.
  static constexpr Vector2 Reflect(const Vector2& inDirection, const Vector2& inNormal) {
    return inDirection - inNormal * (2.0f * Dot(inNormal, inDirection));
  }
  // Rotated 90 degrees counter-clockwise: (x, y) -> (-y, x).
  static constexpr Vector2 Perpendicular(const Vector2& inDirection) {
    return {-inDirection.y, inDirection.x};
  }

  friend constexpr Vector2 operator+(const Vector2& a, const Vector2& b) {
    return {a.x + b.x, a.y + b.y};
  }
  friend constexpr Vector2 operator-(const Vector2& a, const Vector2& b) {
    return {a.x - b.x, a.y - b.y};
  }
  friend constexpr Vector2 operator-(const Vector2& v) { return {-v.x, -v.y}; }
  // Component-wise, like Scale.
  friend constexpr Vector2 operator*(const Vector2& a, const Vector2& b) { return Scale(a, b); }
  // Component-wise.
  friend constexpr Vector2 operator/(const Vector2& a, const Vector2& b) {
    return {a.x / b.x, a.y / b.y};
  }
  friend constexpr Vector2 operator*(const Vector2& v, float d) { return {v.x * d, v.y * d}; }
  friend constexpr Vector2 operator*(float d, const Vector2& v) { return {v.x * d, v.y * d}; }
  friend constexpr Vector2 operator/(const Vector2& v, float d) { return {v.x / d, v.y / d}; }
  constexpr Vector2& operator+=(const Vector2& v) { return *this = *this + v; }
  constexpr Vector2& operator-=(const Vector2& v) { return *this = *this - v; }
  constexpr Vector2& operator*=(const Vector2& v) { return *this = *this * v; }
  constexpr Vector2& operator/=(const Vector2& v) { return *this = *this / v; }
  constexpr Vector2& operator*=(float d) { return *this = *this * d; }
  constexpr Vector2& operator/=(float d) { return *this = *this / d; }
  // Exact comparison; compare computed results with Approximately(a, b, eps).
  friend constexpr bool operator==(const Vector2&, const Vector2&) = default;

 private:
  static constexpr float Cross(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }
};

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};
inline constexpr Vector2 Vector2::positiveInfinity{Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector2 Vector2::negativeInfinity{Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity};

// True when every component differs by at most eps.
inline bool Approximately(const Vector2& a, const Vector2& b, float eps = 1e-5f) {
  return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps;
}

}  // namespace engine

template <>
struct fmt::formatter<engine::Vector2> {
  constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
  template <typename FormatContext>
  auto format(const engine::Vector2& v, FormatContext& ctx) const {
    return fmt::format_to(ctx.out(), "({:.2f}, {:.2f})", v.x, v.y);
  }
};

inline std::string engine::Vector2::ToString() const {
  return fmt::format("{}", *this);
}
