/*
 * Start takes the body out of the simulation, and Update then adds up the time the chosen angle
 * spends inside the window. Once that is long enough, Update simulates the body, records the fall
 * and disables the component, which also ends the counting.
 */
#include "game/core/FallOffOnRotation.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/progress/ValueStore.h"

namespace game {

void FallOffOnRotation::Reflect(engine::TypeBuilder<FallOffOnRotation>& t) {
  t.Field("RotationAxis", &FallOffOnRotation::RotationAxis)
      .Field("RotationFallOff", &FallOffOnRotation::RotationFallOff)
      .Field("RotationMargin", &FallOffOnRotation::RotationMargin)
      .Field("SecondsStayInRotationForFallOff", &FallOffOnRotation::SecondsStayInRotationForFallOff)
      .Field("ValueStoreId", &FallOffOnRotation::ValueStoreId)
      .Field("HasFallenOff", &FallOffOnRotation::HasFallenOff)
      .Field("timeInRotation", &FallOffOnRotation::timeInRotation)
      .Operation("SetRigidBody", &FallOffOnRotation::SetRigidBody);
}

void FallOffOnRotation::Start() {
  SetRigidBody(false);
}

void FallOffOnRotation::Update() {
  const engine::Vector3 euler = transform()->eulerAngles();
  const float angle = RotationAxis == Axis::X   ? euler.x
                      : RotationAxis == Axis::Y ? euler.y
                                                : euler.z;
  // The sign is dropped, so -170 counts like 170. With the defaults the window runs from 160 to
  // 200, both ends excluded.
  const float a = std::abs(angle);
  if (RotationFallOff - RotationMargin < a && a < RotationFallOff + RotationMargin) {
    timeInRotation += engine::Time::deltaTime();
    if (timeInRotation >= SecondsStayInRotationForFallOff) {
      HasFallenOff = true;
      SetRigidBody(true);
      // An empty id would only add a nameless entry to the save file.
      if (!ValueStoreId.empty()) ValueStore::It().StoreValue(ValueStoreId, true);
      set_enabled(false);
    }
  } else {
    // One frame outside the window discards the time gathered so far: 4.9 s upside down followed
    // by a short tilt back starts again from zero.
    timeInRotation = 0.0f;
  }
}

void FallOffOnRotation::SetRigidBody(bool enabled) {
  if (auto* body = GetComponent<engine::Rigidbody2D>()) {
    body->set_simulated(enabled);
    return;
  }
  engine::Log::Error("Please add a rigidbody in order for this object to fall off", gameObject());
}

}  // namespace game
