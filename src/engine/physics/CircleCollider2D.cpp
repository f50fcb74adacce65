/*
 * Keeps one Box2D circle in line with the radius and offset. Fill sets centre and radius for a new
 * shape and for an existing one alike, so both paths give the same circle. The setter calls
 * ShapeChanged, and the base class then chooses between ReshapeInPlace and CreateShapes.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>

#include <box2d/box2d.h>

namespace engine {
namespace {

// Box2D needs some size; the reference engine keeps radii above the same floor.
constexpr float kMinimumRadius = 0.0001f;

void Fill(b2CircleShape& circle, const detail::ShapeFrame& frame, const Vector2& offset,
          float radius) {
  circle.m_p = frame.Map(offset);
  // A radius of 0 becomes 0.0001, so the circle keeps its fixture where an empty box has none.
  circle.m_radius = std::max(kMinimumRadius, radius * frame.RadiusScale());
}

}  // namespace

void CircleCollider2D::Reflect(TypeBuilder<CircleCollider2D>& t) {
  t.Property("radius", &CircleCollider2D::radius, &CircleCollider2D::set_radius);
}

void CircleCollider2D::set_radius(float radius) {
  radius = std::max(0.0f, radius);
  if (radius == radius_) return;
  radius_ = radius;
  ShapeChanged();
}

void CircleCollider2D::CreateShapes(const detail::ShapeFrame& frame) {
  b2CircleShape circle;
  Fill(circle, frame, offset(), radius_);
  AddShape(circle);
}

bool CircleCollider2D::ReshapeInPlace(const detail::ShapeFrame& frame) {
  if (fixtures().size() != 1) return false;
  b2Shape* shape = fixtures().front()->GetShape();
  if (shape->GetType() != b2Shape::e_circle) return false;
  Fill(*static_cast<b2CircleShape*>(shape), frame, offset(), radius_);
  return true;
}

}  // namespace engine
