#pragma once

#include <cassert>
#include <type_traits>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"

namespace engine {

// A 4x4 transform acting on column vectors (M * v). Field mRC is row R, column C; the fields are
// stored column by column, the layout OpenGL expects.
struct Matrix4x4 {
  float m00 = 1.0f, m10 = 0.0f, m20 = 0.0f, m30 = 0.0f;
  float m01 = 0.0f, m11 = 1.0f, m21 = 0.0f, m31 = 0.0f;
  float m02 = 0.0f, m12 = 0.0f, m22 = 1.0f, m32 = 0.0f;
  float m03 = 0.0f, m13 = 0.0f, m23 = 0.0f, m33 = 1.0f;

  // Default-constructs to the identity, not to the reference engine's all-zero value.
  constexpr Matrix4x4() = default;
  constexpr Matrix4x4(const Vector4& column0, const Vector4& column1, const Vector4& column2,
                      const Vector4& column3)
      // clang-format off
      : m00(column0.x), m10(column0.y), m20(column0.z), m30(column0.w),
        m01(column1.x), m11(column1.y), m21(column1.z), m31(column1.w),
        m02(column2.x), m12(column2.y), m22(column2.z), m32(column2.w),
        m03(column3.x), m13(column3.y), m23(column3.z), m33(column3.w) {}
  // clang-format on

  static const Matrix4x4 identity;
  static const Matrix4x4 zero;

  // row and column must be in [0, 3] (asserted).
  constexpr float& operator()(int row, int column);
  constexpr float operator()(int row, int column) const;
  // The 16 floats column by column, for glUniformMatrix4fv with transpose = GL_FALSE.
  const float* data() const { return &m00; }

  // index must be in [0, 3] (asserted), as for the other row and column accessors.
  constexpr Vector4 GetColumn(int index) const {
    return {(*this)(0, index), (*this)(1, index), (*this)(2, index), (*this)(3, index)};
  }
  constexpr Vector4 GetRow(int index) const {
    return {(*this)(index, 0), (*this)(index, 1), (*this)(index, 2), (*this)(index, 3)};
  }
  constexpr void SetColumn(int index, const Vector4& column) {
    (*this)(0, index) = column.x;
    (*this)(1, index) = column.y;
    (*this)(2, index) = column.z;
    (*this)(3, index) = column.w;
  }
  constexpr void SetRow(int index, const Vector4& row) {
    (*this)(index, 0) = row.x;
    (*this)(index, 1) = row.y;
    (*this)(index, 2) = row.z;
    (*this)(index, 3) = row.w;
  }
  constexpr Vector3 GetPosition() const { return {m03, m13, m23}; }

  // Full projective transform of (point, 1), divided by the resulting w; w == 0 gives infinities.
  constexpr Vector3 MultiplyPoint(const Vector3& point) const {
    const float w = m30 * point.x + m31 * point.y + m32 * point.z + m33;
    return MultiplyPoint3x4(point) / w;
  }
  // Affine transform of a point: ignores the bottom row, so it is only right for affine matrices.
  constexpr Vector3 MultiplyPoint3x4(const Vector3& point) const {
    return {m00 * point.x + m01 * point.y + m02 * point.z + m03,
            m10 * point.x + m11 * point.y + m12 * point.z + m13,
            m20 * point.x + m21 * point.y + m22 * point.z + m23};
  }
  // Transforms a direction: the upper 3x3 only, no translation.
  constexpr Vector3 MultiplyVector(const Vector3& vector) const {
    return {m00 * vector.x + m01 * vector.y + m02 * vector.z,
            m10 * vector.x + m11 * vector.y + m12 * vector.z,
            m20 * vector.x + m21 * vector.y + m22 * vector.z};
  }

  // General inverse, computed in double; the zero matrix when the determinant is exactly 0.
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
  float determinant() const;
  // The rotation of a TRS matrix; shear is discarded.
  Quaternion rotation() const;
  // The scale of a TRS matrix: column lengths, with x negated for a mirroring matrix so that
  // TRS(GetPosition(), rotation(), lossyScale()) rebuilds it.
  Vector3 lossyScale() const;

  // Translation * Rotation * Scale: scales first, translates last. q must be unit length.
  static Matrix4x4 TRS(const Vector3& position, const Quaternion& q, const Vector3& scale);
  static Matrix4x4 Translate(const Vector3& vector);
  // q must be unit length.
  static Matrix4x4 Rotate(const Quaternion& q);
  static Matrix4x4 Scale(const Vector3& vector);
  // OpenGL convention: view space looks down -z, and z = -zNear..-zFar maps to -1..1.
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

  // Applies rhs first, then lhs.
  friend Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs);
  friend constexpr Vector4 operator*(const Matrix4x4& lhs, const Vector4& vector) {
    return {lhs.m00 * vector.x + lhs.m01 * vector.y + lhs.m02 * vector.z + lhs.m03 * vector.w,
            lhs.m10 * vector.x + lhs.m11 * vector.y + lhs.m12 * vector.z + lhs.m13 * vector.w,
            lhs.m20 * vector.x + lhs.m21 * vector.y + lhs.m22 * vector.z + lhs.m23 * vector.w,
            lhs.m30 * vector.x + lhs.m31 * vector.y + lhs.m32 * vector.z + lhs.m33 * vector.w};
  }
  // Exact comparison; use Approximately(a, b, eps) for computed matrices.
  friend constexpr bool operator==(const Matrix4x4&, const Matrix4x4&) = default;
};

// data() hands the fields to OpenGL as one array, which relies on this layout.
static_assert(sizeof(Matrix4x4) == 16 * sizeof(float));
static_assert(std::is_standard_layout_v<Matrix4x4>);

inline constexpr Matrix4x4 Matrix4x4::identity{};
inline constexpr Matrix4x4 Matrix4x4::zero{Vector4::zero, Vector4::zero, Vector4::zero,
                                           Vector4::zero};

namespace detail {
// Indexing through member pointers stays well defined, unlike pointer arithmetic across fields.
inline constexpr float Matrix4x4::*kMatrixFields[16] = {
    &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30,
    &Matrix4x4::m01, &Matrix4x4::m11, &Matrix4x4::m21, &Matrix4x4::m31,
    &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
    &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33};
}  // namespace detail

constexpr float& Matrix4x4::operator()(int row, int column) {
  assert(row >= 0 && row < 4 && column >= 0 && column < 4);
  return this->*detail::kMatrixFields[(column & 3) * 4 + (row & 3)];
}

constexpr float Matrix4x4::operator()(int row, int column) const {
  assert(row >= 0 && row < 4 && column >= 0 && column < 4);
  return this->*detail::kMatrixFields[(column & 3) * 4 + (row & 3)];
}

// True when every element differs by at most eps.
bool Approximately(const Matrix4x4& a, const Matrix4x4& b, float eps = 1e-5f);

}  // namespace engine
