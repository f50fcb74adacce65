#pragma once
// One particle of a liquid stream (LiquidParticleGenerator): a small round body drawn, with the
// others of its kind, as one liquid. Its state decides how it moves:
//   Water  falls, slides along what it lands on and pushes what it hits;
//   Gas    is light, rises and spreads;
//   Lava   is heavy and slow, and hot: a fat dude it touches is scared (shown touched, as
//          food's touch shows) and jumps away from it. It is not burnt: the crowd is the
//          player's only means, and a level must stay winnable however the lava flows.
// It lives `lifetime` seconds of physics time, shrinking away in the last of them, and then
// destroys its object.
//
// The template gives the look (a visual child on a liquid layer, with its material) and the
// size (its circle collider); the state gives the body's mass, gravity and drag when the
// generator starts the particle (Begin), so that one template serves every state.

#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Vector2.h"

namespace engine {
class Collider2D;
}

namespace game {

enum class LiquidState { Water = 0, Gas = 1, Lava = 2 };
BM_ENUM(LiquidState, Water, Gas, Lava)

class LiquidParticle : public engine::Component {
  BM_COMPONENT(LiquidParticle, engine::Component)

 public:
  // How a state moves its particles.
  struct Physics {
    float mass;
    float gravityScale;
    float drag;
  };
  static Physics PhysicsOf(LiquidState state);

  // Seconds over which a particle shrinks away at the end of its life.
  static constexpr float kShrinkSeconds = 0.4f;

  LiquidState state = LiquidState::Water;
  // Seconds of physics time the particle lives.
  float lifetime = 3.0f;
  // Seconds of physics time lived so far.
  float age = 0.0f;
  // Lava: seconds a touched fat dude stays shown as touched, and the impulse that sends it away.
  float scareDuration = 2.0f;
  float scareImpulse = 1.5f;

  // Called by the generator right after making the particle: sets the state and the lifetime
  // and gives the body the state's physics. Lava also gets a trigger around its body, through
  // which it feels the dudes it touches.
  void Begin(LiquidState particleState, float particleLifetime);

  void FixedUpdate() override;
  // The shrinking at the end of life.
  void Update() override;
  // Lava scares the fat dudes entering its trigger.
  void OnTriggerEnter2D(engine::Collider2D& other) override;

 private:
  bool ending_ = false;
  engine::Vector2 visualScale_{1.0f, 1.0f};
  bool visualScaleTaken_ = false;
};

}  // namespace game
