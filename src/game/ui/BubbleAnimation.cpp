/*
 * Moves an object up a little in each frame update and wraps it to a lower height at a random x;
 * Start has to record the centre first.
 */
#include "game/ui/BubbleAnimation.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace game {

void BubbleAnimation::Reflect(engine::TypeBuilder<BubbleAnimation>& t) {
  t.Field("range", &BubbleAnimation::range)
      .Field("speed", &BubbleAnimation::speed)
      .Field("maxY", &BubbleAnimation::maxY)
      .Field("startY", &BubbleAnimation::startY)
      .Field("startPositionX", &BubbleAnimation::startPositionX);
}

void BubbleAnimation::Start() {
  startPositionX = transform()->position().x;
}

void BubbleAnimation::Update() {
  engine::Transform* self = transform();
  engine::Vector3 position = self->position() + engine::Vector3(0.0f, speed, 0.0f);
  // With the defaults, a y of 8.5 becomes 9.5, passes 9 and wraps to -6, at most 10 units left or
  // right of the centre.
  if (position.y > maxY) {
    position = engine::Vector3(startPositionX - range / 2.0f + engine::Random::Range(0.0f, range),
                               startY, position.z);
  }
  self->set_position(position);
}

}  // namespace game
