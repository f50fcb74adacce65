/*
 * Keeps the component's settings and one Box2D body in step. The setters for settings store their
 * value and pass it on once body_ exists; CreateBody hands the stored values over in a b2BodyDef,
 * registers the body with the PhysicsWorld under slot_, then sets the mass and takes over
 * colliders. MovePosition and MoveRotation only record a target and queue the body; BeginMove
 * turns the target into velocities and EndMove puts the old ones back. body_ and world_ are set
 * and cleared together, so a non-null body_ is the test for both.
 */
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>
#include <cstdint>

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsConvert.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

using detail::ToB2;
using detail::ToVector2;

// Box2D replaces a mass of zero or less on a dynamic body by 1 kg, so a stored 0 would act as a
// full kilogram.
constexpr float kMinimumMass = 0.0001f;

b2BodyType ToB2(RigidbodyType2D type) {
  switch (type) {
    case RigidbodyType2D::Dynamic:
      return b2_dynamicBody;
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
  }
  // Reached only by a value outside the enum, such as a number cast to it.
  return b2_dynamicBody;
}

bool FreezesPosition(RigidbodyConstraints2D c) {
  return HasFlag(c, RigidbodyConstraints2D::FreezePositionX) ||
         HasFlag(c, RigidbodyConstraints2D::FreezePositionY);
}

}  // namespace

void Rigidbody2D::Reflect(TypeBuilder<Rigidbody2D>& t) {
  t.Property("bodyType", &Rigidbody2D::bodyType, &Rigidbody2D::set_bodyType)
      .Property("simulated", &Rigidbody2D::simulated, &Rigidbody2D::set_simulated)
      .Property("useAutoMass", &Rigidbody2D::useAutoMass, &Rigidbody2D::set_useAutoMass)
      .Property("mass", &Rigidbody2D::mass, &Rigidbody2D::set_mass)
      .Property("drag", &Rigidbody2D::drag, &Rigidbody2D::set_drag)
      .Property("angularDrag", &Rigidbody2D::angularDrag, &Rigidbody2D::set_angularDrag)
      .Property("gravityScale", &Rigidbody2D::gravityScale, &Rigidbody2D::set_gravityScale)
      .Property("constraints", &Rigidbody2D::constraints, &Rigidbody2D::set_constraints)
      .Property("sharedMaterial", &Rigidbody2D::sharedMaterial, &Rigidbody2D::set_sharedMaterial);
}

Rigidbody2D::~Rigidbody2D() {
  // Colliders are only unhooked here, not attached elsewhere. After OnDestroy or ForgetBody, body_
  // is null and the call does nothing.
  DestroyBody(false);
}

// --- Lifecycle ---

void Rigidbody2D::OnEnable() {
  if (!body_) {
    CreateBody();
    return;
  }
  // Back from a pause: the object may have been moved meanwhile.
  Transform* t = transform();
  const Vector3 p = t->position();
  // The pose is written before SetEnabled, because Box2D builds the broad-phase proxies from the
  // current pose when a body is enabled.
  body_->SetTransform({p.x, p.y}, detail::ZAngle(t->rotation()));
  world_->NoteExchanged(slot_);
  body_->SetEnabled(simulated_);
  if (simulated_) body_->SetAwake(true);
}

void Rigidbody2D::OnDisable() {
  // Box2D drops contacts and proxies but keeps fixtures and velocity, so OnEnable can resume
  // without a rebuild.
  if (body_) body_->SetEnabled(false);
}

void Rigidbody2D::OnDestroy() {
  DestroyBody(true);
}

