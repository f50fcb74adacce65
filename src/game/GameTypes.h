#pragma once

namespace game {

// Adds every component type of the game to engine::ComponentTypes, so that scene and template
// files can name them. Idempotent.
void RegisterGameTypes();

}  // namespace game
