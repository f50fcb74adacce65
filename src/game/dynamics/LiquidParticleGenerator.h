#pragma once
// A source of liquid: a shower, a fountain, a pipe's mouth, a spring, a lava vent. While on, it
// emits a particle every emitEvery seconds of physics time: a copy of particleTemplate, started
// as a particle of `state` (LiquidParticle) that lives `lifetime` seconds, placed at the
// generator and pushed along its up axis (give the object a rotation to aim it), below `parent`.
// Its particles share what they know of the level's solid cells (LevelOccupancy), and push the
// fat dudes they meet and the bodies of `pushables` (the level's ship when none are set).
//
// It is switched by level components: SwitchOn, SwitchOff and Toggle (a ButtonGeneric's message,
// an event such as a PathAnimator's OnComplete or a Button's onClick), or by switching its
// object on and off (a PathAnimator's ObjectToggleActive). Particles already under way flow on
// when it stops, since they live below `parent`, which by default is an object of their own
// beside the generator.

#include <deque>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/dynamics/LiquidParticle.h"

namespace engine {
class GameObject;
class Rigidbody2D;
}  // namespace engine

namespace game {

class LevelOccupancy;

class LiquidParticleGenerator : public engine::Component {
  BM_COMPONENT(LiquidParticleGenerator, engine::Component)

 public:
  // Limits on what a scene may ask for: a generator never floods the physics world.
  static constexpr double kMinEmitEvery = 0.005;
  static constexpr float kMaxLifetime = 60.0f;
  static constexpr int kMaxParticles = 5000;

  // The particle: a body with a circle collider and a visual child on a liquid layer.
  engine::Template particleTemplate;
  LiquidState state = LiquidState::Water;
  // Seconds of physics time between two particles.
  float emitEvery = 0.025f;
  // Seconds each particle lives.
  float lifetime = 3.0f;
  // Impulse given to each particle along the generator's up axis (its speed is this over its
  // state's mass).
  float pushForce = 0.3f;
  // Degrees either side of the up axis a particle's push may turn.
  float spread = 8.0f;
  // World units across the mouth; particles start anywhere along it.
  float width = 0.2f;
  // Particles live below it; none: an object "<name> particles" made at start beside the
  // generator, which goes when the generator goes.
  engine::Ref<engine::GameObject> parent;
  bool isEmitting = true;
  // Live particles at most; at the cap, emission waits for the oldest to end.
  int maxParticles = 600;
  // Bodies the particles push when they run into them; empty: the level's ship.
  std::vector<engine::Ref<engine::Rigidbody2D>> pushables;

  // Seconds of physics time gathered towards the next particle.
  float emitClock = 0.0f;

  void SwitchOn();
  void SwitchOff();
  void Toggle();
  void SetEmitting(bool on);
  // Emits one particle now (also when switched off); null without a template or at the cap.
  LiquidParticle* Emit();
  // Particles of this generator that are still alive.
  int liveParticles();

  // A generator switched on (its object too) starts with a particle at once.
  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  engine::GameObject* Parent();
  // The level as the particles of this generator see it, made on first use for their radius.
  std::shared_ptr<LevelOccupancy> Level(float radius);
  std::vector<engine::Ref<engine::Rigidbody2D>> Pushables() const;

  // Oldest first; they end in that order, as they all live equally long.
  std::deque<engine::Ref<engine::GameObject>> live_;
  engine::Ref<engine::GameObject> ownParent_;
  std::shared_ptr<LevelOccupancy> level_;
  float levelRadius_ = -1.0f;
};

}  // namespace game
