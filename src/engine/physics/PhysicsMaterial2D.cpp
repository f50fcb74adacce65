/*
 * Binds friction and bounciness to their reflected names, so both can be handled by name.
 */
#include "engine/physics/PhysicsMaterial2D.h"

namespace engine {

void PhysicsMaterial2D::Reflect(RecordBuilder<PhysicsMaterial2D>& r) {
  r.Name("PhysicsMaterial2D")
      .Field("friction", &PhysicsMaterial2D::friction)
      .Field("bounciness", &PhysicsMaterial2D::bounciness);
}

}  // namespace engine
