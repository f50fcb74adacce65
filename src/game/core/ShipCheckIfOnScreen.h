#pragma once
// On the ship: notes in the store ("ShipOutsideLevel") that the ship has fallen out of the
// level, once per level; the component switches itself off after that.

#include "engine/core/Component.h"

namespace game {

class ShipCheckIfOnScreen : public engine::Component {
  BM_COMPONENT(ShipCheckIfOnScreen, engine::Component)

 public:
  void Update() override;
};

}  // namespace game
