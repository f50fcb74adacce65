/*
 * Looks for a missing target once per frame and eases towards it on each physics step, which does
 * nothing until there is one.
 */
#include "game/dynamics/Follow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {

using engine::Vector3;

void Follow::Reflect(engine::TypeBuilder<Follow>& t) {
  t.Field("target", &Follow::target)
      .Field("targetName", &Follow::targetName)
      .Field("lerp", &Follow::lerp)
      .Field("keepZ", &Follow::keepZ);
}

void Follow::Update() {
  if (!target && !targetName.empty()) target = engine::GameObject::Find(targetName);
}

void Follow::FixedUpdate() {
  if (!target) return;
  const Vector3 here = transform()->position();
  const Vector3 there = target->transform()->position();
  const Vector3 goal(there.x, there.y, keepZ ? here.z : there.z);
  // At lerp 0.05 a gap of 10 units shrinks by 0.5, then by 0.475.
  transform()->set_position(Vector3::Lerp(here, goal, lerp));
}

}  // namespace game
