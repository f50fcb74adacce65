#pragma once
// The flying robot of the fat camera: every physics step it pushes its own body towards
// targetPos (which the fat camera sets), with some jitter, softer when it would sink, tilts its
// picture into the direction of flight and now and then puffs an exhaust particle against it.
// The scene sets the force settings, which have no defaults of their own.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace game {

class RoboDrone : public engine::Component {
  BM_COMPONENT(RoboDrone, engine::Component)

 public:
  // Where the drone flies.
  engine::Vector3 targetPos;
  float forceMultiplier = 0.0f;
  // Scale the force by the distance to targetPos (times forceDistanceMultiplier).
  bool useDistance = true;
  float forceDistanceMultiplier = 0.0f;
  // Add a random jitter of up to unexactness (per axis) to the force.
  bool useUnexactness = true;
  engine::Vector2 unexactness;
  // Scale a force that points down by downwardsForceModifier.
  bool useDownwardsForceModifier = true;
  float downwardsForceModifier = 0.0f;
  // A force stronger than this may puff an exhaust particle ...
  float emitThreshold = 0.2f;
  // ... with this chance per physics step.
  float chanceOfEmittion = 0.3f;
  engine::ForceMode2D forceMod = engine::ForceMode2D::Force;
  // Multiply the force by the body's mass.
  bool useForceRelToMass = true;
  // Tilt of the picture per degree of flight direction, and its smoothing per physics step.
  float visRotMul = -0.4f;
  float lerpVisRot = 0.1f;
  engine::Ref<engine::ParticleSystem> ps;
  // The picture that tilts.
  engine::Ref<engine::GameObject> visual;
  engine::Ref<engine::GameObject> leftEye;
  engine::Ref<engine::GameObject> rightEye;
  // The drone's own body, taken at start.
  engine::Ref<engine::Rigidbody2D> body;

  // The force of the last physics step, for inspection and tests.
  engine::Vector2 lastForce;

  void Start() override;
  void FixedUpdate() override;
};

}  // namespace game
