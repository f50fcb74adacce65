#include "game/effects/VantorSpriteShiny.h"

namespace game::vantor {

// Every field comes from the game's copy.
void SpriteShiny::Reflect(engine::TypeBuilder<SpriteShiny>&) {}

}  // namespace game::vantor
