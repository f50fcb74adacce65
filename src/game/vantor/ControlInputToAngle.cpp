/*
 * Turns a target by the mapped control value in two steps per frame. Update restores the
 * remembered angles, and LateUpdate reads the angles back and adds the turn, so changes made in
 * between are kept.
 */
#include "game/vantor/ControlInputToAngle.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace game::vantor {

void ControlInputToAngle::Reflect(engine::TypeBuilder<ControlInputToAngle>& t) {
  t.Field("targetTransform", &ControlInputToAngle::targetTransform)
      .Field("origAnglesAlreadySet", &ControlInputToAngle::origAnglesAlreadySet)
      .Field("origAngles", &ControlInputToAngle::origAngles)
      .Field("mode", &ControlInputToAngle::mode)
      .Field("doLocally", &ControlInputToAngle::doLocally);
}

engine::Transform* ControlInputToAngle::Target() {
  // An unset target becomes the component's own object and stays so for later calls.
  if (!targetTransform) targetTransform = gameObject();
  return targetTransform->transform();
}

engine::Vector3 ControlInputToAngle::Angles(engine::Transform* target) const {
  return doLocally ? target->localEulerAngles() : target->eulerAngles();
}

void ControlInputToAngle::SetAngles(engine::Transform* target,
                                    const engine::Vector3& angles) const {
  if (doLocally)
    target->set_localEulerAngles(angles);
  else
    target->set_eulerAngles(angles);
}

void ControlInputToAngle::Update() {
  engine::Transform* target = Target();
  // Captured once, before any turn is added; if the flag is already set, the stored origAngles are
  // used as they are.
  if (!origAnglesAlreadySet) {
    origAngles = Angles(target);
    origAnglesAlreadySet = true;
  }
  SetAngles(target, origAngles);
}

// Relies on Update having reset the angles: from 10 degrees a turn of 45 gives 55 each frame,
// where without the reset the next frame would reach 100.
void ControlInputToAngle::LateUpdate() {
  engine::Transform* target = Target();
  const float turn = GetCurrentControlValueMapped();
  engine::Vector3 angles = Angles(target);
  switch (mode) {
    case AngleControlMode::X:
      angles.x += turn;
      break;
    case AngleControlMode::Y:
      angles.y += turn;
      break;
    case AngleControlMode::Z:
      angles.z += turn;
      break;
  }
  SetAngles(target, angles);
}

}  // namespace game::vantor
