#pragma once
// The game's copy of the platform layer's circle arithmetic (vantor::Utils), same behaviour.

#include "game/vantor/Utils.h"

namespace game {

class Utils {
 public:
  // In [0, |m|) for any sign of x and m.
  static float Mod(float x, float m) { return vantor::Utils::Mod(x, m); }
  static float ModularDistance(float a, float b, float m) {
    return vantor::Utils::ModularDistance(a, b, m);
  }
};

}  // namespace game
