/*
 * Emits liquid particles at a steady rate, counted by a clock that advances on the physics step.
 * Start brings the settings into range before the clock relies on them. Each emission checks the
 * template and the limit on live particles, makes an object under a common parent, and hands its
 * particle a velocity, a shared level table and the bodies it may push. Switching on or enabling
 * fills the clock, so the next physics step emits at once.
 */
#include "game/dynamics/LiquidParticleGenerator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Objects.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/GameCore.h"
#include "game/dynamics/LevelOccupancy.h"

namespace game {

using engine::GameObject;
using engine::Vector3;

void LiquidParticleGenerator::Reflect(engine::TypeBuilder<LiquidParticleGenerator>& t) {
  t.Field("particleTemplate", &LiquidParticleGenerator::particleTemplate)
      .Field("state", &LiquidParticleGenerator::state)
      // Together they say how many particles live at once, each an object.
      .Field("emitEvery", &LiquidParticleGenerator::emitEvery)
      .Range(kMinEmitEvery, 3600.0)
      .Field("lifetime", &LiquidParticleGenerator::lifetime)
      .Range(0.01, kMaxLifetime)
      .Field("pushForce", &LiquidParticleGenerator::pushForce)
      .Field("spread", &LiquidParticleGenerator::spread)
      .Field("width", &LiquidParticleGenerator::width)
      .Field("parent", &LiquidParticleGenerator::parent)
      .Field("isEmitting", &LiquidParticleGenerator::isEmitting)
      .Field("maxParticles", &LiquidParticleGenerator::maxParticles)
      .Range(0, kMaxParticles)
      .Field("pushables", &LiquidParticleGenerator::pushables)
      .Field("emitClock", &LiquidParticleGenerator::emitClock)
      .Operation("SwitchOn", &LiquidParticleGenerator::SwitchOn)
      .Operation("SwitchOff", &LiquidParticleGenerator::SwitchOff)
      .Operation("Toggle", &LiquidParticleGenerator::Toggle)
      .Operation("SetEmitting", &LiquidParticleGenerator::SetEmitting);
}

void LiquidParticleGenerator::SwitchOn() {
  SetEmitting(true);
}
void LiquidParticleGenerator::SwitchOff() {
  SetEmitting(false);
}
void LiquidParticleGenerator::Toggle() {
  SetEmitting(!isEmitting);
}
void LiquidParticleGenerator::SetEmitting(bool on) {
  // A stream switched on starts with a particle at once rather than after a pause.
  if (on && !isEmitting) emitClock = emitEvery;
  isEmitting = on;
}

void LiquidParticleGenerator::OnEnable() {
  if (isEmitting) emitClock = emitEvery;
}

void LiquidParticleGenerator::Start() {
  const std::string name = gameObject()->name();
  // Written as a negated comparison so that a NaN, which fails every comparison, is replaced too;
  // the lifetime test below works the same way.
  if (!(emitEvery >= static_cast<float>(kMinEmitEvery))) {
    engine::Log::Warning("LiquidParticleGenerator " + name + ": emitEvery " +
                         std::to_string(emitEvery) + " is below " + std::to_string(kMinEmitEvery) +
                         " s; it emits every " + std::to_string(kMinEmitEvery) + " s");
    emitEvery = static_cast<float>(kMinEmitEvery);
  }
  if (!(lifetime > 0.0f && lifetime <= kMaxLifetime)) {
    engine::Log::Warning("LiquidParticleGenerator " + name + ": lifetime " +
                         std::to_string(lifetime) + " is outside 0 to " +
                         std::to_string(kMaxLifetime) + " s; particles live 3 s");
    lifetime = 3.0f;
  }
  if (maxParticles < 0 || maxParticles > kMaxParticles) {
    engine::Log::Warning("LiquidParticleGenerator " + name + ": maxParticles " +
                         std::to_string(maxParticles) + " is outside 0 to " +
                         std::to_string(kMaxParticles));
    maxParticles = std::clamp(maxParticles, 0, kMaxParticles);
  }
  // An infinite or NaN value here would carry over into the particles' positions and velocities.
  if (!std::isfinite(pushForce)) pushForce = 0.0f;
  if (!std::isfinite(spread)) spread = 0.0f;
  if (!std::isfinite(width)) width = 0.0f;
  if (!particleTemplate)
    engine::Log::Warning("LiquidParticleGenerator " + name + " has no particle template");
}

// Without a given parent, one is made on first use as a sibling of the generator, so particles
// already in the air do not move along with it. It is made anew if it has been destroyed
// meanwhile.
GameObject* LiquidParticleGenerator::Parent() {
  if (parent) return parent.get();
  if (!ownParent_) {
    GameObject* made = GameObject::Create(gameObject()->name() + " particles");
    made->transform()->SetParent(transform()->parent(), false);
    ownParent_ = made;
  }
  return ownParent_.get();
}

// A table's answers hold for one particle radius only, so a different radius starts a new one.
// Particles already flying share ownership of the old table and keep using it.
std::shared_ptr<LevelOccupancy> LiquidParticleGenerator::Level(float radius) {
  if (!level_ || levelRadius_ != radius) {
    level_ = std::make_shared<LevelOccupancy>(radius);
    levelRadius_ = radius;
  }
  return level_;
}

// A list set by hand takes precedence over the ship. The ship is looked up at each emission, so
// one that appears later is pushed by the particles emitted from then on.
std::vector<engine::Ref<engine::Rigidbody2D>> LiquidParticleGenerator::Pushables() const {
  if (!pushables.empty()) return pushables;
  GameCore* core = GameCore::it.get().get();
  if (!core || !core->ship) return {};
  engine::Rigidbody2D* body = core->ship->GetComponent<engine::Rigidbody2D>();
  if (!body) return {};
  return {engine::Ref<engine::Rigidbody2D>(body)};
}

// Particles are queued in order of emission and normally die in that order, so only the front is
// cleared. One that dies early still counts until those ahead of it are gone.
int LiquidParticleGenerator::liveParticles() {
  while (!live_.empty() && !live_.front()) live_.pop_front();
  return static_cast<int>(live_.size());
}

// Returns null when there is no template, when the limit is reached or when no object could be
// made.
LiquidParticle* LiquidParticleGenerator::Emit() {
  if (!particleTemplate) return nullptr;
  if (liveParticles() >= maxParticles) return nullptr;

  engine::Transform* self = transform();
  // Spreads the starting points along the generator's own right axis: a width of 2 gives offsets
  // from -1 to 1.
  const Vector3 across = self->right() * (engine::Random::Range(-0.5f, 0.5f) * width);
  Vector3 at = self->position() + across;
  GameObject* made = engine::Instantiate(particleTemplate, at, engine::Quaternion::identity,
                                         Parent()->transform());
  if (!made) return nullptr;
  live_.push_back(made);

  LiquidParticle* particle = made->GetComponent<LiquidParticle>();
  if (!particle) particle = made->AddComponent<LiquidParticle>();
  const float turn = engine::Random::Range(-spread, spread);
  const Vector3 up = engine::Quaternion::AngleAxis(turn, Vector3::forward) * self->up();
  // The push acts as an impulse, so heavier liquids start slower: a pushForce of 1 gives water
  // (mass 0.1) a speed of 10 and lava (mass 0.6) about 1.67.
  const float speed = pushForce / LiquidParticle::PhysicsOf(state).mass;
  particle->Begin(state, lifetime, engine::Vector2(up.x, up.y) * speed, Level(particle->radius),
                  Pushables());
  return particle;
}

void LiquidParticleGenerator::FixedUpdate() {
  if (!isEmitting) return;
  emitClock += engine::Time::fixedDeltaTime();
  // Several at once when the step is longer than the gap between particles.
  while (emitClock >= emitEvery) {
    // The remainder is carried over to keep the rate: with a gap of 0.008 s, a 0.02 s step emits
    // two and leaves 0.004. Time is used up even when Emit makes nothing, so no burst follows once
    // there is room again.
    emitClock -= emitEvery;
    Emit();
  }
}

void LiquidParticleGenerator::OnDestroy() {
  // Only the parent made here is destroyed; one assigned from outside is left alone.
  if (ownParent_) engine::Destroy(ownParent_.get());
}

}  // namespace game
