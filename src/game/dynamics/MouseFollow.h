#pragma once
// Eases its object towards the pointer, seen through the main camera: each frame it covers
// `lerp` of the remaining distance (1 jumps to the pointer). Nothing without a main camera.

#include "engine/core/Component.h"

namespace game {

class MouseFollow : public engine::Component {
  BM_COMPONENT(MouseFollow, engine::Component)

 public:
  // z of the followed point.
  float z = 0.0f;
  float lerp = 1.0f;

  void Update() override;
};

}  // namespace game
