/*
 * Reacts to a trigger hit by writing the exit's x and y straight into the transform of the
 * collider's object, then, with resetForce on, clearing the linear and angular velocity of its
 * body.
 */
#include "game/core/Teleporter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

void Teleporter::Reflect(engine::TypeBuilder<Teleporter>& t) {
  t.Field("teleportOut", &Teleporter::teleportOut).Field("resetForce", &Teleporter::resetForce);
}

void Teleporter::OnTriggerEnter2D(engine::Collider2D& other) {
  if (!teleportOut) return;
  engine::GameObject* go = other.gameObject();
  const engine::Vector3 exit = teleportOut->position();
  const engine::Vector3 own = go->transform()->position();
  // An object at (1, 2, 5) and an exit at (8, 3, 0) give (8, 3, 5).
  go->transform()->set_position({exit.x, exit.y, own.z});
  if (!resetForce) return;
  // Everything that reaches a teleporter carries a body; a bodiless collider is only moved.
  if (auto* body = go->GetComponent<engine::Rigidbody2D>()) {
    body->set_velocity({0.0f, 0.0f});
    body->set_angularVelocity(0.0f);
  }
}

}  // namespace game
