#pragma once
// Shimmers the trail renderer on its object through the colour cycle of ShinyCycle.h. The
// start colour follows the cycle and the end colour is given the same value, so the trail always
// shows one colour. The exercise-controller platform layer carries a copy,
// game::vantor::TrailShiny.

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/effects/ShinyCycle.h"

namespace engine {
class TrailRenderer;
}

namespace game {

class TrailShiny : public engine::Component {
  BM_COMPONENT(TrailShiny, engine::Component)

 public:
  // The colour cycle, in order.
  std::vector<engine::Color> colorss = shiny::DefaultColors();
  // Colour steps per second.
  float timeMul = 1.0f;
  // Share of the way from the visual's colour to the cycle's covered per frame.
  float lerp = 0.05f;
  // The TrailRenderer on the same object, taken before the first frame unless a scene set one.
  engine::Ref<engine::TrailRenderer> rend;

  void Start() override;
  // Nothing without a renderer.
  void Update() override;
};

}  // namespace game
