/*
 * Builds, multiplies, inverts and decomposes 4x4 transforms. The builders start from the default
 * identity and overwrite just the fields they need, so their bottom row stays 0, 0, 0, 1.
 * Determinant and inverse widen to double, share one set of 2x2 minors and narrow to float at the
 * end. rotation() and lossyScale() split a TRS matrix and must agree on which axis carries a
 * mirror.
 */
#include "engine/core/Matrix4x4.h"

#include <cmath>

namespace engine {

namespace {

struct Rows {
  double a[4][4];
};

// A product of two floats is exact in double (24 + 24 significant bits fit in 53), so the minors
// lose little to cancellation.
Rows ToDouble(const Matrix4x4& m) {
  Rows r{};
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) r.a[row][col] = m(row, col);
  }
  return r;
}

// The 2x2 minors of the top two rows (s) and the bottom two rows (c), shared by the determinant
// and every cofactor (Laplace expansion along the row pairs).
struct Minors {
  double s[6];
  double c[6];
  double det;
};

// For Scale(2, 3, 4), s[0] = 2 * 3 = 6 and c[5] = 4 * 1 = 4 while the other products vanish, so
// det = 24.
Minors ComputeMinors(const Rows& m) {
  const auto& a = m.a;
  Minors k{};
  k.s[0] = a[0][0] * a[1][1] - a[1][0] * a[0][1];
  k.s[1] = a[0][0] * a[1][2] - a[1][0] * a[0][2];
  k.s[2] = a[0][0] * a[1][3] - a[1][0] * a[0][3];
  k.s[3] = a[0][1] * a[1][2] - a[1][1] * a[0][2];
  k.s[4] = a[0][1] * a[1][3] - a[1][1] * a[0][3];
  k.s[5] = a[0][2] * a[1][3] - a[1][2] * a[0][3];
  k.c[5] = a[2][2] * a[3][3] - a[3][2] * a[2][3];
  k.c[4] = a[2][1] * a[3][3] - a[3][1] * a[2][3];
  k.c[3] = a[2][1] * a[3][2] - a[3][1] * a[2][2];
  k.c[2] = a[2][0] * a[3][3] - a[3][0] * a[2][3];
  k.c[1] = a[2][0] * a[3][2] - a[3][0] * a[2][2];
  k.c[0] = a[2][0] * a[3][1] - a[3][0] * a[2][1];
  k.det = k.s[0] * k.c[5] - k.s[1] * k.c[4] + k.s[2] * k.c[3] + k.s[3] * k.c[2] - k.s[4] * k.c[1] +
          k.s[5] * k.c[0];
  return k;
}

// The rotation part of a unit quaternion as a 3x3, stored into the upper-left of m.
void SetRotation(Matrix4x4& m, const Quaternion& q) {
  // Relies on q having unit length, since nothing is normalised here. A quarter turn about z has
  // zz = wz = 0.5, which gives m00 = 0 and m10 = 1: x turns into y.
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  m.m00 = 1.0f - 2.0f * (yy + zz);
  m.m01 = 2.0f * (xy - wz);
  m.m02 = 2.0f * (xz + wy);
  m.m10 = 2.0f * (xy + wz);
  m.m11 = 1.0f - 2.0f * (xx + zz);
  m.m12 = 2.0f * (yz - wx);
  m.m20 = 2.0f * (xz - wy);
  m.m21 = 2.0f * (yz + wx);
  m.m22 = 1.0f - 2.0f * (xx + yy);
}

}  // namespace

Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs) {
  Matrix4x4 result = Matrix4x4::zero;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      result(row, col) = lhs(row, 0) * rhs(0, col) + lhs(row, 1) * rhs(1, col) +
                         lhs(row, 2) * rhs(2, col) + lhs(row, 3) * rhs(3, col);
    }
  }
  return result;
}

// The narrowing can turn a tiny determinant into 0 although inverse(), which tests the double,
// still succeeds.
float Matrix4x4::determinant() const {
  return static_cast<float>(ComputeMinors(ToDouble(*this)).det);
}

