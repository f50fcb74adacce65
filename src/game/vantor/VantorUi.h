#pragma once
// Marks the platform layer's UI objects; it has no behaviour of its own.

#include "engine/core/Component.h"

namespace game::vantor {

class VantorUi : public engine::Component {
  BM_COMPONENT(VantorUi, engine::Component)
};

}  // namespace game::vantor
