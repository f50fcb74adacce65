// The component types of the core module, for scene files and the inspector.
#include "engine/core/CoreTypes.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace engine {

void RegisterCoreTypes() {
  ComponentTypes::Add(ComponentTypeOf<Transform>());
}

}  // namespace engine
