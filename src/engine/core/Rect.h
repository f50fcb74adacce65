#pragma once

#include "engine/core/Mathf.h"
#include "engine/core/Vector2.h"

namespace engine {

// An axis-aligned rectangle from its minimum corner (x, y) and its size. Width and height may
// be negative; xMin is then the larger x, and Contains and Overlaps see an empty rectangle.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float width_, float height_)
      : x(x_), y(y_), width(width_), height(height_) {}
  constexpr Rect(const Vector2& position, const Vector2& size)
      : x(position.x), y(position.y), width(size.x), height(size.y) {}

  static const Rect zero;

  static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  // The Set*Min/Set*Max setters move one edge and keep the opposite edge where it was.
  constexpr void SetXMin(float value) {
    const float oldXMax = xMax();
    x = value;
    width = oldXMax - x;
  }
  constexpr void SetYMin(float value) {
    const float oldYMax = yMax();
    y = value;
    height = oldYMax - y;
  }
  constexpr void SetXMax(float value) { width = value - x; }
  constexpr void SetYMax(float value) { height = value - y; }

  constexpr Vector2 position() const { return {x, y}; }
  // Moves the rectangle; keeps its size.
  constexpr void SetPosition(const Vector2& value) {
    x = value.x;
    y = value.y;
  }
  constexpr Vector2 size() const { return {width, height}; }
  // Keeps the minimum corner.
  constexpr void SetSize(const Vector2& value) {
    width = value.x;
    height = value.y;
  }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Moves the rectangle; keeps its size.
  constexpr void SetCenter(const Vector2& value) {
    x = value.x - width * 0.5f;
    y = value.y - height * 0.5f;
  }
  constexpr Vector2 min() const { return {xMin(), yMin()}; }
  // Keeps the maximum corner, as SetXMin and SetYMin do.
  constexpr void SetMin(const Vector2& value) {
    SetXMin(value.x);
    SetYMin(value.y);
  }
  constexpr Vector2 max() const { return {xMax(), yMax()}; }
  // Keeps the minimum corner.
  constexpr void SetMax(const Vector2& value) {
    SetXMax(value.x);
    SetYMax(value.y);
  }

  // Half-open: the min edges are inside, the max edges are not, so tiles sharing an edge never
  // both claim a point.
  constexpr bool Contains(const Vector2& point) const {
    return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
  }
  // Strict: rectangles that only touch along an edge do not overlap.
  constexpr bool Overlaps(const Rect& other) const {
    return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() &&
           other.yMin() < yMax();
  }

  // Point at normalized coordinates, (0, 0) the min corner and (1, 1) the max; clamped to the
  // rectangle.
  static constexpr Vector2 NormalizedToPoint(const Rect& rect, const Vector2& normalized) {
    return {Mathf::Lerp(rect.xMin(), rect.xMax(), normalized.x),
            Mathf::Lerp(rect.yMin(), rect.yMax(), normalized.y)};
  }
  // Inverse of NormalizedToPoint; each result is clamped to [0, 1].
  static constexpr Vector2 PointToNormalized(const Rect& rect, const Vector2& point) {
    return {Mathf::InverseLerp(rect.xMin(), rect.xMax(), point.x),
            Mathf::InverseLerp(rect.yMin(), rect.yMax(), point.y)};
  }

  // Exact comparison.
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

inline constexpr Rect Rect::zero{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace engine
