#pragma once
// Engine-internal: how a collider's own 2D coordinates (its offset and points) map into the
// frame of the body that carries its fixtures. Box2D shapes live in the body's frame, so a
// collider on a child object, or on a scaled one, is baked into its shapes through this map;
// the collider keeps the map it built with to notice when scale or relative pose changed.

#include <algorithm>
#include <cmath>

#include <box2d/b2_math.h>

#include "engine/core/Transform.h"
#include "engine/core/Vector2.h"
#include "engine/physics/PhysicsConvert.h"

namespace engine::detail {

struct ShapeFrame {
  // body point = [a c; b d] * p + t
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
  b2Vec2 t{0.0f, 0.0f};

  b2Vec2 Map(const Vector2& p) const { return {a * p.x + c * p.y + t.x, b * p.x + d * p.y + t.y}; }
  // Circles and rounded edges grow with the larger of the two axis scales.
  float RadiusScale() const { return std::max(std::hypot(a, b), std::hypot(c, d)); }
  float AngleOfXAxis() const { return std::atan2(b, a); }

  bool Near(const ShapeFrame& o) const {
    constexpr float eps = 1e-5f;
    return std::abs(a - o.a) <= eps && std::abs(b - o.b) <= eps && std::abs(c - o.c) <= eps &&
           std::abs(d - o.d) <= eps && std::abs(t.x - o.t.x) <= eps && std::abs(t.y - o.t.y) <= eps;
  }

  // The collider's transform relative to the body's transform. On the body's own object only
  // the scale counts: the body's pose is the transform's pose, so reading it back through the
  // matrices would only add rounding.
  static ShapeFrame Of(const Transform& collider, const Transform& body) {
    ShapeFrame f;
    if (&collider == &body) {
      const Vector3 s = collider.lossyScale();
      f.a = s.x;
      f.d = s.y;
      return f;
    }
    const Matrix4x4& m = collider.localToWorldMatrix();
    const Vector3 origin = body.position();
    const float angle = ZAngle(body.rotation());
    const float cs = std::cos(angle), sn = std::sin(angle);
    // Rotate by -angle: [cs sn; -sn cs].
    f.a = cs * m.m00 + sn * m.m10;
    f.b = -sn * m.m00 + cs * m.m10;
    f.c = cs * m.m01 + sn * m.m11;
    f.d = -sn * m.m01 + cs * m.m11;
    const float dx = m.m03 - origin.x, dy = m.m13 - origin.y;
    f.t = {cs * dx + sn * dy, -sn * dx + cs * dy};
    return f;
  }
};

}  // namespace engine::detail
