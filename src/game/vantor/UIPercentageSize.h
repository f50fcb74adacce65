#pragma once
// Keeps a UI element at a share of its parent's size, every frame: its width and height as
// percentages of the parent's, or (useScale) a uniform scale worked out from the parent's
// height over the element's own width. The game's twin is game::UIPercentageSize.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
}

namespace game::vantor {

class UIPercentageSize : public engine::Component {
  BM_COMPONENT_NAMED(UIPercentageSize, engine::Component, "Vantor.UIPercentageSize")

 public:
  struct Share {
    bool useForWidth = true;
    bool useForHeight = false;
    bool useScale = false;
    float percWidth = 100.0f;
    float percHeight = 100.0f;
  };

  // Fits `element` to `parent` by `share` once. Both twins run this every frame. With
  // useScale and an element of zero width nothing changes: the scale would be infinite.
  static void Fit(engine::RectTransform& element, const engine::RectTransform& parent,
                  const Share& share);

  bool useForWidth = true;
  bool useForHeight = false;
  bool useScale = false;
  float percWidth = 100.0f;
  float percHeight = 100.0f;
  // Its own rectangle and its parent's, taken at start.
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<engine::RectTransform> parent;

  // Fits the element now, as every frame does; nothing while either rectangle is missing.
  void Apply();

  void Start() override;
  void Update() override;
};

}  // namespace game::vantor
