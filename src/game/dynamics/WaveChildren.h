#pragma once
// Makes the children of its object ripple: every frame each child's coordinate on one axis is
// set to a sine whose phase comes from its coordinate on another axis, so a row of children
// waves like a flag. The clock is real time, so the wave runs on in a paused game.

#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"

namespace game {

enum class Axis { X = 0, Y = 1, Z = 2 };
BM_ENUM(Axis, X, Y, Z)

class WaveChildren : public engine::Component {
  BM_COMPONENT(WaveChildren, engine::Component)

 public:
  // The coordinate that waves.
  Axis useAxisMovement = Axis::Y;
  // The coordinate that sets each child's phase.
  Axis useAxisTime = Axis::X;
  float timeMul = 1.0f;
  // Amplitude.
  float sizeMul = 4.0f;
  // Phase per unit of the phase coordinate.
  float moveFacMul = 1.0f;

  void Update() override;
};

}  // namespace game
