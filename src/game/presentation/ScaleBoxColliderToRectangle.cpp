#include "game/presentation/ScaleBoxColliderToRectangle.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/RectTransform.h"

namespace game {

void ScaleBoxColliderToRectangle::Reflect(engine::TypeBuilder<ScaleBoxColliderToRectangle>& t) {
  t.Field("collider", &ScaleBoxColliderToRectangle::collider)
      .Field("transform", &ScaleBoxColliderToRectangle::rectTransform);
}

void ScaleBoxColliderToRectangle::Start() {
  collider = GetComponent<engine::BoxCollider2D>();
  rectTransform = &engine::RectTransform::Of(*gameObject());
}

void ScaleBoxColliderToRectangle::Update() {
  engine::BoxCollider2D* box = collider.get();
  engine::RectTransform* rect = rectTransform.get();
  if (!box || !rect) return;
  // Only a real change is passed on: a new size rebuilds the collider's physics shape.
  if (box->size() != rect->sizeDelta()) box->set_size(rect->sizeDelta());
}

}  // namespace game
