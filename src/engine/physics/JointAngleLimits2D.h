#pragma once
// The angle range a HingeJoint2D allows, in degrees.

#include "engine/core/Reflection.h"

namespace engine {

struct JointAngleLimits2D {
  float min = 0.0f;
  float max = 359.0f;

  static void Reflect(RecordBuilder<JointAngleLimits2D>& r);
};

}  // namespace engine
