#pragma once
// Turns an object about one axis by a control input: its angle on that axis is the angle it had
// at its first frame plus the mapped value, in degrees. The angles are put back in Update and
// the turn added in LateUpdate, so that other components' Updates see the object unturned.

#include "engine/core/EnumInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Vector3.h"
#include "game/vantor/ControlInputHelper.h"

namespace game::vantor {

enum class AngleControlMode { X = 0, Y = 1, Z = 2 };
BM_ENUM(AngleControlMode, X, Y, Z)

class ControlInputToAngle : public ControlInputHelper {
  BM_COMPONENT(ControlInputToAngle, ControlInputHelper)

 public:
  // None: the helper's own object.
  engine::Ref<engine::GameObject> targetTransform;
  bool origAnglesAlreadySet = false;
  engine::Vector3 origAngles;
  AngleControlMode mode = AngleControlMode::X;
  // Local angles (true) or world angles.
  bool doLocally = true;

  void Update() override;
  void LateUpdate() override;

 private:
  engine::Transform* Target();
  engine::Vector3 Angles(engine::Transform* target) const;
  void SetAngles(engine::Transform* target, const engine::Vector3& angles) const;
};

}  // namespace game::vantor
