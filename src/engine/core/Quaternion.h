#pragma once

#include <string>

#include <fmt/format.h>

#include "engine/core/Vector3.h"

namespace engine {

// A rotation as a unit quaternion; angles are in degrees. Turns follow the left-hand rule of the
// left-handed space: seen by a camera looking along +z, a positive z angle is counter-clockwise
// (Euler(0, 0, 90) turns right into up), and Euler(0, 90, 0) turns forward into right.
struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  // Default-constructs to the identity rotation, not to the reference engine's all-zero value.
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static const Quaternion identity;

  // Rotation about z, then about x, then about y (the reference engine's order):
  // Euler(x, y, z) == Euler(0, y, 0) * Euler(x, 0, 0) * Euler(0, 0, z).
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(const Vector3& euler) { return Euler(euler.x, euler.y, euler.z); }
  // Angles for Euler() giving this rotation, each in [0, 360); x lies in [0, 90] or [270, 360).
  // Within about 0.006 degrees of x = +/-90 (gimbal lock) z is 0 and y carries the whole turn
  // about the vertical.
  Vector3 eulerAngles() const;
  // axis need not be unit length; one of length 1e-5 or less gives the identity.
  static Quaternion AngleAxis(float angle, const Vector3& axis);
  // angle in [0, 360]; axis is unit length, and (1, 0, 0) when there is no rotation.
  void ToAngleAxis(float& angle, Vector3& axis) const;

  // Unit length, or the identity when the magnitude is 0.
  Quaternion normalized() const;
  void Normalize() { *this = normalized(); }

  static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // The true inverse, also for non-unit quaternions; a zero quaternion stays zero.
  static Quaternion Inverse(const Quaternion& rotation);
  // Degrees in [0, 180] between two rotations; accurate for tiny angles.
  static float Angle(const Quaternion& a, const Quaternion& b);
  // Both take the shorter arc and clamp t to [0, 1]. Lerp is cheaper (normalized linear
  // blend); Slerp turns at constant angular speed.
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  // As Lerp and Slerp, but t outside [0, 1] extrapolates.
  static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Turns from towards to by at most maxDegreesDelta, without overshooting.
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to,
                                  float maxDegreesDelta);
  // z axis along forward, y axis as close to upwards as possible. A zero forward gives the
  // identity; a forward parallel to upwards keeps the shortest turn from Vector3::forward.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up);
  // Shortest turn taking the direction fromDirection to toDirection; identity if either is zero.
  static Quaternion FromToRotation(const Vector3& fromDirection, const Vector3& toDirection);

  // Five decimals, "(0.00000, 0.00000, 0.00000, 1.00000)".
  std::string ToString() const;

  // Applies rhs first, then lhs.
  friend constexpr Quaternion operator*(const Quaternion& lhs, const Quaternion& rhs) {
    return {lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
            lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
            lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
            lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z};
  }
  // Rotates point; rotation must be unit length.
  friend constexpr Vector3 operator*(const Quaternion& rotation, const Vector3& point) {
    const Vector3 u{rotation.x, rotation.y, rotation.z};
    const Vector3 t = 2.0f * Vector3::Cross(u, point);
    return point + rotation.w * t + Vector3::Cross(u, t);
  }
  // Exact comparison; q and -q are the same rotation but compare unequal here, so use
  // Approximately(a, b, eps) for computed rotations.
  friend constexpr bool operator==(const Quaternion&, const Quaternion&) = default;
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

// True when a and b, or a and -b, differ by at most eps in every component.
bool Approximately(const Quaternion& a, const Quaternion& b, float eps = 1e-5f);

}  // namespace engine

template <>
struct fmt::formatter<engine::Quaternion> {
  constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
  template <typename FormatContext>
  auto format(const engine::Quaternion& q, FormatContext& ctx) const {
    return fmt::format_to(ctx.out(), "({:.5f}, {:.5f}, {:.5f}, {:.5f})", q.x, q.y, q.z, q.w);
  }
};

inline std::string engine::Quaternion::ToString() const {
  return fmt::format("{}", *this);
}
