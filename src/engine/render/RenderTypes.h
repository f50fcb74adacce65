#pragma once

namespace engine {

// Adds the drawing module's component types to ComponentTypes, so that scene files can name
// them (idempotent).
void RegisterRenderTypes();

}  // namespace engine
