#pragma once
// A box collider: a rectangle of `size` around the offset, turned and scaled with its object,
// rounded by edgeRadius (which makes it that much larger on every side). A box with no area
// (a zero size or scale) has no fixture until it gets one.

#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
  BM_COMPONENT(BoxCollider2D, Collider2D)

 public:
  const Vector2& size() const { return size_; }
  void set_size(const Vector2& size);
  float edgeRadius() const { return edgeRadius_; }
  void set_edgeRadius(float radius);

 protected:
  void CreateShapes(const detail::ShapeFrame& frame) override;
  bool ReshapeInPlace(const detail::ShapeFrame& frame) override;

 private:
  bool Corners(const detail::ShapeFrame& frame, b2Vec2 (&corners)[4]) const;

  Vector2 size_{1.0f, 1.0f};
  float edgeRadius_ = 0.0f;
};

}  // namespace engine
