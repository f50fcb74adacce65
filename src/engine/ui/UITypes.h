#pragma once

namespace engine {

// Adds the UI toolkit's component types to ComponentTypes, so that scene files can name them
// (idempotent). Also adds the drawing module's types, which Canvas builds on.
void RegisterUITypes();

}  // namespace engine
