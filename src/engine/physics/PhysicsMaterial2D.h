#pragma once
// Surface properties that colliders share: friction and bounciness.
//
// A material is an asset: every holder of Asset<PhysicsMaterial2D> with the same name holds the
// same object. Box2D copies friction and restitution into each fixture when the fixture is
// made, so changing the fields of a material reaches only fixtures made afterwards (a collider
// enabled later, a changed shape); assigning a material to a collider or body applies it to
// their existing fixtures at once.

#include "engine/core/Reflection.h"

namespace engine {

struct PhysicsMaterial2D {
  float friction = 0.4f;
  // Box2D's restitution: 0 keeps nothing of the approach speed, 1 keeps all of it.
  float bounciness = 0.0f;

  static constexpr const char* kAssetKind = "PhysicsMaterial2D";
  static void Reflect(RecordBuilder<PhysicsMaterial2D>& r);
};

}  // namespace engine
