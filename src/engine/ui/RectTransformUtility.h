#pragma once
// Mappings between screen pixels and UI rectangles, as the reference engine's
// RectTransformUtility. `cam` is the camera the rectangle is seen through: null for a
// ScreenSpaceOverlay canvas (whose world space is screen pixels), the canvas's worldCamera for
// ScreenSpaceCamera, the viewing camera for WorldSpace (Canvas::eventCamera() gives it).
// Screen pixels count from the lower-left corner. Main thread only.

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

class Camera;
class RectTransform;

class RectTransformUtility {
 public:
  // Where the screen point's ray (along the camera's view) meets the rectangle's plane, in
  // world space. False when the ray runs along the plane or meets it behind the camera.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                 const Vector2& screenPoint, const Camera* cam,
                                                 Vector3& worldPoint);
  // The same point in the rectangle's local space (the pivot at the origin), x and y.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                 const Vector2& screenPoint, const Camera* cam,
                                                 Vector2& localPoint);
  // Whether the screen point falls on the rectangle (its rect(), lower and left edges in).
  static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint,
                                           const Camera* cam = nullptr);
  // The screen pixel a world point shows at: through the camera, or the point's x and y
  // without one.
  static Vector2 WorldToScreenPoint(const Camera* cam, const Vector3& worldPoint);
};

}  // namespace engine
