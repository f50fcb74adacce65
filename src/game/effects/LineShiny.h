#pragma once
// Shimmers the line renderer on its object through the colour cycle of ShinyCycle.h. The
// colour is followed from the line's end colour and written to both ends, so the line always
// shows one colour.

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/effects/ShinyCycle.h"

namespace engine {
class LineRenderer;
}

namespace game {

class LineShiny : public engine::Component {
  BM_COMPONENT(LineShiny, engine::Component)

 public:
  // The colour cycle, in order.
  std::vector<engine::Color> colorss = shiny::DefaultColors();
  // Colour steps per second.
  float timeMul = 1.0f;
  // Share of the way from the visual's colour to the cycle's covered per frame.
  float lerp = 0.05f;
  // The LineRenderer on the same object, taken before the first frame unless a scene set one.
  engine::Ref<engine::LineRenderer> rend;

  void Start() override;
  // Nothing without a renderer.
  void Update() override;
};

}  // namespace game
