#pragma once
// A circle collider. Its radius grows with the larger of its object's two axis scales, so a
// circle stays a circle under a non-uniform scale.

#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
  BM_COMPONENT(CircleCollider2D, Collider2D)

 public:
  float radius() const { return radius_; }
  void set_radius(float radius);

 protected:
  void CreateShapes(const detail::ShapeFrame& frame) override;
  bool ReshapeInPlace(const detail::ShapeFrame& frame) override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
