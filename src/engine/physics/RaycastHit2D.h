#pragma once
// What a ray cast found. The collider pointer is valid until that collider is destroyed: use
// the hit within the frame, and hold a Ref<Collider2D> to keep it longer.

#include "engine/core/Vector2.h"

namespace engine {

class Collider2D;

struct RaycastHit2D {
  Collider2D* collider = nullptr;  // null: nothing was hit
  Vector2 point;                   // where the ray met the collider's surface, in world space
  Vector2 normal;                  // the surface's outward normal there
  float distance = 0.0f;           // from the ray's origin to point
  float fraction = 0.0f;           // distance as a part of the ray's length

  explicit operator bool() const { return collider != nullptr; }
};

}  // namespace engine
