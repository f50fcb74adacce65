/*
 * Keeps one Box2D polygon in line with the size and edge radius. The setters clamp and call
 * ShapeChanged, and the base class then tries ReshapeInPlace before it falls back to CreateShapes.
 * Both take their points from Corners; when it reports a box too thin, the old fixture goes and no
 * new one is made.
 */
#include "engine/physics/BoxCollider2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

namespace engine {

void BoxCollider2D::Reflect(TypeBuilder<BoxCollider2D>& t) {
  t.Property("size", &BoxCollider2D::size, &BoxCollider2D::set_size)
      .Property("edgeRadius", &BoxCollider2D::edgeRadius, &BoxCollider2D::set_edgeRadius);
}

void BoxCollider2D::set_size(const Vector2& size) {
  const Vector2 s{std::max(0.0f, size.x), std::max(0.0f, size.y)};
  if (s == size_) return;
  size_ = s;
  ShapeChanged();
}

void BoxCollider2D::set_edgeRadius(float radius) {
  radius = std::max(0.0f, radius);
  if (radius == edgeRadius_) return;
  edgeRadius_ = radius;
  ShapeChanged();
}

bool BoxCollider2D::Corners(const detail::ShapeFrame& frame, b2Vec2 (&corners)[4]) const {
  // The corners run around the rectangle, so 0 to 1 is its width and 0 to 3 its height, and these
  // two distances are enough for the final test. Size 2 by 1 without offset starts at (-1, -0.5)
  // before mapping.
  const Vector2 h = size_ * 0.5f;
  const Vector2 o = offset();
  corners[0] = frame.Map({o.x - h.x, o.y - h.y});
  corners[1] = frame.Map({o.x + h.x, o.y - h.y});
  corners[2] = frame.Map({o.x + h.x, o.y + h.y});
  corners[3] = frame.Map({o.x - h.x, o.y + h.y});
  // Box2D merges corners closer than this and cannot make a polygon of what is left.
  return b2Distance(corners[0], corners[1]) > b2_linearSlop &&
         b2Distance(corners[0], corners[3]) > b2_linearSlop;
}

void BoxCollider2D::CreateShapes(const detail::ShapeFrame& frame) {
  b2Vec2 corners[4];
  if (!Corners(frame, corners)) return;
  b2PolygonShape box;
  box.Set(corners, 4);
  // The larger of the two radii is used, not their sum.
  box.m_radius = std::max(b2_polygonRadius, edgeRadius_ * frame.RadiusScale());
  AddShape(box);
}

bool BoxCollider2D::ReshapeInPlace(const detail::ShapeFrame& frame) {
  if (fixtures().size() != 1) return false;
  b2Shape* shape = fixtures().front()->GetShape();
  b2Vec2 corners[4];
  if (shape->GetType() != b2Shape::e_polygon || !Corners(frame, corners)) return false;
  auto* box = static_cast<b2PolygonShape*>(shape);
  box->Set(corners, 4);
  box->m_radius = std::max(b2_polygonRadius, edgeRadius_ * frame.RadiusScale());
  return true;
}

}  // namespace engine
