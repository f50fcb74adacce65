#pragma once
// One particle of a liquid stream (LiquidParticleGenerator), drawn with the others of its kind
// as one liquid by its visual child. Its state decides how it moves:
//   Water  falls, runs along what it lands on and pushes what it hits;
//   Gas    is light, rises and spreads, through the crowd as through the air;
//   Lava   is heavy and slow, and hot: a fat dude it touches is scared (shown touched, as
//          food's touch shows) and jumps away from it. It is not burnt: the crowd is the
//          player's only means, and a level must stay winnable however the lava flows.
// It lives `lifetime` seconds of physics time, shrinking away in the last of them, and then
// destroys its object.
//
// A particle is not a body of the physics world: hundreds of them at once would cost the step
// more than the crowd does. It moves itself every physics step under the world's gravity (times
// its state's gravity scale) and its state's drag; it lands on and runs along the level's solid
// geometry (LevelOccupancy), and meets the fat dudes of the crowd registry (water and lava) and
// the stream's pushable bodies (the ship) as solid circles and shapes, giving them the impulse it
// loses. It neither meets other particles nor stops a dude. Its object shows where it is after each
// frame's physics (Update), so that no transform moves during the physics step.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Object.h"
#include "engine/core/Vector2.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

class LevelOccupancy;

enum class LiquidState { Water = 0, Gas = 1, Lava = 2 };
BM_ENUM(LiquidState, Water, Gas, Lava)

class LiquidParticle : public engine::Component {
  BM_COMPONENT(LiquidParticle, engine::Component)

 public:
  // How a state moves its particles.
  struct Physics {
    float mass;          // against the bodies it meets
    float gravityScale;  // times the world's gravity
    float drag;          // per second
    float bounce;        // share of the speed into a surface that comes back out of it
    float friction;      // share of the speed along a surface lost per physics step there
  };
  static Physics PhysicsOf(LiquidState state);

  // Seconds over which a particle shrinks away at the end of its life.
  static constexpr float kShrinkSeconds = 0.4f;
  // The largest fat dude a particle looks for around itself, in world units of radius (a dude
  // of the template with the registry's largest size jitter is 0.24).
  static constexpr float kDudeReach = 0.4f;

  LiquidState state = LiquidState::Water;
  // Seconds of physics time the particle lives, and lived so far.
  float lifetime = 3.0f;
  float age = 0.0f;
  // World units; how close it comes to what it meets (its look may reach further).
  float radius = 0.08f;
  // World units per second.
  engine::Vector2 velocity;
  // Lava: seconds a touched fat dude stays shown as touched, and the impulse that sends it away.
  float scareDuration = 2.0f;
  float scareImpulse = 1.5f;

  // Called by the generator right after making the particle: where it is and how fast it goes,
  // what it is, how long it lives, the level it moves in and the bodies it can push.
  void Begin(LiquidState particleState, float particleLifetime, engine::Vector2 startVelocity,
             std::shared_ptr<LevelOccupancy> level,
             std::vector<engine::Ref<engine::Rigidbody2D>> pushables);

  // Where the particle is, as the physics step left it (its transform follows after Update).
  engine::Vector2 position() const { return position_; }

  // Moves, meets what it meets, ages.
  void FixedUpdate() override;
  // Shows the particle where it is, shrinking it at the end of its life.
  void Update() override;

 private:
  void MeetCrowd(engine::Vector2& next, const Physics& physics);
  void MeetPushables(engine::Vector2& next, const Physics& physics);
  void MeetLevel(engine::Vector2& next, const Physics& physics, float dt);
  // The impulse along `normal` (pointing from the body to the particle) of a particle running
  // into a body of mass `bodyMass` moving at `bodyVelocity`; zero when they part already.
  float ImpactImpulse(engine::Vector2 normal, engine::Vector2 bodyVelocity, float bodyMass,
                      const Physics& physics) const;
  void Scare(engine::GameObject& dude, engine::Rigidbody2D* body);

  engine::Vector2 position_;
  bool placed_ = false;
  bool ending_ = false;
  float fullScale_ = 1.0f;
  bool fullScaleTaken_ = false;
  std::shared_ptr<LevelOccupancy> level_;
  std::vector<engine::Ref<engine::Rigidbody2D>> pushables_;
  // Lava: the dudes it has scared, each once.
  std::vector<engine::ObjectId> scared_;
};

}  // namespace game
