#pragma once
// Shows a control input on a UI slider: its normalized value becomes the mapped value (the
// slider clamps it to 0..1).

#include "engine/core/Object.h"
#include "engine/ui/Slider.h"
#include "game/vantor/ControlInputHelper.h"

namespace game::vantor {

class ControlInputToUISlider : public ControlInputHelper {
  BM_COMPONENT(ControlInputToUISlider, ControlInputHelper)

 public:
  engine::Ref<engine::Slider> targetSlider;

  void Update() override;
};

}  // namespace game::vantor
