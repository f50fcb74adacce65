#pragma once
// The base of the small components that turn a named control input into something on screen.
// The value is read by name every call, so a misnamed helper warns every frame (VantorLog).

#include <string>

#include "engine/core/Component.h"

namespace game::vantor {

class ControlInputHelper : public engine::Component {
  BM_COMPONENT(ControlInputHelper, engine::Component)

 public:
  std::string controlName;
  float mapToMin = 0.0f;
  float mapToMax = 90.0f;

  float GetCurrentControlValue() const;
  // mapToMin + value * (mapToMax - mapToMin).
  float GetCurrentControlValueMapped() const;
};

}  // namespace game::vantor
