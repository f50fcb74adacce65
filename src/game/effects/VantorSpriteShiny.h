#pragma once
// The exercise-controller platform's copy of game::SpriteShiny: the same fields and behaviour
// under the platform's type name, so it is that class.

#include "game/effects/SpriteShiny.h"

namespace game::vantor {

class SpriteShiny : public game::SpriteShiny {
  BM_COMPONENT_NAMED(SpriteShiny, game::SpriteShiny, "Vantor.SpriteShiny")
};

}  // namespace game::vantor
