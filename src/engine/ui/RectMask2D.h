#pragma once
// Clips the drawing of everything below it to its rectangle, as the reference engine's RectMask2D
// (the viewport of a scroll view). Clipping cuts the triangles of its object's graphics and of
// all graphics below it on the CPU, in the space of the canvas that draws them: what lies
// outside the rectangle is cut away and the texture coordinates are cut with the triangles, so
// a half-hidden image shows its visible half undistorted. Masks inside masks clip to the
// intersection. A rotated mask clips to the box its corners make in the canvas's space.
//
// While enabled, the pointer cannot hit what it clips away (Graphic::Raycast). A mask above a
// nested canvas clips that canvas's graphics too; one above the root canvas does nothing.
// Main thread only.

#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Camera;

class RectMask2D final : public UIBehaviour {
  BM_COMPONENT(RectMask2D, UIBehaviour)

 public:
  // The rectangle in the local space of `canvas`'s object: the box around its corners.
  Rect RectIn(const Canvas& canvas) const;
  // The rectangle in the space of the canvas that draws it, or its own rect() without one.
  Rect canvasRect() const;

  // Whether the screen point falls inside the mask (it passes the pointer there). `eventCamera`
  // as RectTransformUtility takes it.
  bool IsRaycastLocationValid(const Vector2& screenPoint, const Camera* eventCamera) const;
};

}  // namespace engine
