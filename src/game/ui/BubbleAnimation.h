#pragma once
// A decoration bubble that rises by a fixed step every frame and, once above maxY, starts again
// at startY somewhere in a band of width `range` around the x it had at start.
//
// The rise is per frame, not per second, as the decoration was tuned that way. Main thread only.

#include "engine/core/Component.h"

namespace game {

class BubbleAnimation : public engine::Component {
  BM_COMPONENT(BubbleAnimation, engine::Component)

 public:
  // World units; the width of the band in which the bubble restarts.
  float range = 20.0f;
  // World units per frame update.
  float speed = 1.0f;
  float maxY = 9.0f;
  float startY = -6.0f;
  // The centre of the restart band; taken from the position before the first frame update.
  float startPositionX = 0.0f;

  void Start() override;
  void Update() override;
};

}  // namespace game
