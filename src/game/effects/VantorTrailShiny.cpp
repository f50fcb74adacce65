#include "game/effects/VantorTrailShiny.h"

namespace game::vantor {

// Every field comes from the game's copy.
void TrailShiny::Reflect(engine::TypeBuilder<TrailShiny>&) {}

}  // namespace game::vantor