void Rigidbody2D::CreateBody() {
  PhysicsWorld& world = PhysicsWorld::Get();
  Transform* t = transform();
  const Vector3 p = t->position();
  b2BodyDef def;
  def.type = ToB2(bodyType_);
  def.position.Set(p.x, p.y);
  def.angle = detail::ZAngle(t->rotation());
  def.linearVelocity = ToB2(startVelocity_);
  def.angularVelocity = startAngularVelocity_ * Mathf::Deg2Rad;
  def.linearDamping = drag_;
  def.angularDamping = angularDrag_;
  def.gravityScale = gravityScale_;
  def.fixedRotation = freezeRotation();
  def.enabled = simulated_;
  // Leads from a bare b2Body back to this component.
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
  body_ = world.world().CreateBody(&def);
  world_ = &world;
  slot_ = world.AddBody(body_, t, this, nullptr);
  // A parent can get its body after its children have theirs; those were registered before this
  // one stood above them, so they are marked now.
  for (Rigidbody2D* below : gameObject()->GetComponentsInChildren<Rigidbody2D>(true))
    if (below != this && below->body_) world.MarkNested(below->slot_);
  // No fixture is on the body yet: with a set mass, a dynamic body gets mass_, a centre at its
  // origin and no inertia.
  ApplyMass();
  // AttachCollider uses world_ and slot_, so both must be set by now.
  AdoptColliders();
  // A rotation freeze needs no tracking, as Box2D handles it through fixedRotation.
  if (FreezesPosition(constraints_)) world.TrackConstraints(*this);
}

void Rigidbody2D::DestroyBody(bool fallBack) {
  if (!body_) return;
  // colliders_ is empty before any collider is called, so a call back into DetachCollider would
  // find nothing and return.
  std::vector<Collider2D*> colliders = std::move(colliders_);
  colliders_.clear();
  childColliders_ = 0;
  for (Collider2D* c : colliders) {
    // Box2D frees fixtures along with their body, so they are destroyed while it still exists.
    c->DestroyFixtures();
    c->body_ = nullptr;
    c->rigidbody_ = nullptr;
    c->world_ = nullptr;
  }
  PhysicsWorld* world = world_;
  // Null before any collider attaches again, so a search that tests body_, as HasBodyAbove does,
  // passes this component over.
  body_ = nullptr;
  world_ = nullptr;
  world->RemoveBody(slot_);
  if (!fallBack) return;
  // Still-enabled colliders go on as static colliders (or join a body further up).
  for (Collider2D* c : colliders)
    if (c->isActiveAndEnabled() && !c->Doomed()) c->Attach();
}

// Unlike DestroyBody, makes no Box2D or RemoveBody call of its own and attaches no collider again.
// A later DestroyBody returns at once.
void Rigidbody2D::ForgetBody() {
  for (Collider2D* c : colliders_) c->ForgetBody();
  colliders_.clear();
  childColliders_ = 0;
  body_ = nullptr;
  world_ = nullptr;
}

void Rigidbody2D::ApplyMass() {
  // Box2D gives mass only to dynamic bodies. set_bodyType calls this again when the type changes.
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  if (useAutoMass_) {
    body_->ResetMassData();
    return;
  }
  // The colliders' shapes and densities give the centre of mass and the distribution of the
  // inertia; the set mass scales them, so adding a collider never changes the mass.
  float shapeMass = 0.0f;
  float shapeInertia = 0.0f;  // about the body origin
  b2Vec2 center(0.0f, 0.0f);
  for (const b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
    // ResetMassData skips fixtures without density too, so both ways of setting the mass count the
    // same shapes.
    if (f->GetDensity() == 0.0f) continue;
    b2MassData m;
    f->GetMassData(&m);
    shapeMass += m.mass;
    center += m.mass * m.center;
    shapeInertia += m.I;
  }
  b2MassData data;
  data.mass = mass_;
  data.center.SetZero();
  data.I = 0.0f;
  if (shapeMass > 0.0f) {
    center *= 1.0f / shapeMass;
    // Parallel axis theorem. A 1 by 1 box of density 1 centred at (1, 0) has mass 1 and inertia
    // 1/6 + 1 about the origin, so 1/6 remains about its centre.
    const float aboutCenter = shapeInertia - shapeMass * b2Dot(center, center);
    data.center = center;
    // Only the part about the centre scales by the mass ratio; SetMassData expects inertia about
    // the body origin, so the offset part is added again. With mass_ 2 the box above gives 1/6 * 2
    // + 2 * 1 = 2.33.
    data.I = aboutCenter * (mass_ / shapeMass) + mass_ * b2Dot(center, center);
  }
  body_->SetMassData(&data);
}

void Rigidbody2D::AdoptColliders() {
  for (Collider2D* c : gameObject()->GetComponentsInChildren<Collider2D>(false)) {
    // Skips colliders that are not attached, are already here, or for which FindOwner names
    // another body.
    if (!c->attached() || c->rigidbody_ == this || c->FindOwner() != this) continue;
    c->Detach();
    c->Attach();
  }
}

