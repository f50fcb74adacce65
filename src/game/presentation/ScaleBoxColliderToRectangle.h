#pragma once
// Keeps the box collider of a world-space UI element the size of its rectangle, so that food
// hits the element where it is drawn however its layout changes it.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class BoxCollider2D;
class RectTransform;
}  // namespace engine

namespace game {

class ScaleBoxColliderToRectangle : public engine::Component {
  BM_COMPONENT(ScaleBoxColliderToRectangle, engine::Component)

 public:
  // Both on its own object, taken before the first frame.
  engine::Ref<engine::BoxCollider2D> collider;
  // Reflected as "transform"; named apart in code so that Component::transform() stays.
  engine::Ref<engine::RectTransform> rectTransform;

  void Start() override;
  // The collider's size becomes the rectangle's sizeDelta, every frame.
  void Update() override;
};

}  // namespace game
