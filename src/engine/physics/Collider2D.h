#pragma once
// The base of the 2D colliders: a shape that collides, or, as a trigger, reports what enters it.
//
// While it is enabled on an active object, a collider has fixtures on a Box2D body: on the body
// of the nearest Rigidbody2D on its own object or above it, or, without one, on a static body of
// its own that follows its transform. Its shapes are built in that body's frame from its offset,
// its transform's world scale and its pose relative to the body; when the scale or that pose
// changes (a child collider moved, an object scaled) the shapes are rebuilt at the next step.
// Disabling it (or deactivating its object) removes its fixtures.
//
// Settings may be set at any time; before the collider is enabled they are only stored.
// Main thread only; not during b2World::Step.

#include <cstdint>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/ShapeFrame.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

class Collider2D : public Component {
  BM_COMPONENT(Collider2D, Component)

 public:
  ~Collider2D() override;

  // Added to the shape's own coordinates, before scale and rotation.
  const Vector2& offset() const { return offset_; }
  void set_offset(const Vector2& offset);
  // A trigger reports contacts (OnTriggerEnter2D) instead of colliding.
  bool isTrigger() const { return isTrigger_; }
  void set_isTrigger(bool trigger);
  // Null: the attached body's material, else friction 0.4 and no bounce.
  const Asset<PhysicsMaterial2D>& sharedMaterial() const { return sharedMaterial_; }
  void set_sharedMaterial(const Asset<PhysicsMaterial2D>& material);
  // Weights this collider in its body's centre of mass and inertia (and in the mass when the
  // body uses useAutoMass).
  float density() const { return density_; }
  void set_density(float density);

  // The Rigidbody2D whose body carries this collider; while the collider has no fixtures, the
  // nearest Rigidbody2D on its object or above it. Null when it has its own static body.
  Rigidbody2D* attachedRigidbody() const;
  // The world box around the fixtures (z: the transform's z); an empty box at the transform's
  // position while there are none.
  Bounds bounds() const;
  // Whether the world point lies inside the collider's shapes (always false for edges).
  bool OverlapPoint(const Vector2& point) const;
  // Whether a contact between the two colliders touches now (as of the last step).
  bool IsTouching(const Collider2D& other) const;
  // Fixtures made for this collider: 0 while it is disabled or its shape is degenerate.
  int shapeCount() const { return static_cast<int>(fixtures_.size()); }

  // Gives the collider its fixtures.
  void OnEnable() override;
  // Removes its fixtures (and its own static body, if it has one).
  void OnDisable() override;

  // Engine-internal.
  const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }
  // Orders query results: colliders in the order they were constructed.
  std::uint64_t serial() const { return serial_; }

 protected:
  Collider2D();

  // Subclasses describe their shapes in body space: call AddShape for each convex piece.
  virtual void CreateShapes(const detail::ShapeFrame& frame) = 0;
  // Reshapes the existing fixtures for the frame without making new ones, if the subclass can
  // (keeps contacts, so a scaled trigger does not report its contents again). False: rebuild.
  virtual bool ReshapeInPlace(const detail::ShapeFrame& frame) {
    (void)frame;
    return false;
  }
  void AddShape(const b2Shape& shape);
  // Subclass setters call it after a change of shape.
  void ShapeChanged();

  void OnLayerChanged() override;

 private:
  friend class PhysicsWorld;
  friend class Rigidbody2D;

  bool attached() const { return body_ != nullptr; }
  Rigidbody2D* FindOwner() const;
  bool Doomed() const;
  void Attach();
  void Detach();
  void DestroyFixtures();
  void BuildFixtures();
  void RefreshShapeIfChanged();
  void ApplyMaterial();
  void ForgetBody();
  const PhysicsMaterial2D& material() const;
  detail::ShapeFrame CurrentFrame() const;

  Vector2 offset_;
  bool isTrigger_ = false;
  Asset<PhysicsMaterial2D> sharedMaterial_;
  float density_ = 1.0f;

  b2Body* body_ = nullptr;  // where the fixtures are: the rigid body's or an own static body
  Rigidbody2D* rigidbody_ = nullptr;
  PhysicsWorld* world_ = nullptr;
  bool ownBody_ = false;
  std::uint32_t ownSlot_ = 0;
  std::vector<b2Fixture*> fixtures_;
  detail::ShapeFrame builtFrame_;
  std::uint64_t seenVersion_ = 0;  // of its transform, for colliders below their body's object
  std::uint64_t serial_ = 0;
};

}  // namespace engine
