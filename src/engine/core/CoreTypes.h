#pragma once

namespace engine {

// Adds the core's component types to ComponentTypes (idempotent).
void RegisterCoreTypes();

}  // namespace engine
