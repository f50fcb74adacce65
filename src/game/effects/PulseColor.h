#pragma once
// Pulses the "_Color" of a renderer's material between two colours (ColorPulseCycle.h). The
// renderer is the one on `visual`, found before the first frame; it gets a material of its own,
// so that others sharing its material keep their colour.

#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Renderer;
}  // namespace engine

namespace game {

class PulseColor : public engine::Component {
  BM_COMPONENT(PulseColor, engine::Component)

 public:
  // Radians per second of level time.
  float colorPulseTimeMul = 1.0f;
  engine::Color colorPulseCol1 = engine::Color::white;
  engine::Color colorPulseCol2 = engine::Color::red;
  engine::AnimationCurve colorCurve;
  bool useCurve = false;
  // The object whose renderer is coloured.
  engine::Ref<engine::GameObject> visual;
  engine::Ref<engine::Renderer> rend;
  // Kept for scene files; not read.
  bool destroyTriggered = false;

  void Start() override;
  void Update() override;
};

}  // namespace game
