#pragma once
// An edge collider: an open line through its points (around the offset, turned and scaled with
// its object) that collides on both sides, rounded by edgeRadius. Edges enclose nothing, so
// point queries never find them. Fewer than two distinct points log an error and make no
// fixture.

#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

class EdgeCollider2D final : public Collider2D {
  BM_COMPONENT(EdgeCollider2D, Collider2D)

 public:
  // (-0.5, 0) to (0.5, 0) by default.
  const std::vector<Vector2>& points() const { return points_; }
  void set_points(const std::vector<Vector2>& points);
  float edgeRadius() const { return edgeRadius_; }
  void set_edgeRadius(float radius);
  int pointCount() const { return static_cast<int>(points_.size()); }
  int edgeCount() const { return points_.empty() ? 0 : static_cast<int>(points_.size()) - 1; }

 protected:
  void CreateShapes(const detail::ShapeFrame& frame) override;

 private:
  std::vector<Vector2> points_{{-0.5f, 0.0f}, {0.5f, 0.0f}};
  float edgeRadius_ = 0.0f;
};

}  // namespace engine
