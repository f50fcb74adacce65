#include "engine/core/Quaternion.h"

#include <cmath>

namespace engine {

namespace {

constexpr Quaternion Scaled(const Quaternion& q, float s) {
  return {q.x * s, q.y * s, q.z * s, q.w * s};
}

constexpr Quaternion Sum(const Quaternion& a, const Quaternion& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

constexpr Quaternion Conjugate(const Quaternion& q) {
  return {-q.x, -q.y, -q.z, q.w};
}

// Wraps degrees into [0, 360). A plain fmod-and-add can land on 360 itself for tiny negative
// input (-1e-6 + 360 rounds to 360), and -0 would print as "-0.00".
float WrapDegrees(double degrees) {
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0.0) wrapped += 360.0;
  auto result = static_cast<float>(wrapped);
  if (result >= 360.0f) result = 0.0f;
  return result + 0.0f;
}

// Converts the columns of a rotation matrix (orthonormal, determinant +1) to a quaternion.
// Branching on the largest diagonal term keeps the square root away from zero.
Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward) {
  const float m00 = right.x, m10 = right.y, m20 = right.z;
  const float m01 = up.x, m11 = up.y, m21 = up.z;
  const float m02 = forward.x, m12 = forward.y, m22 = forward.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
  const float hx = x * Mathf::Deg2Rad * 0.5f;
  const float hy = y * Mathf::Deg2Rad * 0.5f;
  const float hz = z * Mathf::Deg2Rad * 0.5f;
  const Quaternion qx{std::sin(hx), 0.0f, 0.0f, std::cos(hx)};
  const Quaternion qy{0.0f, std::sin(hy), 0.0f, std::cos(hy)};
  const Quaternion qz{0.0f, 0.0f, std::sin(hz), std::cos(hz)};
  return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
  // Work from the rotation matrix R = Ry * Rx * Rz, in double so that angles near the gimbal
  // lock keep their precision.
  const double n = std::sqrt(double{x} * x + double{y} * y + double{z} * z + double{w} * w);
  if (n == 0.0) return Vector3::zero;
  const double qx = x / n, qy = y / n, qz = z / n, qw = w / n;
  const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
  const double m10 = 2.0 * (qx * qy + qw * qz);
  const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
  const double m12 = 2.0 * (qy * qz - qw * qx);  // -sin(ex)
  const double m02 = 2.0 * (qx * qz + qw * qy);
  const double m20 = 2.0 * (qx * qz - qw * qy);
  const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);

  const double cosX = std::sqrt(m10 * m10 + m11 * m11);
  const double ex = std::atan2(-m12, cosX);  // atan2, not asin: asin loses precision near 90
  double ey, ez;
  // Below this cos(x) the float input cannot pin down y and z separately (x is within about
  // 0.006 degrees of +/-90); put the whole turn about the vertical into y.
  if (cosX < 1e-4) {
    ey = std::atan2(-m20, m00);  // exact when ez == 0
    ez = 0.0;
  } else {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  }
  constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;
  return {WrapDegrees(ex * kRad2Deg), WrapDegrees(ey * kRad2Deg), WrapDegrees(ez * kRad2Deg)};
}

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
  const Vector3 n = axis.normalized();
  if (n == Vector3::zero) return identity;
  const float half = angle * Mathf::Deg2Rad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
  const Quaternion q = normalized();
  const float s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  // atan2 stays accurate for small angles, where 2 * acos(w) would collapse to 0.
  angle = 2.0f * std::atan2(s, q.w) * Mathf::Rad2Deg;
  axis = s > 0.0f ? Vector3{q.x / s, q.y / s, q.z / s} : Vector3::right;
}

Quaternion Quaternion::normalized() const {
  const float mag = std::sqrt(Dot(*this, *this));
  if (mag < Mathf::Epsilon) return identity;
  return {x / mag, y / mag, z / mag, w / mag};
}

Quaternion Quaternion::Inverse(const Quaternion& rotation) {
  const float sqrMag = Dot(rotation, rotation);
  if (sqrMag == 0.0f) return rotation;
  return Scaled(Conjugate(rotation), 1.0f / sqrMag);
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // The relative rotation's half angle from atan2 is precise near 0, unlike acos(dot); the
  // common scale of non-unit inputs cancels in the ratio.
  const Quaternion r = Conjugate(a) * b;
  const float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  return 2.0f * std::atan2(s, std::abs(r.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  return Sum(Scaled(a, 1.0f - t), Scaled(b, sign * t)).normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  const Quaternion qa = a.normalized();
  Quaternion qb = b.normalized();
  if (Dot(qa, qb) < 0.0f) qb = Scaled(qb, -1.0f);
  // Angle between the two unit 4-vectors, from chord lengths: precise at both ends of the range.
  const Quaternion diff = Sum(qa, Scaled(qb, -1.0f));
  const Quaternion mid = Sum(qa, qb);
  const float theta = 2.0f * std::atan2(std::sqrt(Dot(diff, diff)), std::sqrt(Dot(mid, mid)));
  const float sinTheta = std::sin(theta);
  if (sinTheta < 1e-6f) return LerpUnclamped(qa, qb, t);
  const float wa = std::sin((1.0f - t) * theta) / sinTheta;
  const float wb = std::sin(t * theta) / sinTheta;
  return Sum(Scaled(qa, wa), Scaled(qb, wb)).normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to,
                                     float maxDegreesDelta) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
  const Vector3 f = forward.normalized();
  if (f == Vector3::zero) return identity;
  const Vector3 right = Vector3::Cross(upwards.normalized(), f);
  const float rightLength = right.magnitude();
  if (rightLength < 1e-6f) return FromToRotation(Vector3::forward, f);
  const Vector3 r = right / rightLength;
  return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(const Vector3& fromDirection, const Vector3& toDirection) {
  const Vector3 a = fromDirection.normalized();
  const Vector3 b = toDirection.normalized();
  if (a == Vector3::zero || b == Vector3::zero) return identity;
  const float d = Vector3::Dot(a, b);
  if (d < -1.0f + 1e-6f) {
    // Opposite directions: any axis perpendicular to a gives a shortest (half) turn.
    Vector3 axis = Vector3::Cross(Vector3::right, a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up, a);
    axis.Normalize();
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  const Vector3 c = Vector3::Cross(a, b);
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

bool Approximately(const Quaternion& a, const Quaternion& b, float eps) {
  const auto near = [eps](const Quaternion& p, const Quaternion& q) {
    return std::abs(p.x - q.x) <= eps && std::abs(p.y - q.y) <= eps && std::abs(p.z - q.z) <= eps &&
           std::abs(p.w - q.w) <= eps;
  };
  return near(a, b) || near(a, Scaled(b, -1.0f));
}

}  // namespace engine
