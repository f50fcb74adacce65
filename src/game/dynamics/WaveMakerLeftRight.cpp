/*
 * Adds a fixed step to the world x on every update, so the pace follows the frame rate, and jumps
 * to the opposite limit once the near one is passed.
 */
#include "game/dynamics/WaveMakerLeftRight.h"

#include "engine/core/Transform.h"

namespace game {

void WaveMakerLeftRight::Reflect(engine::TypeBuilder<WaveMakerLeftRight>& t) {
  t.Field("speed", &WaveMakerLeftRight::speed)
      .Field("right", &WaveMakerLeftRight::right)
      .Field("left", &WaveMakerLeftRight::left)
      .Field("reverse", &WaveMakerLeftRight::reverse);
}

void WaveMakerLeftRight::Update() {
  engine::Vector3 p = transform()->position();
  if (!reverse) {
    p.x += speed;
    // The overshoot is dropped: from 9.98 a step of 0.05 gives 10.03, which becomes exactly -10.
    if (p.x > right) p.x = left;
  } else {
    p.x -= speed;
    if (p.x < left) p.x = right;
  }
  transform()->set_position(p);
}

}  // namespace game
