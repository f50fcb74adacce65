#include "game/dynamics/LiquidParticle.h"

#include <algorithm>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/LiquidManager.h"

namespace game {

namespace {

// The lava's feel for the dudes reaches this far beyond its body.
constexpr float kLavaReach = 1.5f;

bool IsFatDude(const engine::GameObject& go) {
  return go.tag().find("FatDude") != std::string::npos;
}

}  // namespace

void LiquidParticle::Reflect(engine::TypeBuilder<LiquidParticle>& t) {
  t.Field("state", &LiquidParticle::state)
      .Field("lifetime", &LiquidParticle::lifetime)
      .Field("age", &LiquidParticle::age)
      .Field("scareDuration", &LiquidParticle::scareDuration)
      .Field("scareImpulse", &LiquidParticle::scareImpulse);
}

LiquidParticle::Physics LiquidParticle::PhysicsOf(LiquidState state) {
  switch (state) {
    case LiquidState::Gas:
      return {0.02f, -0.35f, 1.5f};
    case LiquidState::Lava:
      return {0.6f, 1.6f, 1.2f};
    case LiquidState::Water:
    default:
      return {0.1f, 1.0f, 0.2f};
  }
}

void LiquidParticle::Begin(LiquidState particleState, float particleLifetime) {
  state = particleState;
  lifetime = particleLifetime;
  age = 0.0f;
  if (auto* body = gameObject()->GetComponent<engine::Rigidbody2D>()) {
    const Physics physics = PhysicsOf(state);
    body->set_mass(physics.mass);
    body->set_gravityScale(physics.gravityScale);
    body->set_drag(physics.drag);
  }
  if (state != LiquidState::Lava) return;
  auto* solid = gameObject()->GetComponent<engine::CircleCollider2D>();
  for (auto* c : gameObject()->GetComponents<engine::CircleCollider2D>())
    if (c->isTrigger()) return;  // the template brings its own
  auto* feel = gameObject()->AddComponent<engine::CircleCollider2D>();
  feel->set_radius((solid ? solid->radius() : 0.1f) * kLavaReach);
  feel->set_isTrigger(true);
}

void LiquidParticle::FixedUpdate() {
  age += engine::Time::fixedDeltaTime();
  if (age >= lifetime && !ending_) {
    ending_ = true;
    engine::Destroy(gameObject());
  }
}

void LiquidParticle::Update() {
  const float left = lifetime - age;
  if (left >= kShrinkSeconds) return;
  engine::Transform* self = transform();
  if (self->childCount() == 0) return;
  engine::Transform* visual = self->GetChild(0);
  if (!visualScaleTaken_) {
    visualScale_ = {visual->localScale().x, visual->localScale().y};
    visualScaleTaken_ = true;
  }
  const float f = std::clamp(left / kShrinkSeconds, 0.0f, 1.0f);
  visual->set_localScale({visualScale_.x * f, visualScale_.y * f, 1.0f});
}

void LiquidParticle::OnTriggerEnter2D(engine::Collider2D& other) {
  if (state != LiquidState::Lava) return;
  engine::Rigidbody2D* dudeBody = other.attachedRigidbody();
  engine::GameObject* dude = dudeBody ? dudeBody->gameObject() : other.gameObject();
  if (!IsFatDude(*dude)) return;
  if (LiquidManager* crowd = LiquidManager::it.get().get())
    crowd->Touch(scareDuration, dude->name());
  if (!dudeBody) return;
  const engine::Vector3 away = dude->transform()->position() - transform()->position();
  engine::Vector2 direction(away.x, away.y);
  direction = direction.magnitude() > 0.0f ? direction.normalized() : engine::Vector2(0.0f, 1.0f);
  // Away and a little up: a scared dude hops.
  direction = (direction + engine::Vector2(0.0f, 0.5f)).normalized();
  dudeBody->AddForce(direction * scareImpulse, engine::ForceMode2D::Impulse);
}

}  // namespace game
