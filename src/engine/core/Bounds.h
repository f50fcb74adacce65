#pragma once

#include "engine/core/Mathf.h"
#include "engine/core/Vector3.h"

namespace engine {

// An axis-aligned box from its center and extents (half its size). All tests are inclusive:
// points on the surface are contained, and boxes that touch intersect.
struct Bounds {
  Vector3 center;
  Vector3 extents;

  constexpr Bounds() = default;
  // Takes the full size, not the extents, like the reference engine.
  constexpr Bounds(const Vector3& center_, const Vector3& size)
      : center(center_), extents(size * 0.5f) {}

  constexpr Vector3 size() const { return extents * 2.0f; }
  // Keeps the center.
  constexpr void SetSize(const Vector3& value) { extents = value * 0.5f; }
  constexpr Vector3 min() const { return center - extents; }
  constexpr Vector3 max() const { return center + extents; }
  // Keeps the max corner.
  constexpr void SetMin(const Vector3& value) { SetMinMax(value, max()); }
  // Keeps the min corner.
  constexpr void SetMax(const Vector3& value) { SetMinMax(min(), value); }
  constexpr void SetMinMax(const Vector3& minCorner, const Vector3& maxCorner) {
    extents = (maxCorner - minCorner) * 0.5f;
    center = minCorner + extents;
  }

  constexpr bool Contains(const Vector3& point) const {
    const Vector3 lo = min();
    const Vector3 hi = max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y &&
           point.z >= lo.z && point.z <= hi.z;
  }
  // Grows the box just enough to contain point.
  constexpr void Encapsulate(const Vector3& point) {
    SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
  }
  // Grows the box just enough to contain bounds.
  constexpr void Encapsulate(const Bounds& bounds) {
    Encapsulate(bounds.center - bounds.extents);
    Encapsulate(bounds.center + bounds.extents);
  }
  // Adds amount to the size on every axis, so each face moves out by amount / 2.
  constexpr void Expand(float amount) { extents += Vector3{amount, amount, amount} * 0.5f; }
  constexpr void Expand(const Vector3& amount) { extents += amount * 0.5f; }
  constexpr bool Intersects(const Bounds& bounds) const {
    const Vector3 lo = min(), hi = max();
    const Vector3 otherLo = bounds.min(), otherHi = bounds.max();
    return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y &&
           lo.z <= otherHi.z && hi.z >= otherLo.z;
  }
  // The point of the box nearest to point; point itself when inside.
  constexpr Vector3 ClosestPoint(const Vector3& point) const {
    const Vector3 lo = min(), hi = max();
    return {Mathf::Clamp(point.x, lo.x, hi.x), Mathf::Clamp(point.y, lo.y, hi.y),
            Mathf::Clamp(point.z, lo.z, hi.z)};
  }
  // Squared distance from point to the box; 0 inside.
  constexpr float SqrDistance(const Vector3& point) const {
    return (ClosestPoint(point) - point).sqrMagnitude();
  }

  // Exact comparison.
  friend constexpr bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace engine
