#pragma once
// Keeps its object alive across scene loads, from before its first frame on.

#include "engine/core/Component.h"

namespace game::vantor {

class DontDestroy : public engine::Component {
  BM_COMPONENT_NAMED(DontDestroy, engine::Component, "Vantor.DontDestroy")

 public:
  void Start() override;
};

}  // namespace game::vantor
