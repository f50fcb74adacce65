#include "game/effects/VantorSimpleAnimations.h"

namespace game::vantor {

// Every field comes from the game's copy.
void SimpleAnimations::Reflect(engine::TypeBuilder<SimpleAnimations>&) {}

}  // namespace game::vantor
