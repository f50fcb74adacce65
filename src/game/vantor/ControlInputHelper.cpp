/*
 * Reads a control input by name and maps it linearly onto a configured range for derived
 * components.
 */
#include "game/vantor/ControlInputHelper.h"

#include "engine/core/Reflection.h"
#include "game/vantor/ControlInput.h"

namespace game::vantor {

void ControlInputHelper::Reflect(engine::TypeBuilder<ControlInputHelper>& t) {
  t.Field("controlName", &ControlInputHelper::controlName)
      .Field("mapToMin", &ControlInputHelper::mapToMin)
      .Field("mapToMax", &ControlInputHelper::mapToMax);
}

float ControlInputHelper::GetCurrentControlValue() const {
  return ControlInput::GetCurrentValue(controlName);
}

// Not clamped: with the default range 0 to 90, a value of 0.5 gives 45 and 1.5 gives 135.
float ControlInputHelper::GetCurrentControlValueMapped() const {
  return mapToMin + GetCurrentControlValue() * (mapToMax - mapToMin);
}

}  // namespace game::vantor