void Rigidbody2D::AttachCollider(Collider2D& collider) {
  colliders_.push_back(&collider);
  // Counts colliders on other objects. DetachCollider makes the same test, so a collider must be
  // detached under the object it was attached with.
  if (collider.gameObject() != gameObject()) ++childColliders_;
  world_->NoteColliders(slot_, childColliders_ > 0);
}

void Rigidbody2D::DetachCollider(Collider2D& collider) {
  auto it = std::find(colliders_.begin(), colliders_.end(), &collider);
  // Returning before the count is touched keeps childColliders_ right when DestroyBody has already
  // reset it.
  if (it == colliders_.end()) return;
  colliders_.erase(it);
  if (collider.gameObject() != gameObject()) --childColliders_;
  world_->NoteColliders(slot_, childColliders_ > 0);
}

// Starts at the parent, so this component's own body does not count. A Rigidbody2D without a body
// is passed over and the walk goes on; a disabled one still has its body and counts.
bool Rigidbody2D::HasBodyAbove() const {
  for (const GameObject* go = gameObject()->parent(); go; go = go->parent()) {
    const Rigidbody2D* rb = go->GetComponent<Rigidbody2D>();
    if (rb && rb->body_) return true;
  }
  return false;
}

// --- Settings ---

void Rigidbody2D::set_bodyType(RigidbodyType2D type) {
  if (type == bodyType_) return;
  bodyType_ = type;
  if (!body_) return;
  body_->SetType(ToB2(type));
  // SetType recomputes the mass from the shapes' densities, so a set mass has to be put back.
  ApplyMass();
}

