#pragma once
// Gives the renderer on its object a random fully saturated, full-value colour before the
// first frame, in a material of its own.

#include "engine/core/Component.h"

namespace game {

class RandomColor : public engine::Component {
  BM_COMPONENT(RandomColor, engine::Component)

 public:
  void Start() override;
};

}  // namespace game
