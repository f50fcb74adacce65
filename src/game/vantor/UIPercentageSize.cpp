/*
 * Start looks up the element's rectangle and its parent's, and Update calls Apply every frame,
 * which packs the public fields into a Share and hands it to the static Fit. Fit then either sets
 * sizes axis by axis or sets one uniform local scale, never both in a call. Apply stores nothing
 * from one frame to the next, so a changed field takes effect at the next call.
 */
#include "game/vantor/UIPercentageSize.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace game::vantor {

using engine::RectTransform;

void UIPercentageSize::Reflect(engine::TypeBuilder<UIPercentageSize>& t) {
  t.Field("useForWidth", &UIPercentageSize::useForWidth)
      .Field("useForHeight", &UIPercentageSize::useForHeight)
      .Field("useScale", &UIPercentageSize::useScale)
      .Field("percWidth", &UIPercentageSize::percWidth)
      .Field("percHeight", &UIPercentageSize::percHeight)
      .Field("rectTransform", &UIPercentageSize::rectTransform)
      .Field("parent", &UIPercentageSize::parent)
      .Operation("Apply", &UIPercentageSize::Apply);
}

void UIPercentageSize::Fit(RectTransform& element, const RectTransform& parent,
                           const Share& share) {
  const engine::Rect parentRect = parent.rect();
  if (!share.useScale) {
    if (share.useForWidth)
      element.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal,
                                        parentRect.width * share.percWidth / 100.0f);
    if (share.useForHeight)
      element.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical,
                                        parentRect.height * share.percHeight / 100.0f);
    return;
  }
  // A parent 600 high over an element 200 wide gives 3; a share of 50 percent then makes the scale
  // 1.5.
  const float f = parentRect.height / element.sizeDelta().x;
  // This also catches 0 / 0, which is NaN rather than infinite.
  if (!std::isfinite(f)) return;
  float scale = 0.0f;
  bool scaled = false;
  if (share.useForHeight) {
    scale = f * share.percHeight / 100.0f;
    scaled = true;
  }
  // The width's share wins when both are asked for.
  if (share.useForWidth) {
    scale = f * share.percWidth / 100.0f;
    scaled = true;
  }
  // With neither share asked for, the element keeps the scale it had instead of shrinking to 0.
  if (scaled) element.transform()->set_localScale({scale, scale, scale});
}

// Overwrites whatever the two reflected rectangle fields held before. The parent is looked up just
// this once, so an object moved elsewhere later is still fitted to its old parent.
void UIPercentageSize::Start() {
  rectTransform = &RectTransform::Of(*gameObject());
  parent = rectTransform->parentRect();
}

void UIPercentageSize::Update() {
  Apply();
}

void UIPercentageSize::Apply() {
  RectTransform* element = rectTransform.get();
  RectTransform* parentRect = parent.get();
  if (!element || !parentRect) return;
  Fit(*element, *parentRect, {useForWidth, useForHeight, useScale, percWidth, percHeight});
}

}  // namespace game::vantor
