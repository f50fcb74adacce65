#pragma once
// Keeps a UI element at a share of its parent's size, every frame: its width and height as
// percentages of the parent's, or (useScale) a uniform scale worked out from the parent's
// height over the element's own width. The level controller animates a warning panel's height
// through percHeight. The game's copy of vantor::UIPercentageSize, same behaviour.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
}

namespace game {

class UIPercentageSize : public engine::Component {
  BM_COMPONENT(UIPercentageSize, engine::Component)

 public:
  bool useForWidth = true;
  bool useForHeight = false;
  bool useScale = false;
  // Percent of the parent's width and height (with useScale: of the scale they give).
  float percWidth = 100.0f;
  float percHeight = 100.0f;
  // Its own rectangle and its parent's, taken at start.
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<engine::RectTransform> parent;

  // Fits the element now, as every frame does; nothing while either rectangle is missing
  // (before start, or for an element without a parent rectangle).
  void Apply();

  void Start() override;
  void Update() override;
};

}  // namespace game
