#pragma once
// The exercise-controller platform's copy of game::SimpleAnimations: the same fields and
// behaviour under the platform's type name, so it is that class.

#include "game/effects/SimpleAnimations.h"

namespace game::vantor {

class SimpleAnimations : public game::SimpleAnimations {
  BM_COMPONENT_NAMED(SimpleAnimations, game::SimpleAnimations, "Vantor.SimpleAnimations")
};

}  // namespace game::vantor
