/*
 * Ties a UI component to its object's RectTransform and finds the canvas it belongs to.
 */
#include "engine/ui/UIBehaviour.h"

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void UIBehaviour::Reflect(TypeBuilder<UIBehaviour>& /*t*/) {}

RectTransform& UIBehaviour::rectTransform() const {
  return RectTransform::Of(*gameObject());
}

Canvas* UIBehaviour::canvas() const {
  // A disabled canvas is passed over, and the search goes on upwards.
  for (const Transform* t = transform(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return c;
  return nullptr;
}

void UIBehaviour::Awake() {
  RectTransform::Of(*gameObject());
}

}  // namespace engine
