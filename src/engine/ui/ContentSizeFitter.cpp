/*
 * Resizes the object's rectangle to its minimum or preferred layout size, one axis per call, with
 * both layout callbacks sharing FitAlongAxis.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ContentSizeFitter::Reflect(TypeBuilder<ContentSizeFitter>& t) {
  t.Property("horizontalFit", &ContentSizeFitter::horizontalFit,
             &ContentSizeFitter::set_horizontalFit)
      .Property("verticalFit", &ContentSizeFitter::verticalFit,
                &ContentSizeFitter::set_verticalFit);
}

void ContentSizeFitter::SetLayoutHorizontal() {
  FitAlongAxis(0);
}

void ContentSizeFitter::SetLayoutVertical() {
  FitAlongAxis(1);
}

void ContentSizeFitter::FitAlongAxis(int axis) {
  const FitMode fit = axis == 0 ? horizontalFit_ : verticalFit_;
  // An unconstrained axis keeps the size it has; nothing is measured or written.
  if (fit == FitMode::Unconstrained) return;
  RectTransform& rt = rectTransform();
  const float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                             : LayoutUtility::GetPreferredSize(rt, axis);
  // The cast needs RectTransform::Axis to number its axes as here, 0 horizontal and 1 vertical.
  rt.SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}

}  // namespace engine
