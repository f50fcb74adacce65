#pragma once
// A 2D rigid body: puts its object, and the colliders on it and on its children (those without
// a nearer Rigidbody2D), under the physics simulation.
//
// The Box2D body is made when the component is first enabled on an active object (OnEnable),
// at the transform's world pose, and lives until the component is destroyed. Disabling the
// component (or deactivating its object) takes the body out of the simulation until it is
// enabled again. Colliders that were already there join the body when it is made; when the
// component is destroyed they fall back to static bodies of their own.
//
// Every setting can be set before the body exists (scene files and Instantiate do so) and is
// applied when it is made. Forces, torques, MovePosition and sleeping calls need the body and
// do nothing before it exists.
//
// The mass is the one set here, whatever the colliders' sizes: colliders give the centre of
// mass and the shape of the rotational inertia (from their densities), scaled to this mass.
// A body without colliders of any area has no rotational inertia and is not turned by torque.
//
// Main thread only; not during b2World::Step (no game code runs there).

#include <cstdint>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Vector2.h"
#include "engine/physics/PhysicsMaterial2D.h"

class b2Body;

namespace engine {

class Collider2D;
class PhysicsWorld;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
BM_ENUM(RigidbodyType2D, Dynamic, Kinematic, Static)

// Flags; combine with |.
enum class RigidbodyConstraints2D {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezeRotation = 4,
  FreezeAll = 7
};
BM_ENUM(RigidbodyConstraints2D, None, FreezePositionX, FreezePositionY, FreezeRotation, FreezeAll)

constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
  return static_cast<RigidbodyConstraints2D>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints2D operator&(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
  return static_cast<RigidbodyConstraints2D>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints2D set, RigidbodyConstraints2D flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

// Force: a force (or torque) applied over the next physics step, changing the velocity by
// F / m * dt. Impulse: a change of momentum applied at once, changing the velocity by J / m.
enum class ForceMode2D { Force = 0, Impulse = 1 };
BM_ENUM(ForceMode2D, Force, Impulse)

class Rigidbody2D final : public Component {
  BM_COMPONENT(Rigidbody2D, Component)

 public:
  ~Rigidbody2D() override;

  // --- Settings (reflected) ---
  RigidbodyType2D bodyType() const { return bodyType_; }
  void set_bodyType(RigidbodyType2D type);
  bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
  void set_isKinematic(bool kinematic);
  // False takes the body out of the simulation: it neither moves nor collides nor shows in
  // queries, and its object follows its transform and parent freely. True again puts the body
  // where the transform is now.
  bool simulated() const { return simulated_; }
  void set_simulated(bool simulated);
  // Kilograms; at least 0.0001.
  float mass() const { return mass_; }
  void set_mass(float mass);
  // True: the mass comes from the colliders' densities and areas instead of mass().
  bool useAutoMass() const { return useAutoMass_; }
  void set_useAutoMass(bool automatic);
  float gravityScale() const { return gravityScale_; }
  void set_gravityScale(float scale);
  // Linear damping, per second.
  float drag() const { return drag_; }
  void set_drag(float drag);
  float angularDrag() const { return angularDrag_; }
  void set_angularDrag(float drag);
  RigidbodyConstraints2D constraints() const { return constraints_; }
  void set_constraints(RigidbodyConstraints2D constraints);
  bool freezeRotation() const {
    return HasFlag(constraints_, RigidbodyConstraints2D::FreezeRotation);
  }
  void set_freezeRotation(bool freeze);
  // Used by the colliders of this body that have no material of their own.
  const Asset<PhysicsMaterial2D>& sharedMaterial() const { return sharedMaterial_; }
  void set_sharedMaterial(const Asset<PhysicsMaterial2D>& material);

  // --- State ---
  // World units per second. Set before the body exists, it is the body's starting velocity.
  Vector2 velocity() const;
  void set_velocity(const Vector2& velocity);
  // Degrees per second, counter-clockwise.
  float angularVelocity() const;
  void set_angularVelocity(float degreesPerSecond);
  // The body's world position; the transform's before the body exists. Setting it moves the
  // body and the transform at once (keeping the transform's z).
  Vector2 position() const;
  void set_position(const Vector2& position);
  // The body's angle in degrees, counter-clockwise, not wrapped.
  float rotation() const;
  void set_rotation(float degrees);
  // Rotational inertia about the centre of mass (kg m^2); 0 without a body.
  float inertia() const;
  // The centre of mass in the body's local frame and in the world.
  Vector2 centerOfMass() const;
  Vector2 worldCenterOfMass() const;

  // --- Actions (need the body) ---
  void AddForce(const Vector2& force, ForceMode2D mode = ForceMode2D::Force);
  // The force is given in the body's local axes.
  void AddRelativeForce(const Vector2& force, ForceMode2D mode = ForceMode2D::Force);
  // At a world point: also turns the body unless the point is its centre of mass.
  void AddForceAtPosition(const Vector2& force, const Vector2& position,
                          ForceMode2D mode = ForceMode2D::Force);
  // Force: a torque (N m) over the next step. Impulse: an angular impulse at once.
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  // Moves the body to the position (angle, in degrees) during the next physics step by giving
  // it the velocity for that, so that it pushes what it meets rather than jumping; the way a
  // kinematic body is meant to be moved. Its velocity is the same after the step as before.
  void MovePosition(const Vector2& position);
  void MoveRotation(float degrees);
  bool IsAwake() const;
  bool IsSleeping() const { return !IsAwake(); }
  void WakeUp();
  // Stops the body until something touches or moves it.
  void Sleep();
  // World point to the body's local frame, and back.
  Vector2 GetPoint(const Vector2& point) const;
  Vector2 GetRelativePoint(const Vector2& relativePoint) const;
  // The colliders whose fixtures are on this body now.
  const std::vector<Collider2D*>& attachedColliders() const { return colliders_; }

  // Makes the body (first time) or puts it back into the simulation.
  void OnEnable() override;
  // Takes the body out of the simulation; it keeps its colliders.
  void OnDisable() override;
  // Destroys the body; its colliders fall back to static bodies of their own.
  void OnDestroy() override;

  // Engine-internal: the Box2D body, null until the component is first enabled.
  b2Body* body() const { return body_; }

 private:
  friend class Collider2D;
  friend class HingeJoint2D;
  friend class PhysicsWorld;

  void CreateBody();
  void DestroyBody(bool fallBack);
  void ForgetBody();
  void ApplyMass();
  void ApplyBodySettings();
  void AdoptColliders();
  void AttachCollider(Collider2D& collider);
  void DetachCollider(Collider2D& collider);
  bool HasBodyAbove() const;
  void BeginMove(float dt);
  void EndMove();
  void HoldFrozenPosition(bool afterStep);

  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  bool simulated_ = true;
  float mass_ = 1.0f;
  bool useAutoMass_ = false;
  float gravityScale_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  RigidbodyConstraints2D constraints_ = RigidbodyConstraints2D::None;
  Asset<PhysicsMaterial2D> sharedMaterial_;
  Vector2 startVelocity_;
  float startAngularVelocity_ = 0.0f;

  b2Body* body_ = nullptr;
  PhysicsWorld* world_ = nullptr;
  std::uint32_t slot_ = 0;
  std::vector<Collider2D*> colliders_;
  int childColliders_ = 0;  // colliders on objects below this one

  // MovePosition and MoveRotation, carried out in the next step.
  bool moveQueued_ = false;
  bool movePosition_ = false;
  bool moveRotation_ = false;
  Vector2 moveTarget_;
  float moveAngle_ = 0.0f;  // radians
  Vector2 velocityBeforeMove_;
  float angularVelocityBeforeMove_ = 0.0f;
  Vector2 frozenAt_;  // where a position freeze holds the body during a step
};

}  // namespace engine
