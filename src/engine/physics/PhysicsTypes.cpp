// The component types of the physics module, for scene files and the inspector.
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

// A new component type of the module needs its own line here, or this function leaves it unknown
// to scene files. Repeated calls rely on ComponentTypes::Add accepting a type it already holds,
// since nothing here remembers an earlier call.
void RegisterPhysicsTypes() {
  ComponentTypes::Add(ComponentTypeOf<Rigidbody2D>());
  ComponentTypes::Add(ComponentTypeOf<Collider2D>());
  ComponentTypes::Add(ComponentTypeOf<CircleCollider2D>());
  ComponentTypes::Add(ComponentTypeOf<BoxCollider2D>());
  ComponentTypes::Add(ComponentTypeOf<PolygonCollider2D>());
  ComponentTypes::Add(ComponentTypeOf<EdgeCollider2D>());
  ComponentTypes::Add(ComponentTypeOf<HingeJoint2D>());
}

}  // namespace engine