void Rigidbody2D::set_isKinematic(bool kinematic) {
  // False makes a static body dynamic as well, not just a kinematic one.
  set_bodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

void Rigidbody2D::set_simulated(bool simulated) {
  if (simulated == simulated_) return;
  simulated_ = simulated;
  // While the component is disabled only the flag changes; OnEnable applies it along with the
  // pose.
  if (!body_ || !isActiveAndEnabled()) return;
  if (simulated) {
    // Queries right after this call must already find the body where its object is.
    Transform* t = transform();
    const Vector3 p = t->position();
    body_->SetTransform({p.x, p.y}, detail::ZAngle(t->rotation()));
    world_->NoteExchanged(slot_);
    body_->SetEnabled(true);
    body_->SetAwake(true);
  } else {
    body_->SetEnabled(false);
  }
}

void Rigidbody2D::set_mass(float mass) {
  // Zero, negative values and NaN all end as the minimum, since std::max returns its first
  // argument when the comparison fails. With useAutoMass_ on, the value is only kept for later.
  mass_ = std::max(kMinimumMass, mass);
  ApplyMass();
}

void Rigidbody2D::set_useAutoMass(bool automatic) {
  if (automatic == useAutoMass_) return;
  useAutoMass_ = automatic;
  ApplyMass();
}

void Rigidbody2D::set_gravityScale(float scale) {
  if (scale == gravityScale_) return;
  gravityScale_ = scale;
  if (!body_) return;
  body_->SetGravityScale(scale);
  // Box2D does not integrate sleeping bodies, so a resting one would not feel the new gravity
  // until something woke it.
  body_->SetAwake(true);
}

void Rigidbody2D::set_drag(float drag) {
  drag_ = std::max(0.0f, drag);
  if (body_) body_->SetLinearDamping(drag_);
}

void Rigidbody2D::set_angularDrag(float drag) {
  angularDrag_ = std::max(0.0f, drag);
  if (body_) body_->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::set_constraints(RigidbodyConstraints2D constraints) {
  constraints_ = constraints;
  if (!body_) return;
  // Changed only on a real difference, since SetFixedRotation also sets the angular velocity to
  // zero.
  if (body_->IsFixedRotation() != freezeRotation()) {
    body_->SetFixedRotation(freezeRotation());  // resets the mass data
    ApplyMass();
  }
  if (FreezesPosition(constraints_)) world_->TrackConstraints(*this);
}

void Rigidbody2D::set_freezeRotation(bool freeze) {
  const int flag = static_cast<int>(RigidbodyConstraints2D::FreezeRotation);
  const int c = static_cast<int>(constraints_);
  // Position flags survive: 3 with freeze true gives 3 | 4 = 7, and 7 with false gives 7 & ~4 = 3.
  set_constraints(static_cast<RigidbodyConstraints2D>(freeze ? c | flag : c & ~flag));
}

void Rigidbody2D::set_sharedMaterial(const Asset<PhysicsMaterial2D>& material) {
  sharedMaterial_ = material;
  for (Collider2D* c : colliders_)
    if (!c->sharedMaterial()) c->ApplyMaterial();
}

// --- State ---

Vector2 Rigidbody2D::velocity() const {
  return body_ ? ToVector2(body_->GetLinearVelocity()) : startVelocity_;
}

void Rigidbody2D::set_velocity(const Vector2& velocity) {
  startVelocity_ = velocity;
  // Box2D ignores this on a static body, and a non-zero velocity wakes a sleeping one.
  if (body_) body_->SetLinearVelocity(ToB2(velocity));
}

float Rigidbody2D::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * Mathf::Rad2Deg : startAngularVelocity_;
}

void Rigidbody2D::set_angularVelocity(float degreesPerSecond) {
  startAngularVelocity_ = degreesPerSecond;
  if (body_) body_->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

Vector2 Rigidbody2D::position() const {
  if (body_) return ToVector2(body_->GetPosition());
  return Vector2(transform()->position());
}

void Rigidbody2D::set_position(const Vector2& position) {
  Transform* t = transform();
  const float z = t->position().z;
  t->set_position({position.x, position.y, z});
  if (!body_) return;
  body_->SetTransform(ToB2(position), body_->GetAngle());
  // SetTransform does not wake a body, so a sleeping one moved into the air would hang there.
  if (body_->GetType() != b2_staticBody) body_->SetAwake(true);
  world_->NoteExchanged(slot_);
}

float Rigidbody2D::rotation() const {
  if (body_) return body_->GetAngle() * Mathf::Rad2Deg;
  return detail::ZAngle(transform()->rotation()) * Mathf::Rad2Deg;
}

void Rigidbody2D::set_rotation(float degrees) {
  // Replaces the whole rotation, so any tilt about x or y is lost, whereas set_position keeps z.
  transform()->set_rotation(Quaternion::Euler(0.0f, 0.0f, degrees));
  if (!body_) return;
  body_->SetTransform(body_->GetPosition(), degrees * Mathf::Deg2Rad);
  if (body_->GetType() != b2_staticBody) body_->SetAwake(true);
  world_->NoteExchanged(slot_);
}

float Rigidbody2D::inertia() const {
  if (!body_) return 0.0f;
  const b2Vec2 c = body_->GetLocalCenter();
  // GetInertia is about the body origin, so the offset part comes off again: 2.33 - 2 * 1 = 0.33
  // for the box in ApplyMass.
  return body_->GetInertia() - body_->GetMass() * b2Dot(c, c);
}

Vector2 Rigidbody2D::centerOfMass() const {
  return body_ ? ToVector2(body_->GetLocalCenter()) : Vector2::zero;
}

Vector2 Rigidbody2D::worldCenterOfMass() const {
  return body_ ? ToVector2(body_->GetWorldCenter()) : position();
}

// --- Actions ---

void Rigidbody2D::AddForce(const Vector2& force, ForceMode2D mode) {
  if (!body_) return;
  // Box2D gathers forces until the next step but applies an impulse to the velocity at once. Both
  // act on dynamic bodies only, and true wakes a sleeping one.
  if (mode == ForceMode2D::Impulse)
    body_->ApplyLinearImpulseToCenter(ToB2(force), true);
  else
    body_->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::AddRelativeForce(const Vector2& force, ForceMode2D mode) {
  if (!body_) return;
  // GetWorldVector turns without moving: at 90 degrees a local (1, 0) becomes (0, 1).
  AddForce(ToVector2(body_->GetWorldVector(ToB2(force))), mode);
}

void Rigidbody2D::AddForceAtPosition(const Vector2& force, const Vector2& position,
                                     ForceMode2D mode) {
  if (!body_) return;
  if (mode == ForceMode2D::Impulse)
    body_->ApplyLinearImpulse(ToB2(force), ToB2(position), true);
  else
    body_->ApplyForce(ToB2(force), ToB2(position), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!body_) return;
  if (mode == ForceMode2D::Impulse)
    body_->ApplyAngularImpulse(torque, true);
  else
    body_->ApplyTorque(torque, true);
}

void Rigidbody2D::MovePosition(const Vector2& position) {
  if (!body_) return;
  moveTarget_ = position;
  movePosition_ = true;
  // moveQueued_ keeps the body in the queue once, even when position and rotation are both set
  // before a step. The last target given wins.
  if (!moveQueued_) world_->QueueMove(*this);
  moveQueued_ = true;
}

void Rigidbody2D::MoveRotation(float degrees) {
  if (!body_) return;
  moveAngle_ = degrees * Mathf::Deg2Rad;
  moveRotation_ = true;
  if (!moveQueued_) world_->QueueMove(*this);
  moveQueued_ = true;
}

// Needs a body and a dt above zero. Both velocities are saved even if only one is replaced,
// because EndMove restores both.
void Rigidbody2D::BeginMove(float dt) {
  velocityBeforeMove_ = ToVector2(body_->GetLinearVelocity());
  angularVelocityBeforeMove_ = body_->GetAngularVelocity();
  if (movePosition_)
    body_->SetLinearVelocity((1.0f / dt) * (ToB2(moveTarget_) - body_->GetPosition()));
  // The difference is not wrapped: from 350 to 10 degrees the body turns back by 340 rather than
  // on by 20.
  if (moveRotation_) body_->SetAngularVelocity((moveAngle_ - body_->GetAngle()) / dt);
  body_->SetAwake(true);
}

void Rigidbody2D::EndMove() {
  if (body_->GetType() == b2_kinematicBody) {
    // Nothing stops a kinematic body, so it ends exactly where it was sent, without the
    // rounding of velocity times time.
    const b2Vec2 p = movePosition_ ? ToB2(moveTarget_) : body_->GetPosition();
    const float a = moveRotation_ ? moveAngle_ : body_->GetAngle();
    body_->SetTransform(p, a);
  }
  // Whatever the step added to the velocities, through gravity or contacts, is dropped too. A
  // dynamic body stays where the step left it, which may be short of the target.
  body_->SetLinearVelocity(ToB2(velocityBeforeMove_));
  body_->SetAngularVelocity(angularVelocityBeforeMove_);
  moveQueued_ = movePosition_ = moveRotation_ = false;
}

// Meant to run in pairs around a step. With false it records the position and clears the frozen
// axes' velocity, so the step starts without motion there; with true it undoes the drift and
// velocity that contacts caused.
void Rigidbody2D::HoldFrozenPosition(bool afterStep) {
  const bool x = HasFlag(constraints_, RigidbodyConstraints2D::FreezePositionX);
  const bool y = HasFlag(constraints_, RigidbodyConstraints2D::FreezePositionY);
  b2Vec2 v = body_->GetLinearVelocity();
  if (x) v.x = 0.0f;
  if (y) v.y = 0.0f;
  if (!afterStep) {
    // Recorded anew on every such call, so a body moved by set_position between steps is held at
    // its new place.
    frozenAt_ = ToVector2(body_->GetPosition());
  } else {
    b2Vec2 p = body_->GetPosition();
    if (x) p.x = frozenAt_.x;
    if (y) p.y = frozenAt_.y;
    // Only a real drift costs a SetTransform.
    if (p != body_->GetPosition()) body_->SetTransform(p, body_->GetAngle());
  }
  body_->SetLinearVelocity(v);
}

bool Rigidbody2D::IsAwake() const {
  // False without a body, so IsSleeping is true then.
  return body_ && body_->IsAwake();
}

void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}

void Rigidbody2D::Sleep() {
  // Box2D also clears the velocities and gathered forces of a body put to sleep.
  if (body_) body_->SetAwake(false);
}

Vector2 Rigidbody2D::GetPoint(const Vector2& point) const {
  // The body's frame is only a position and an angle, so scale plays no part here.
  if (body_) return ToVector2(body_->GetLocalPoint(ToB2(point)));
  return Vector2(transform()->InverseTransformPoint(point));
}

Vector2 Rigidbody2D::GetRelativePoint(const Vector2& relativePoint) const {
  if (body_) return ToVector2(body_->GetWorldPoint(ToB2(relativePoint)));
  return Vector2(transform()->TransformPoint(relativePoint));
}

}  // namespace engine
