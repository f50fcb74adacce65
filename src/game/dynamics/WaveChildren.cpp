/*
 * Each update walks the direct children and overwrites one local coordinate with a sine of the
 * time and another coordinate. What a child had on the moving axis is replaced, not added to.
 */
#include "game/dynamics/WaveChildren.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

namespace {

// Returns a reference, so the same helper serves for reading the phase and writing the result.
float& Coordinate(engine::Vector3& v, Axis axis) {
  switch (axis) {
    case Axis::X:
      return v.x;
    case Axis::Z:
      return v.z;
    case Axis::Y:
    default:
      return v.y;
  }
}

}  // namespace

void WaveChildren::Reflect(engine::TypeBuilder<WaveChildren>& t) {
  t.Field("useAxisMovement", &WaveChildren::useAxisMovement)
      .Field("useAxisTime", &WaveChildren::useAxisTime)
      .Field("timeMul", &WaveChildren::timeMul)
      .Field("sizeMul", &WaveChildren::sizeMul)
      .Field("moveFacMul", &WaveChildren::moveFacMul);
}

void WaveChildren::Update() {
  const float t = engine::Time::realtimeSinceStartup();
  engine::Transform* self = transform();
  for (int i = 0; i < self->childCount(); ++i) {
    engine::Transform* child = self->GetChild(i);
    engine::Vector3 p = child->localPosition();
    // Read before the write: with both axes the same, the phase is the old coordinate.
    const float phase = Coordinate(p, useAxisTime);
    // With both multipliers 1, a child at x 2 shows now what its neighbour at x 3 showed a second
    // ago.
    Coordinate(p, useAxisMovement) = std::sin((t + phase * moveFacMul) * timeMul) * sizeMul;
    child->set_localPosition(p);
  }
}

}  // namespace game