Matrix4x4 Matrix4x4::inverse() const {
  const Rows m = ToDouble(*this);
  const Minors k = ComputeMinors(m);
  // Only an exact zero is caught; a nearly singular matrix passes and yields very large elements.
  if (k.det == 0.0) return zero;
  const auto& a = m.a;
  const double* s = k.s;
  const double* c = k.c;
  // The cofactors are already transposed. Columns 0 and 1 use the bottom minors c, columns 2 and 3
  // the top minors s. For Scale(2, 3, 4), inv[0][0] = 3 * 4 = 12, and 12 / 24 = 0.5.
  const double inv[4][4] = {
      {a[1][1] * c[5] - a[1][2] * c[4] + a[1][3] * c[3],
       -a[0][1] * c[5] + a[0][2] * c[4] - a[0][3] * c[3],
       a[3][1] * s[5] - a[3][2] * s[4] + a[3][3] * s[3],
       -a[2][1] * s[5] + a[2][2] * s[4] - a[2][3] * s[3]},
      {-a[1][0] * c[5] + a[1][2] * c[2] - a[1][3] * c[1],
       a[0][0] * c[5] - a[0][2] * c[2] + a[0][3] * c[1],
       -a[3][0] * s[5] + a[3][2] * s[2] - a[3][3] * s[1],
       a[2][0] * s[5] - a[2][2] * s[2] + a[2][3] * s[1]},
      {a[1][0] * c[4] - a[1][1] * c[2] + a[1][3] * c[0],
       -a[0][0] * c[4] + a[0][1] * c[2] - a[0][3] * c[0],
       a[3][0] * s[4] - a[3][1] * s[2] + a[3][3] * s[0],
       -a[2][0] * s[4] + a[2][1] * s[2] - a[2][3] * s[0]},
      {-a[1][0] * c[3] + a[1][1] * c[1] - a[1][2] * c[0],
       a[0][0] * c[3] - a[0][1] * c[1] + a[0][2] * c[0],
       -a[3][0] * s[3] + a[3][1] * s[1] - a[3][2] * s[0],
       a[2][0] * s[3] - a[2][1] * s[1] + a[2][2] * s[0]},
  };
  const double invDet = 1.0 / k.det;
  Matrix4x4 result;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      result(row, col) = static_cast<float>(inv[row][col] * invDet);
    }
  }
  return result;
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 result;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) result(row, col) = (*this)(col, row);
  }
  return result;
}

Quaternion Matrix4x4::rotation() const {
  return Quaternion::LookRotation(GetColumn(2), GetColumn(1));
}

Vector3 Matrix4x4::lossyScale() const {
  const Vector3 x = GetColumn(0);
  const Vector3 y = GetColumn(1);
  const Vector3 z = GetColumn(2);
  // rotation() builds a proper rotation from the y and z axes, so a mirror must live in x.
  const float mirror = Vector3::Dot(Vector3::Cross(x, y), z) < 0.0f ? -1.0f : 1.0f;
  // Scale(2, -3, 4) comes back as (-2, 3, 4): the sign moves to x whichever axis was mirrored.
  return {mirror * x.magnitude(), y.magnitude(), z.magnitude()};
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& q, const Vector3& scale) {
  Matrix4x4 m;
  SetRotation(m, q);
  // Scaling whole columns gives R * S; scaling rows would apply the scale after the rotation.
  m.m00 *= scale.x;
  m.m10 *= scale.x;
  m.m20 *= scale.x;
  m.m01 *= scale.y;
  m.m11 *= scale.y;
  m.m21 *= scale.y;
  m.m02 *= scale.z;
  m.m12 *= scale.z;
  m.m22 *= scale.z;
  m.m03 = position.x;
  m.m13 = position.y;
  m.m23 = position.z;
  return m;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& vector) {
  Matrix4x4 m;
  m.m03 = vector.x;
  m.m13 = vector.y;
  m.m23 = vector.z;
  return m;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
  Matrix4x4 m;
  SetRotation(m, q);
  return m;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& vector) {
  Matrix4x4 m;
  m.m00 = vector.x;
  m.m11 = vector.y;
  m.m22 = vector.z;
  return m;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar) {
  Matrix4x4 m;
  // Each pair of bounds must differ, or this divides by zero. With left = 0 and right = 800, m00 =
  // 0.0025 and m03 = -1, so x = 800 maps to 1.
  m.m00 = 2.0f / (right - left);
  m.m11 = 2.0f / (top - bottom);
  m.m22 = -2.0f / (zFar - zNear);
  m.m03 = -(right + left) / (right - left);
  m.m13 = -(top + bottom) / (top - bottom);
  m.m23 = -(zFar + zNear) / (zFar - zNear);
  return m;
}

bool Approximately(const Matrix4x4& a, const Matrix4x4& b, float eps) {
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      // Written as a negated <= so that a NaN difference counts as unequal.
      if (!(std::abs(a(row, col) - b(row, col)) <= eps)) return false;
    }
  }
  return true;
}

}  // namespace engine
