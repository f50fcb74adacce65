/*
 * Moves a liquid particle by hand, without a body of its own. Each physics step updates the
 * velocity, proposes a next position and hands it by reference to the crowd, the pushable bodies
 * and the level in turn; each may change both the position and the velocity, and the level comes
 * last so that it judges where the others have put the particle. Only then is the position
 * committed and the age advanced. Update copies the result to the transform once per frame. Begin
 * supplies the level and the pushables, and without them those two stages do nothing.
 */
#include "game/dynamics/LiquidParticle.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/CrowdGrid.h"
#include "game/core/LiquidManager.h"
#include "game/dynamics/LevelOccupancy.h"

namespace game {

using engine::Vector2;

namespace {

Vector2 Flat(const engine::Vector3& v) {
  return {v.x, v.y};
}

bool IsFatDude(const engine::GameObject& go) {
  return go.tag().find("FatDude") != std::string::npos;
}

// Reused by every particle's crowd query: a step asks hundreds of them.
std::vector<int>& Candidates() {
  // One buffer keeps its capacity between queries, so only one query's result can be in use at a
  // time.
  static std::vector<int> candidates;
  return candidates;
}

}  // namespace

void LiquidParticle::Reflect(engine::TypeBuilder<LiquidParticle>& t) {
  t.Field("state", &LiquidParticle::state)
      .Field("lifetime", &LiquidParticle::lifetime)
      .Field("age", &LiquidParticle::age)
      .Field("radius", &LiquidParticle::radius)
      .Field("velocity", &LiquidParticle::velocity)
      .Field("scareDuration", &LiquidParticle::scareDuration)
      .Field("scareImpulse", &LiquidParticle::scareImpulse);
}

// The values follow the order of the Physics fields: mass, gravity scale, drag, bounce, friction.
// Gas rises because its gravity scale is negative, and a value outside the enum moves as water.
LiquidParticle::Physics LiquidParticle::PhysicsOf(LiquidState state) {
  switch (state) {
    case LiquidState::Gas:
      return {0.02f, -0.35f, 1.5f, 0.0f, 0.02f};
    case LiquidState::Lava:
      return {0.6f, 1.6f, 1.2f, 0.0f, 0.12f};
    case LiquidState::Water:
    default:
      return {0.1f, 1.0f, 0.2f, 0.1f, 0.01f};
  }
}

// The starting point is read from the transform, so the object must already stand in its place
// when this is called.
void LiquidParticle::Begin(LiquidState particleState, float particleLifetime, Vector2 startVelocity,
                           std::shared_ptr<LevelOccupancy> level,
                           std::vector<engine::Ref<engine::Rigidbody2D>> pushables) {
  state = particleState;
  lifetime = particleLifetime;
  age = 0.0f;
  velocity = startVelocity;
  position_ = Flat(transform()->position());
  placed_ = true;
  level_ = std::move(level);
  pushables_ = std::move(pushables);
  scared_.clear();
}

float LiquidParticle::ImpactImpulse(Vector2 normal, Vector2 bodyVelocity, float bodyMass,
                                    const Physics& physics) const {
  const Vector2 relative = velocity - bodyVelocity;
  const float into = relative.x * normal.x + relative.y * normal.y;
  if (into >= 0.0f) return 0.0f;
  const float m = physics.mass;
  const float reduced = bodyMass > 0.0f ? m * bodyMass / (m + bodyMass) : m;
  return -(1.0f + physics.bounce) * into * reduced;
}

// The id is stored before anything else, so lava resting on a dude scares it once rather than on
// every step. A dude without a body is still shown as touched but does not hop.
void LiquidParticle::Scare(engine::GameObject& dude, engine::Rigidbody2D* body) {
  const engine::ObjectId id = dude.instanceId();
  if (std::find(scared_.begin(), scared_.end(), id) != scared_.end()) return;
  scared_.push_back(id);
  if (LiquidManager* crowd = LiquidManager::it.get().get())
    crowd->Touch(scareDuration, dude.name());
  if (!body) return;
  Vector2 away = Flat(dude.transform()->position()) - position_;
  away = away.magnitude() > 0.0f ? away.normalized() : Vector2(0.0f, 1.0f);
  // Away and a little up: a scared dude hops.
  const Vector2 hop = (away + Vector2(0.0f, 0.5f)).normalized();
  body->AddForce(hop * scareImpulse, engine::ForceMode2D::Impulse);
}

// Works through the candidates one by one on the same position, so a push out of one dude is what
// the next is tested against. The query reaches as far as the largest dude expected, and the exact
// radii decide afterwards.
void LiquidParticle::MeetCrowd(Vector2& next, const Physics& physics) {
  LiquidManager* crowd = LiquidManager::it.get().get();
  if (!crowd || crowd->fatDudes.empty()) return;
  const CrowdGrid& grid = CrowdGrid::For(*crowd);
  std::vector<int>& candidates = Candidates();
  candidates.clear();
  const float reach = radius + kDudeReach;
  grid.Query(next, reach, candidates);
  for (const int i : candidates) {
    engine::GameObject* dude = grid.dude(i);
    if (!dude) continue;
    const engine::Ref<engine::CircleCollider2D>* shape = crowd->fatDudesColliders.get(i);
    if (!shape || !*shape) continue;
    const engine::CircleCollider2D& circle = **shape;
    const Vector2 centre = grid.place(i) + circle.offset();
    const Vector2 apart = next - centre;
    const float distance = apart.magnitude();
    // Most candidates are out of reach; only the near ones pay for their scale.
    if (distance >= reach) continue;
    const float dudeRadius = circle.radius() * std::abs(dude->transform()->lossyScale().x);
    if (distance >= dudeRadius + radius) continue;

    const Vector2 normal = distance > 0.0f ? apart / distance : Vector2(0.0f, 1.0f);
    const engine::Ref<engine::Rigidbody2D>* bodyRef = crowd->fatDudesBodies.get(i);
    engine::Rigidbody2D* body = bodyRef ? bodyRef->get() : nullptr;
    // A dude without a body counts as standing still and immovable.
    const float impulse = ImpactImpulse(normal, body ? body->velocity() : Vector2(0.0f, 0.0f),
                                        body ? body->mass() : 0.0f, physics);
    if (impulse > 0.0f) {
      velocity = velocity + normal * (impulse / physics.mass);
      if (body) body->AddForce(normal * -impulse, engine::ForceMode2D::Impulse);
    }
    // Set to touching distance even when no impulse was due, so that an overlap does not last.
    next = centre + normal * (dudeRadius + radius);
    if (state == LiquidState::Lava && IsFatDude(*dude)) Scare(*dude, body);
  }
}

// Handles at most one contact per step: the first solid collider that contains the particle's
// centre sends it back to its last position. The bounding box is tested first because it is
// cheaper than the exact shape.
void LiquidParticle::MeetPushables(Vector2& next, const Physics& physics) {
  for (const engine::Ref<engine::Rigidbody2D>& ref : pushables_) {
    engine::Rigidbody2D* body = ref.get();
    if (!body || !body->isActiveAndEnabled()) continue;
    for (engine::Collider2D* collider : body->attachedColliders()) {
      if (collider->isTrigger()) continue;
      const engine::Bounds box = collider->bounds();
      if (next.x < box.min().x - radius || next.x > box.max().x + radius ||
          next.y < box.min().y - radius || next.y > box.max().y + radius)
        continue;
      if (!collider->OverlapPoint(next)) continue;
      // Back out the way it came, giving the body what it loses.
      Vector2 normal = position_ - Flat(body->worldCenterOfMass());
      normal = normal.magnitude() > 0.0f ? normal.normalized() : Vector2(0.0f, 1.0f);
      const float impulse = ImpactImpulse(normal, body->velocity(), body->mass(), physics);
      if (impulse > 0.0f) {
        velocity = velocity + normal * (impulse / physics.mass);
        body->AddForceAtPosition(normal * -impulse, next, engine::ForceMode2D::Impulse);
      }
      next = position_;
      return;
    }
  }
}

void LiquidParticle::MeetLevel(Vector2& next, const Physics& physics, float dt) {
  if (!level_ || !level_->Solid(next)) return;
  // Seen from where it is, outside: inside the level every side may look solid.
  Vector2 normal = level_->Normal(position_);
  // The cell it came from may have no clear direction, so the cell it is entering is asked next,
  // and failing that the particle is turned back against its own motion.
  if (normal.magnitude() == 0.0f) normal = level_->Normal(next);
  if (normal.magnitude() == 0.0f) {
    const float speed = velocity.magnitude();
    normal = speed > 0.0f ? velocity * (-1.0f / speed) : Vector2(0.0f, 1.0f);
  }
  // Negative when the particle runs into the surface, positive when it is leaving.
  const float into = velocity.x * normal.x + velocity.y * normal.y;
  // Made at the level's edge (a spring in the floor) and on its way out: it goes.
  if (into >= 0.0f && level_->Solid(position_)) return;
  // Off the surface with its bounce, along it with its friction.
  const Vector2 along = (velocity - normal * into) * (1.0f - physics.friction);
  // Water at (3, -4) on a floor with normal (0, 1) has into -4: friction leaves 2.97 along the
  // floor and the bounce returns 0.4 upwards. A particle already leaving keeps its whole outward
  // speed.
  velocity = into < 0.0f ? along - normal * (into * physics.bounce) : along + normal * into;
  next = position_ + velocity * dt;
  if (!level_->Solid(next)) return;
  // The level is seen in cells, so a slope is a staircase: a particle running along it climbs
  // over the edge of the next step rather than stopping at it.
  const Vector2 lifted = next + normal * level_->cell();
  if (!level_->Solid(lifted)) {
    next = lifted;
    return;
  }
  // Into a corner: it stays where it was.
  next = position_;
  // Without this, the speed into the corner would build up under gravity while the particle stays
  // put.
  velocity = Vector2(0.0f, 0.0f);
}

void LiquidParticle::FixedUpdate() {
  // Covers a particle that was placed in a scene and never given a Begin.
  if (!placed_) {
    position_ = Flat(transform()->position());
    placed_ = true;
  }
  const float dt = engine::Time::fixedDeltaTime();
  const Physics physics = PhysicsOf(state);
  velocity = velocity + engine::Physics2D::gravity() * (physics.gravityScale * dt);
  // Dividing rather than subtracting means that drag, however long the step, slows the particle
  // but cannot reverse it.
  velocity = velocity * (1.0f / (1.0f + physics.drag * dt));

  Vector2 next = position_ + velocity * dt;
  // Gas rises through the crowd as through the air; water and lava meet it.
  if (state != LiquidState::Gas) MeetCrowd(next, physics);
  MeetPushables(next, physics);
  MeetLevel(next, physics, dt);
  position_ = next;

  age += dt;
  // The flag keeps the destruction to one request, even if another step runs before the object is
  // gone.
  if (age >= lifetime && !ending_) {
    ending_ = true;
    engine::Destroy(gameObject());
  }
}

void LiquidParticle::Update() {
  engine::Transform* self = transform();
  const engine::Vector3 shown = self->position();
  if (shown.x != position_.x || shown.y != position_.y)
    self->set_position({position_.x, position_.y, shown.z});

  const float left = lifetime - age;
  if (left >= kShrinkSeconds || self->childCount() == 0) return;
  engine::Transform* visual = self->GetChild(0);
  // The scale must be taken before the first shrinking write, since later frames would read back
  // an already reduced one.
  if (!fullScaleTaken_) {
    fullScale_ = visual->localScale().x;
    fullScaleTaken_ = true;
  }
  // With a full scale of 0.5 and 0.1 s left, the visual is drawn at 0.125. The clamp holds it at
  // zero once the age has passed the lifetime.
  const float f = fullScale_ * std::clamp(left / kShrinkSeconds, 0.0f, 1.0f);
  visual->set_localScale({f, f, 1.0f});
}

}  // namespace game
