#pragma once
// Engine-internal: conversions between engine values and Box2D's, for the module's .cpp files.

#include <cmath>

#include <box2d/b2_math.h>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"

namespace engine::detail {

inline b2Vec2 ToB2(const Vector2& v) {
  return {v.x, v.y};
}
inline Vector2 ToVector2(const b2Vec2& v) {
  return {v.x, v.y};
}

// The turn about z of a rotation, in radians in [-pi, pi]. A tilted rotation gives the z of its
// Euler angles, which is how the reference engine's 2D physics reads a 3D rotation.
inline float ZAngle(const Quaternion& q) {
  if (q.x == 0.0f && q.y == 0.0f) {
    // q and -q are the same rotation; w >= 0 keeps the result in [-pi, pi].
    return q.w >= 0.0f ? 2.0f * std::atan2(q.z, q.w) : 2.0f * std::atan2(-q.z, -q.w);
  }
  return std::remainder(q.eulerAngles().z * Mathf::Deg2Rad, 2.0f * Mathf::PI);
}

// The pure z rotation of a body's (cos, sin), from half-angle identities: the write-back runs
// for every awake body on every step, and this costs one square root instead of two sines.
inline Quaternion ZRotation(const b2Rot& r) {
  if (r.c >= 0.0f) {
    const float w = std::sqrt(0.5f * (1.0f + r.c));
    return {0.0f, 0.0f, r.s / (2.0f * w), w};
  }
  const float z = std::copysign(std::sqrt(0.5f * (1.0f - r.c)), r.s);
  return {0.0f, 0.0f, z, r.s / (2.0f * z)};
}

}  // namespace engine::detail
