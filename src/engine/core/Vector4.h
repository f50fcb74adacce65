/*
 * Four floats passed around by value, with component-wise arithmetic and conversions to and from
 * the 2D and 3D vectors. Lengths rest on sqrMagnitude(): magnitude() takes its root, and
 * normalized() and Distance() build on that. Compound assignments reuse the binary operators and
 * Lerp() reuses LerpUnclamped(), so a change to the base form carries over to them. Text output
 * runs from ToString() through the fmt formatter near the end.
 */
#pragma once

#include <cassert>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/Mathf.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

// A 4D vector: homogeneous coordinates, matrix rows and columns, shader parameters.
struct Vector4 {
  // Constructors that take fewer than four values leave the rest at these defaults, so the w = 0
  // of a converted Vector3 comes from here.
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Implicit, with w = 0: a direction, not a point.
  constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}  // NOLINT
  // Implicit, with z = w = 0.
  constexpr Vector4(const Vector2& v) : x(v.x), y(v.y) {}  // NOLINT
  // Implicit; drops w without dividing by it.
  constexpr operator Vector3() const { return {x, y, z}; }  // NOLINT
  // Implicit; drops z and w.
  constexpr operator Vector2() const { return {x, y}; }  // NOLINT

  // Only declared here, because the struct is still incomplete at this point; the constexpr
  // definitions follow the closing brace.
  static const Vector4 zero;
  static const Vector4 one;
  static const Vector4 positiveInfinity;
  static const Vector4 negativeInfinity;

  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // The squares are summed as floats, so a component beyond about 1.8e19 makes the result infinite
  // even though the component itself is finite.
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  // Unit vector in the same direction; zero when the magnitude is 1e-5 or less.
  Vector4 normalized() const {
    const float mag = magnitude();
    // (3, 0, 4, 0) has magnitude 5 and gives (0.6, 0, 0.8, 0). A NaN component makes the
    // comparison false, so that case ends in the zero vector too.
    return mag > 1e-5f ? Vector4{x / mag, y / mag, z / mag, w / mag} : Vector4{};
  }
  // Same rule as normalized().
  void Normalize() { *this = normalized(); }
  constexpr void Set(float newX, float newY, float newZ, float newW) {
    x = newX;
    y = newY;
    z = newZ;
    w = newW;
  }
  // index must be 0, 1, 2 or 3 (asserted).
  constexpr float& operator[](int index) {
    // With NDEBUG defined the assert vanishes, and an index other than 0, 1 or 2 then selects w.
    assert(index >= 0 && index < 4);
    return index == 0 ? x : (index == 1 ? y : (index == 2 ? z : w));
  }
  constexpr float operator[](int index) const {
    assert(index >= 0 && index < 4);
    return index == 0 ? x : (index == 1 ? y : (index == 2 ? z : w));
  }
  // Two decimals, "(1.00, 2.00, 3.00, 4.00)".
  std::string ToString() const;

  static constexpr float Dot(const Vector4& a, const Vector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  static float Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }
  // t is clamped to [0, 1].
  static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  // A t outside [0, 1] extrapolates: from 2 to 6 with t = 1.5 a component becomes 8.
  static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
            a.w + (b.w - a.w) * t};
  }
  // Never overshoots target; a negative maxDistanceDelta moves away from it.
  static Vector4 MoveTowards(const Vector4& current, const Vector4& target,
                             float maxDistanceDelta) {
    const Vector4 delta = target - current;
    const float sqrDist = delta.sqrMagnitude();
    // The zero test comes first because there is no direction to move in and the division below
    // would be by zero. The sign test is needed since squaring hides it: a delta of -5 would
    // otherwise pass as a reach of 5 and snap to the target.
    if (sqrDist == 0.0f ||
        (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) {
      return target;
    }
    // The factor is the step divided by the distance. From the origin to (3, 4, 0, 0) with a step
    // of 2 it is 2 / 5 = 0.4, giving (1.2, 1.6, 0, 0); a step of -2 gives (-1.2, -1.6, 0, 0).
    return current + delta * (maxDistanceDelta / std::sqrt(sqrDist));
  }
  static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
  }
  static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
  }
  static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
  }
  // onNormal need not be unit length; a zero onNormal gives zero.
  static constexpr Vector4 Project(const Vector4& a, const Vector4& onNormal) {
    const float sqrMag = Dot(onNormal, onNormal);
    if (sqrMag < Mathf::Epsilon) return {};
    // Dividing by the squared length is what lets onNormal have another length than 1. For a = (2,
    // 3, 0, 0) and onNormal = (4, 0, 0, 0) the factor is 8 / 16 = 0.5 and the result (2, 0, 0, 0).
    return onNormal * (Dot(a, onNormal) / sqrMag);
  }

  friend constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
  }
  friend constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
  }
  friend constexpr Vector4 operator-(const Vector4& v) { return {-v.x, -v.y, -v.z, -v.w}; }
  friend constexpr Vector4 operator*(const Vector4& v, float d) {
    return {v.x * d, v.y * d, v.z * d, v.w * d};
  }
  friend constexpr Vector4 operator*(float d, const Vector4& v) { return v * d; }
  friend constexpr Vector4 operator/(const Vector4& v, float d) {
    return {v.x / d, v.y / d, v.z / d, v.w / d};
  }
  // The full sum exists before the assignment starts, so v += v reads unmodified components.
  constexpr Vector4& operator+=(const Vector4& v) { return *this = *this + v; }
  constexpr Vector4& operator-=(const Vector4& v) { return *this = *this - v; }
  constexpr Vector4& operator*=(float d) { return *this = *this * d; }
  constexpr Vector4& operator/=(float d) { return *this = *this / d; }
  // Exact comparison; compare computed results with Approximately(a, b, eps).
  friend constexpr bool operator==(const Vector4&, const Vector4&) = default;
};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 Vector4::positiveInfinity{Mathf::Infinity, Mathf::Infinity,
                                                   Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector4 Vector4::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity};

// True when every component differs by at most eps.
inline bool Approximately(const Vector4& a, const Vector4& b, float eps = 1e-5f) {
  // The bound is absolute, not relative to the size of the values. Equal infinities subtract to
  // NaN and so compare false here, although operator== calls them equal.
  return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps && std::abs(a.z - b.z) <= eps &&
         std::abs(a.w - b.w) <= eps;
}

}  // namespace engine

template <>
struct fmt::formatter<engine::Vector4> {
  // Consumes no format spec, so only a plain {} is accepted; fmt rejects something like {:.3f}.
  constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
  template <typename FormatContext>
  auto format(const engine::Vector4& v, FormatContext& ctx) const {
    return fmt::format_to(ctx.out(), "({:.2f}, {:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z, v.w);
  }
};

// Has to come after the formatter, since the specialization must be declared before fmt::format
// first uses it.
inline std::string engine::Vector4::ToString() const {
  return fmt::format("{}", *this);
}
