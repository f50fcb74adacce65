#pragma once
// Slides its object sideways by `speed` every frame and wraps it around: past `right` it comes
// back at `left` (with `reverse`, the other way round). y and z stay. Drifting clouds, fish,
// a conveyor's crates.

#include "engine/core/Component.h"

namespace game {

class WaveMakerLeftRight : public engine::Component {
  BM_COMPONENT(WaveMakerLeftRight, engine::Component)

 public:
  // x change per frame.
  float speed = 0.05f;
  float right = 10.0f;
  float left = -10.0f;
  // Move to the left.
  bool reverse = false;

  void Update() override;
};

}  // namespace game
