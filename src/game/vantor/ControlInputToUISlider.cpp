/*
 * Copies the mapped control value to a slider every frame, doing nothing while no slider is set.
 */
#include "game/vantor/ControlInputToUISlider.h"

#include "engine/core/Reflection.h"

namespace game::vantor {

void ControlInputToUISlider::Reflect(engine::TypeBuilder<ControlInputToUISlider>& t) {
  t.Field("targetSlider", &ControlInputToUISlider::targetSlider);
}

void ControlInputToUISlider::Update() {
  // The inherited default range of 0 to 90 would map 0.5 to 45, which the slider clamps to 1.
  if (engine::Slider* slider = targetSlider.get())
    slider->set_normalizedValue(GetCurrentControlValueMapped());
}

}  // namespace game::vantor
