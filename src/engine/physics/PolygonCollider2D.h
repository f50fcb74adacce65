#pragma once
// A polygon collider: an outline of points (a simple polygon, in either winding) around the
// offset, turned and scaled with its object. Concave outlines and outlines of more than eight
// corners are cut into convex pieces, each a fixture. An outline without area or one that
// crosses itself logs an error and makes no fixture.

#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

class PolygonCollider2D final : public Collider2D {
  BM_COMPONENT(PolygonCollider2D, Collider2D)

 public:
  // A unit square by default.
  const std::vector<Vector2>& points() const { return points_; }
  void set_points(const std::vector<Vector2>& points);

 protected:
  void CreateShapes(const detail::ShapeFrame& frame) override;

 private:
  std::vector<Vector2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace engine
