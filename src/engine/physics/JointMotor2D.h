#pragma once
// The motor of a HingeJoint2D: the speed it drives the joint at (degrees per second) and the
// largest torque it may use for that (N m).

#include "engine/core/Reflection.h"

namespace engine {

struct JointMotor2D {
  float motorSpeed = 0.0f;
  float maxMotorTorque = 10000.0f;

  static void Reflect(RecordBuilder<JointMotor2D>& r);
};

}  // namespace engine
