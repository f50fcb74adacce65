#pragma once

namespace engine {

// Adds the physics module's component types to ComponentTypes, so that scene files can name
// them (idempotent).
void RegisterPhysicsTypes();

}  // namespace engine
