#include "game/vantor/Utils.h"

#include <algorithm>
#include <cmath>

namespace game::vantor {

float Utils::Mod(float x, float m) {
  m = std::fabs(m);
  float r = std::fmod(x, m);
  if (r < 0.0f) r += m;
  // A remainder a hair below zero rounds up to m itself when m is added; the result must stay
  // below m so that callers can index with it.
  if (r >= m) r = 0.0f;
  return r;
}

float Utils::ModularDistance(float a, float b, float m) {
  return std::min(Mod(a - b, m), Mod(b - a, m));
}

}  // namespace game::vantor
