/*
 * Registers the motor's speed and its torque limit as named fields for reflection.
 */
#include "engine/physics/JointMotor2D.h"

namespace engine {

void JointMotor2D::Reflect(RecordBuilder<JointMotor2D>& r) {
  r.Name("JointMotor2D")
      .Field("motorSpeed", &JointMotor2D::motorSpeed)
      .Field("maxMotorTorque", &JointMotor2D::maxMotorTorque);
}

}  // namespace engine
