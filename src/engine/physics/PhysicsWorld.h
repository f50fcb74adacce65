#pragma once
// Engine-internal: the Box2D world of a run and the fixed step that keeps it and the scene in
// agreement. Game code uses Physics2D and the components; tests and benchmarks look inside.
//
// One PhysicsWorld exists per Runtime. It is created on first use (the first body, collider or
// query) from ProjectSettings::physics2D() and destroyed with the runtime's systems, after
// every object; components that still hold Box2D handles then are told to drop them.
//
// Each fixed step (FixedStep, called by the frame loop right after all FixedUpdate calls):
//   1. every body whose Transform changed since physics last wrote or read it (game code moved
//      it, or a parent moved) is moved to the transform's world x, y and z angle; colliders
//      whose scale or pose relative to their body changed rebuild their shapes; joints waiting
//      for their bodies are made;
//   2. b2World::Step with the fixed duration and the world's iteration counts;
//   3. awake dynamic and kinematic bodies write their poses back to their transforms;
//   4. trigger contacts that began during the step call OnTriggerEnter2D on the components of
//      both objects.
// Bodies are visited in creation order, so that a run with the same input is the same run.
// Main thread only. Box2D is locked during step 2, and no game code runs inside it.

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/Object.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Vector2.h"

namespace engine {

class Collider2D;
class GameObject;
class HingeJoint2D;
class Rigidbody2D;
class Transform;

class PhysicsWorld final : public System,
                           private b2ContactFilter,
                           private b2ContactListener,
                           private b2DestructionListener {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of the current runtime, created on first use. Needs a live Runtime.
  static PhysicsWorld& Get();
  // The world if the current runtime has one; null otherwise. Never creates one.
  static PhysicsWorld* Find();

  void FixedStep() override;
  // Step 1 alone, so that queries see transforms moved since the last step.
  void SyncTransforms();

  b2World& world() { return world_; }
  const b2World& world() const { return world_; }
  // The running world's settings. They start as ProjectSettings::physics2D(); change them
  // through Physics2D (or the setters below), never behind the world's back.
  const Physics2DSettings& settings() const { return settings_; }
  bool queriesStartInColliders() const { return queriesStartInColliders_; }

  void set_gravity(const Vector2& gravity);
  void set_velocityIterations(int iterations);
  void set_positionIterations(int iterations);
  void set_continuousCollision(bool enabled);
  void set_sleeping(bool enabled);
  void set_queriesHitTriggers(bool enabled) { settings_.queriesHitTriggers = enabled; }
  void set_queriesStartInColliders(bool enabled) { queriesStartInColliders_ = enabled; }
  // Existing contacts between the two layers end at the next step.
  void SetIgnoreLayerCollision(int layerA, int layerB, bool ignore);

  // Bodies of the module's components: one per Rigidbody2D that has made its body and one per
  // collider without a Rigidbody2D above it. The ground body of world-anchored joints is not
  // counted.
  int bodyCount() const;
  std::int64_t stepCount() const { return steps_; }

 private:
  friend class Collider2D;
  friend class HingeJoint2D;
  friend class Rigidbody2D;

  static constexpr std::uint32_t kNoSlot = std::numeric_limits<std::uint32_t>::max();

  struct Entry {
    b2Body* body = nullptr;  // null: a freed slot, compacted away at the start of a step
    Transform* transform = nullptr;
    Rigidbody2D* rigidbody = nullptr;  // the owner, or null for a collider's own static body
    Collider2D* collider = nullptr;    // the owner of a static body
    std::uint64_t version = 0;         // the transform's poseVersion when last exchanged
    b2Vec2 position{0.0f, 0.0f};       // the body's pose when last exchanged
    float angle = 0.0f;
    bool nested = false;  // below another body's object: written back after the others
    // Copies of facts kept elsewhere, so that the step's loops stay inside this array.
    bool root = false;            // the transform has no parent
    bool childColliders = false;  // the body carries colliders of objects below its own
  };

  // Registers a body made by a component; returns the slot the owner keeps.
  std::uint32_t AddBody(b2Body* body, Transform* transform, Rigidbody2D* rigidbody,
                        Collider2D* collider);
  // Destroys the body (its joints end through SayGoodbye) and frees the slot.
  void RemoveBody(std::uint32_t slot);
  // The body and its transform agree now (a setter moved both).
  void NoteExchanged(std::uint32_t slot);
  void NoteColliders(std::uint32_t slot, bool childColliders);
  // A body was made above this one's object: it must be written back after that body.
  void MarkNested(std::uint32_t slot);
  b2Body* ground();

  void QueueJoint(HingeJoint2D& joint);
  void QueueReattach(Collider2D& collider);
  void QueueMove(Rigidbody2D& body);
  void TrackConstraints(Rigidbody2D& body);

  void Compact();
  void PushPose(Entry& e);
  void CheckChildColliders(Rigidbody2D& rb);
  void MakeQueuedJoints();
  void BeforeStep();
  void AfterStep();
  void WriteBack(bool nestedPass);
  void DispatchTriggers();
  void Deliver(ObjectId receiver, ObjectId other);
  void Send(GameObject* go, ObjectId other);
  void RefilterLayers(int layerA, int layerB);

  bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void SayGoodbye(b2Joint* joint) override;
  void SayGoodbye(b2Fixture* fixture) override;

  struct PairHash {
    std::size_t operator()(const std::pair<const void*, const void*>& p) const {
      const auto a = reinterpret_cast<std::uintptr_t>(p.first);
      const auto b = reinterpret_cast<std::uintptr_t>(p.second);
      return std::hash<std::uintptr_t>()(a * 31u + b);
    }
  };

  Physics2DSettings settings_;
  bool queriesStartInColliders_ = true;
  b2World world_;
  b2Body* ground_ = nullptr;
  std::int64_t steps_ = 0;

  std::vector<Entry> entries_;
  std::size_t freeSlots_ = 0;
  std::size_t nestedCount_ = 0;

  std::vector<ObjectId> queuedJoints_;
  std::vector<ObjectId> reattach_;
  std::vector<ObjectId> moving_;
  std::vector<ObjectId> constrained_;

  // Touching fixture pairs per pair of colliders, so that a collider made of several fixtures
  // enters a trigger once.
  std::unordered_map<std::pair<const void*, const void*>, int, PairHash> sensorTouches_;
  std::vector<std::pair<ObjectId, ObjectId>> triggerEnters_;
};

}  // namespace engine
