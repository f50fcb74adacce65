/*
 * Casts a ray from a screen point onto the plane of a UI rectangle and turns the hit into world
 * space, local space or a yes/no answer. Each step builds on the one before: the containment test
 * asks for the local point, which asks for the world point, so a miss in the plane cast passes up
 * as false. WorldToScreenPoint goes the other way. It keeps no state.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              const Vector2& screenPoint,
                                                              const Camera* cam,
                                                              Vector3& worldPoint) {
  // Cleared first, so a false return leaves zero here instead of the caller's old value.
  worldPoint = Vector3::zero;
  // Without a camera the screen is the world's x-y plane seen from -z, as the reference engine
  // casts for overlay canvases.
  Vector3 origin{screenPoint.x, screenPoint.y, -100.0f};
  Vector3 direction = Vector3::forward;
  if (cam) {
    origin = cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0.0f});
    direction = cam->transform()->forward();
  }
  const Transform& t = *rect.transform();
  const Vector3 normal = t.rotation() * Vector3::back;
  const float facing = Vector3::Dot(direction, normal);
  // A ray almost parallel to the plane has no usable hit, and dividing by so small a number would
  // throw the point far away.
  if (std::abs(facing) < 1e-6f) return false;
  // Overlay example: origin z -100, plane at z 0, normal (0, 0, -1) gives facing -1 and -100 / -1
  // = 100 units along the ray. The sign of the normal cancels out, so a rectangle turned away from
  // the viewer is hit as well.
  const float distance = Vector3::Dot(t.position() - origin, normal) / facing;
  if (distance < 0.0f) return false;
  worldPoint = origin + direction * distance;
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              const Vector2& screenPoint,
                                                              const Camera* cam,
                                                              Vector2& localPoint) {
  localPoint = Vector2::zero;
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world)) return false;
  localPoint = rect.transform()->InverseTransformPoint(world);
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect,
                                                        const Vector2& screenPoint,
                                                        const Camera* cam) {
  Vector2 local;
  // The bool must be tested first: a miss leaves local at zero, which may well lie inside the
  // rectangle.
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local) &&
         rect.rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, const Vector3& worldPoint) {
  if (!cam) return worldPoint;
  return cam->WorldToScreenPoint(worldPoint);
}

}  // namespace engine
