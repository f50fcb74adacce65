#include "engine/physics/EdgeCollider2D.h"

#include <algorithm>

#include <box2d/box2d.h>
#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

void EdgeCollider2D::Reflect(TypeBuilder<EdgeCollider2D>& t) {
  t.Property("points", &EdgeCollider2D::points, &EdgeCollider2D::set_points)
      .Property("edgeRadius", &EdgeCollider2D::edgeRadius, &EdgeCollider2D::set_edgeRadius);
}

void EdgeCollider2D::set_points(const std::vector<Vector2>& points) {
  if (points == points_) return;
  points_ = points;
  ShapeChanged();
}

void EdgeCollider2D::set_edgeRadius(float radius) {
  radius = std::max(0.0f, radius);
  if (radius == edgeRadius_) return;
  edgeRadius_ = radius;
  ShapeChanged();
}

void EdgeCollider2D::CreateShapes(const detail::ShapeFrame& frame) {
  std::vector<b2Vec2> line;
  for (const Vector2& p : points_) {
    const b2Vec2 q = frame.Map(p + offset());
    // Box2D refuses chain corners closer than this.
    if (line.empty() || b2Distance(line.back(), q) > b2_linearSlop) line.push_back(q);
  }
  if (line.size() < 2) {
    Log::Error(fmt::format("EdgeCollider2D on '{}' needs two distinct points", name()), this);
    return;
  }
  const float radius = std::max(b2_polygonRadius, edgeRadius_ * frame.RadiusScale());
  const auto count = static_cast<int32>(line.size());
  // Box2D 2.4 chains collide from one side only (the right of their direction); the same line
  // laid the other way round closes the other side. Ghost corners continuing the end segments
  // straight make each end act like the inside of a longer line.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) std::reverse(line.begin(), line.end());
    const b2Vec2 before = line[0] + (line[0] - line[1]);
    const b2Vec2 after = line[count - 1] + (line[count - 1] - line[count - 2]);
    b2ChainShape chain;
    chain.CreateChain(line.data(), count, before, after);
    chain.m_radius = radius;
    AddShape(chain);
  }
}

}  // namespace engine
