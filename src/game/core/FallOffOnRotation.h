#pragma once
// A loose part (a hat, a flag) held by its parent until it has been upside down long enough:
// then its 2D rigid body is simulated again and it falls, and the fall is noted in the store
// (ValueStoreId, for example "HatHasFallenOff"). The component switches itself off after that.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"

namespace game {

class FallOffOnRotation : public engine::Component {
  BM_COMPONENT(FallOffOnRotation, engine::Component)

 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };

  Axis RotationAxis = Axis::Z;
  // Degrees; the part counts while its angle lies strictly within RotationMargin of this.
  float RotationFallOff = 180.0f;
  float RotationMargin = 20.0f;
  float SecondsStayInRotationForFallOff = 5.0f;
  std::string ValueStoreId;
  bool HasFallenOff = false;
  // Seconds spent within the window without a break.
  float timeInRotation = 0.0f;

  // Holds the part in place.
  void Start() override;
  void Update() override;

  // Whether the part's 2D rigid body is simulated; an object without one gets an error line.
  void SetRigidBody(bool enabled);
};

BM_ENUM(FallOffOnRotation::Axis, X, Y, Z)

}  // namespace game
