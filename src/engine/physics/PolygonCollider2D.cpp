/*
 * Turns an outline of points into Box2D convex polygons: a changed outline calls ShapeChanged, and
 * CreateShapes adds the offset to the points, maps them through the given frame, cuts the result
 * into convex pieces and adds one polygon per piece.
 */
#include "engine/physics/PolygonCollider2D.h"

#include <string>

#include <box2d/box2d.h>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/physics/ConvexPieces.h"

namespace engine {

void PolygonCollider2D::Reflect(TypeBuilder<PolygonCollider2D>& t) {
  t.Property("points", &PolygonCollider2D::points, &PolygonCollider2D::set_points);
}

void PolygonCollider2D::set_points(const std::vector<Vector2>& points) {
  // An equal outline returns here, so setting the same points again causes no ShapeChanged call.
  if (points == points_) return;
  points_ = points;
  ShapeChanged();
}

void PolygonCollider2D::CreateShapes(const detail::ShapeFrame& frame) {
  std::vector<b2Vec2> outline;
  outline.reserve(points_.size());
  for (const Vector2& p : points_) outline.push_back(frame.Map(p + offset()));
  std::vector<std::vector<b2Vec2>> pieces;
  std::string error;
  if (!detail::SplitIntoConvexPieces(std::move(outline), pieces, error)) {
    Log::Error(fmt::format("PolygonCollider2D on '{}' has no usable shape: {}", name(), error),
               this);
    return;
  }
  for (const auto& piece : pieces) {
    b2PolygonShape polygon;
    polygon.Set(piece.data(), static_cast<int32>(piece.size()));
    AddShape(polygon);
  }
}

}  // namespace engine
