#pragma once
// Pulses the colour of the image widget on its object between two colours, as PulseColor does
// for a renderer (ColorPulseCycle.h).

#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}

namespace game {

class ColorPulse : public engine::Component {
  BM_COMPONENT(ColorPulse, engine::Component)

 public:
  float colorPulseTimeMul = 1.0f;
  engine::Color colorPulseCol1 = engine::Color::white;
  engine::Color colorPulseCol2 = engine::Color::red;
  engine::AnimationCurve colorCurve;
  bool useCurve = false;
  // The image on the same object, taken before the first frame.
  engine::Ref<engine::Image> img;

  void Start() override;
  void Update() override;
};

}  // namespace game
