/*
 * Each frame the pointer's world x and y, joined to the component's own z, become the goal, and
 * the object moves a fixed share of the way there, so the pace follows the frame rate.
 */
#include "game/dynamics/MouseFollow.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace game {

using engine::Vector3;

void MouseFollow::Reflect(engine::TypeBuilder<MouseFollow>& t) {
  t.Field("z", &MouseFollow::z).Field("lerp", &MouseFollow::lerp);
}

void MouseFollow::Update() {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const Vector3 pointer = camera->ScreenToWorldPoint(engine::Input::mousePosition());
  const Vector3 goal(pointer.x, pointer.y, z);
  // With lerp 0.25, a gap of 8 units shrinks to 6, then 4.5.
  transform()->set_position(Vector3::Lerp(transform()->position(), goal, lerp));
}

}  // namespace game
