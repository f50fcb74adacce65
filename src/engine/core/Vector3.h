#pragma once

#include <cassert>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/Mathf.h"
#include "engine/core/Vector2.h"

namespace engine {

// A 3D vector or point in the engine's left-handed space: x right, y up, z forward.
// Operators are hidden friends so the implicit conversions cannot mix Vector2 and Vector3
// arithmetic silently; such a mix fails to compile as ambiguous.
struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(float x_, float y_) : x(x_), y(y_) {}
  // Implicit, with z = 0, like the reference engine.
  constexpr Vector3(const Vector2& v) : x(v.x), y(v.y) {}  // NOLINT(google-explicit-constructor)
  // Implicit; drops z.
  constexpr operator Vector2() const { return {x, y}; }  // NOLINT(google-explicit-constructor)

  static const Vector3 zero;
  static const Vector3 one;
  static const Vector3 up;
  static const Vector3 down;
  static const Vector3 left;
  static const Vector3 right;
  static const Vector3 forward;
  static const Vector3 back;
  static const Vector3 positiveInfinity;
  static const Vector3 negativeInfinity;

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  // Unit vector in the same direction; zero when the magnitude is 1e-5 or less.
  Vector3 normalized() const {
    const float mag = magnitude();
    return mag > 1e-5f ? Vector3{x / mag, y / mag, z / mag} : Vector3{};
  }
  // Same rule as normalized().
  void Normalize() { *this = normalized(); }
  constexpr void Set(float newX, float newY, float newZ) {
    x = newX;
    y = newY;
    z = newZ;
  }
  // index must be 0, 1 or 2 (asserted).
  constexpr float& operator[](int index) {
    assert(index >= 0 && index < 3);
    return index == 0 ? x : (index == 1 ? y : z);
  }
  constexpr float operator[](int index) const {
    assert(index >= 0 && index < 3);
    return index == 0 ? x : (index == 1 ? y : z);
  }
  // Two decimals, "(1.00, 2.00, 3.00)".
  std::string ToString() const;

  static constexpr float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
  }
  // Uses the usual formula; in the left-handed space Cross(right, up) == forward.
  static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
  // t is clamped to [0, 1].
  static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  // Never overshoots target; a negative maxDistanceDelta moves away from it.
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target,
                             float maxDistanceDelta) {
    const Vector3 delta = target - current;
    const float sqrDist = delta.sqrMagnitude();
    if (sqrDist == 0.0f ||
        (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) {
      return target;
    }
    return current + delta * (maxDistanceDelta / std::sqrt(sqrDist));
  }
  static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
  }
  // Shortens vector to maxLength if longer; never lengthens it.
  static Vector3 ClampMagnitude(const Vector3& vector, float maxLength) {
    const float sqrMag = vector.sqrMagnitude();
    if (sqrMag <= maxLength * maxLength) return vector;
    return vector * (maxLength / std::sqrt(sqrMag));
  }
  // Unsigned angle in degrees, [0, 180]; 0 when either vector is zero. Accurate for tiny angles.
  static float Angle(const Vector3& from, const Vector3& to) {
    return std::atan2(Cross(from, to).magnitude(), Dot(from, to)) * Mathf::Rad2Deg;
  }
  static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  // Mirrors inDirection about the plane with normal inNormal, which must be unit length.
  static constexpr Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal) {
    return inDirection - inNormal * (2.0f * Dot(inNormal, inDirection));
  }
  // onNormal need not be unit length; a zero onNormal gives zero.
  static constexpr Vector3 Project(const Vector3& vector, const Vector3& onNormal) {
    const float sqrMag = Dot(onNormal, onNormal);
    if (sqrMag < Mathf::Epsilon) return {};
    return onNormal * (Dot(vector, onNormal) / sqrMag);
  }
  // planeNormal need not be unit length; a zero planeNormal returns vector unchanged.
  static constexpr Vector3 ProjectOnPlane(const Vector3& vector, const Vector3& planeNormal) {
    return vector - Project(vector, planeNormal);
  }

  friend constexpr Vector3 operator+(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
  }
  friend constexpr Vector3 operator-(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
  }
  friend constexpr Vector3 operator-(const Vector3& v) { return {-v.x, -v.y, -v.z}; }
  friend constexpr Vector3 operator*(const Vector3& v, float d) {
    return {v.x * d, v.y * d, v.z * d};
  }
  friend constexpr Vector3 operator*(float d, const Vector3& v) {
    return {v.x * d, v.y * d, v.z * d};
  }
  friend constexpr Vector3 operator/(const Vector3& v, float d) {
    return {v.x / d, v.y / d, v.z / d};
  }
  constexpr Vector3& operator+=(const Vector3& v) { return *this = *this + v; }
  constexpr Vector3& operator-=(const Vector3& v) { return *this = *this - v; }
  constexpr Vector3& operator*=(float d) { return *this = *this * d; }
  constexpr Vector3& operator/=(float d) { return *this = *this / d; }
  // Exact comparison; compare computed results with Approximately(a, b, eps).
  friend constexpr bool operator==(const Vector3&, const Vector3&) = default;
};

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::positiveInfinity{Mathf::Infinity, Mathf::Infinity,
                                                   Mathf::Infinity};
inline constexpr Vector3 Vector3::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity};

// True when every component differs by at most eps.
inline bool Approximately(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
  return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps && std::abs(a.z - b.z) <= eps;
}

}  // namespace engine

template <>
struct fmt::formatter<engine::Vector3> {
  constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
  template <typename FormatContext>
  auto format(const engine::Vector3& v, FormatContext& ctx) const {
    return fmt::format_to(ctx.out(), "({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
  }
};

inline std::string engine::Vector3::ToString() const {
  return fmt::format("{}", *this);
}
