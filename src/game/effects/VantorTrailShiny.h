#pragma once
// The exercise-controller platform's copy of game::TrailShiny: the same fields and behaviour
// under the platform's type name, so it is that class.

#include "game/effects/TrailShiny.h"

namespace game::vantor {

class TrailShiny : public game::TrailShiny {
  BM_COMPONENT_NAMED(TrailShiny, game::TrailShiny, "Vantor.TrailShiny")
};

}  // namespace game::vantor
