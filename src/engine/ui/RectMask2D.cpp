/*
 * Turns the mask's rectangle into an upright box in a canvas's space by way of world space, while
 * the pointer test hands the RectTransform itself to RectTransformUtility and does not use that
 * box.
 */
#include "engine/ui/RectMask2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void RectMask2D::Reflect(TypeBuilder<RectMask2D>& /*t*/) {}

Rect RectMask2D::RectIn(const Canvas& canvas) const {
  Vector3 corners[4];
  rectTransform().GetWorldCorners(corners);
  const Matrix4x4 toCanvas = canvas.transform()->worldToLocalMatrix();
  // Inverted infinities make the first corner set both bounds. A 100 by 100 square turned 45
  // degrees against the canvas gives a box about 141 wide.
  Vector2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
  for (const Vector3& c : corners) {
    const Vector2 p = toCanvas.MultiplyPoint3x4(c);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

// Without a canvas the result is in the object's own local space, with the pivot at the origin.
Rect RectMask2D::canvasRect() const {
  const Canvas* c = canvas();
  return c ? RectIn(*c) : rectTransform().rect();
}

bool RectMask2D::IsRaycastLocationValid(const Vector2& screenPoint,
                                        const Camera* eventCamera) const {
  return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint,
                                                            eventCamera);
}

}  // namespace engine
