/*
 * Creates, rebuilds and ends the Box2D revolute joint behind a hinge. Enabling tries to make the
 * joint at once and otherwise queues the hinge with the PhysicsWorld for a later attempt. Changing
 * the connected body, an anchor or the collision flag replaces a live joint, while limits and
 * motor are written into it. joint_ and world_ are set and cleared together, and with a null
 * joint_ the updating and destroying methods do nothing.
 */
#include "engine/physics/HingeJoint2D.h"

#include <algorithm>
#include <cstdint>

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/physics/PhysicsConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

using detail::ToB2;
using detail::ToVector2;

void HingeJoint2D::Reflect(TypeBuilder<HingeJoint2D>& t) {
  t.Property("connectedBody", &HingeJoint2D::connectedBody, &HingeJoint2D::set_connectedBody)
      .Property("anchor", &HingeJoint2D::anchor, &HingeJoint2D::set_anchor)
      .Property("autoConfigureConnectedAnchor", &HingeJoint2D::autoConfigureConnectedAnchor,
                &HingeJoint2D::set_autoConfigureConnectedAnchor)
      .Property("connectedAnchor", &HingeJoint2D::connectedAnchor,
                &HingeJoint2D::set_connectedAnchor)
      .Property("enableCollision", &HingeJoint2D::enableCollision,
                &HingeJoint2D::set_enableCollision)
      .Property("useLimits", &HingeJoint2D::useLimits, &HingeJoint2D::set_useLimits)
      .Property("limits", &HingeJoint2D::limits, &HingeJoint2D::set_limits)
      .Property("useMotor", &HingeJoint2D::useMotor, &HingeJoint2D::set_useMotor)
      .Property("motor", &HingeJoint2D::motor, &HingeJoint2D::set_motor);
}

// DestroyJoint does nothing on a second call, so the destructor, OnDisable and OnDestroy can each
// call it in whatever order they come.
HingeJoint2D::~HingeJoint2D() {
  DestroyJoint();
}

void HingeJoint2D::Awake() {
  if (!GetComponent<Rigidbody2D>()) gameObject()->AddComponent<Rigidbody2D>();
}

void HingeJoint2D::OnEnable() {
  if (!TryCreateJoint()) PhysicsWorld::Get().QueueJoint(*this);
}

void HingeJoint2D::OnDisable() {
  DestroyJoint();
}

void HingeJoint2D::OnDestroy() {
  DestroyJoint();
}

void HingeJoint2D::set_connectedBody(Ref<Rigidbody2D> body) {
  if (body == connectedBody_) return;
  connectedBody_ = body;
  Remake();
}

void HingeJoint2D::set_anchor(const Vector2& anchor) {
  if (anchor == anchor_) return;
  anchor_ = anchor;
  Remake();
}

void HingeJoint2D::set_connectedAnchor(const Vector2& anchor) {
  if (anchor == connectedAnchor_) return;
  connectedAnchor_ = anchor;
  // With automatic configuration on, TryCreateJoint would overwrite the value, so rebuilding the
  // joint would gain nothing.
  if (!autoConfigureConnectedAnchor_) Remake();
}

void HingeJoint2D::set_enableCollision(bool enabled) {
  if (enabled == enableCollision_) return;
  enableCollision_ = enabled;
  Remake();
}

void HingeJoint2D::set_useLimits(bool use) {
  useLimits_ = use;
  ApplyLimitsAndMotor();
}

void HingeJoint2D::set_limits(const JointAngleLimits2D& limits) {
  limits_ = limits;
  ApplyLimitsAndMotor();
}

void HingeJoint2D::set_useMotor(bool use) {
  useMotor_ = use;
  ApplyLimitsAndMotor();
}

void HingeJoint2D::set_motor(const JointMotor2D& motor) {
  motor_ = motor;
  ApplyLimitsAndMotor();
}

float HingeJoint2D::jointAngle() const {
  return joint_ ? joint_->GetJointAngle() * Mathf::Rad2Deg : 0.0f;
}

float HingeJoint2D::jointSpeed() const {
  return joint_ ? joint_->GetJointSpeed() * Mathf::Rad2Deg : 0.0f;
}

bool HingeJoint2D::wantsJoint() const {
  return !joint_ && isActiveAndEnabled() && !destroyRequested();
}

// Returns true when a joint exists afterwards. A missing body on either side is a reason to wait,
// not an error, so it returns false without logging.
bool HingeJoint2D::TryCreateJoint() {
  if (joint_) return true;
  if (!isActiveAndEnabled()) return false;
  Rigidbody2D* own = GetComponent<Rigidbody2D>();
  if (!own || !own->body()) return false;
  Rigidbody2D* connected = connectedBody_.get();
  if (connected && !connected->body()) return false;
  if (connected == own) {
    Log::Error("A HingeJoint2D cannot connect a body to itself", this);
    return false;
  }
  PhysicsWorld& world = *own->world_;
  b2Body* bodyA = own->body();
  b2Body* bodyB = connected ? connected->body() : world.ground();

  b2RevoluteJointDef def;
  def.bodyA = bodyA;
  def.bodyB = bodyB;
  def.localAnchorA = ToB2(anchor_);
  if (autoConfigureConnectedAnchor_)
    connectedAnchor_ = ToVector2(bodyB->GetLocalPoint(bodyA->GetWorldPoint(def.localAnchorA)));
  // The ground body sits at the origin unturned, so its local points are world points.
  def.localAnchorB = ToB2(connectedAnchor_);
  // Makes the present pose angle 0. In degrees, with this body at 10 and the other at 40 the
  // reference is 30, so turning the other to 60 gives a joint angle of 60 - 10 - 30 = 20.
  def.referenceAngle = bodyB->GetAngle() - bodyA->GetAngle();
  def.collideConnected = enableCollision_;
  def.enableLimit = useLimits_;
  // Limits may be given in either order: 30 and -10 become -10 to 30, since Box2D requires that
  // lower is not above upper.
  def.lowerAngle = std::min(limits_.min, limits_.max) * Mathf::Deg2Rad;
  def.upperAngle = std::max(limits_.min, limits_.max) * Mathf::Deg2Rad;
  def.enableMotor = useMotor_;
  def.motorSpeed = motor_.motorSpeed * Mathf::Deg2Rad;
  def.maxMotorTorque = motor_.maxMotorTorque;
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
  joint_ = static_cast<b2RevoluteJoint*>(world.world().CreateJoint(&def));
  world_ = &world;
  return true;
}

void HingeJoint2D::DestroyJoint() {
  if (!joint_) return;
  world_->world().DestroyJoint(joint_);
  joint_ = nullptr;
  world_ = nullptr;
}

void HingeJoint2D::Remake() {
  if (!joint_) return;  // a joint not yet made reads the new values when it is
  // DestroyJoint clears world_, so the world is kept here for queueing. The new joint takes its
  // reference angle from the current pose, so its angle starts again at 0.
  PhysicsWorld* world = world_;
  DestroyJoint();
  if (!TryCreateJoint()) world->QueueJoint(*this);
}

// Changes the live joint in place, which keeps its reference angle; without a joint the stored
// values wait for TryCreateJoint.
void HingeJoint2D::ApplyLimitsAndMotor() {
  if (!joint_) return;
  joint_->EnableLimit(useLimits_);
  joint_->SetLimits(std::min(limits_.min, limits_.max) * Mathf::Deg2Rad,
                    std::max(limits_.min, limits_.max) * Mathf::Deg2Rad);
  joint_->EnableMotor(useMotor_);
  joint_->SetMotorSpeed(motor_.motorSpeed * Mathf::Deg2Rad);
  joint_->SetMaxMotorTorque(motor_.maxMotorTorque);
}

void HingeJoint2D::JointGone() {
  // Box2D ended the joint with one of its bodies.
  PhysicsWorld* world = world_;
  // Cleared without DestroyJoint, as Box2D frees the joint itself; wantsJoint also needs it null
  // to answer true.
  joint_ = nullptr;
  world_ = nullptr;
  if (world && wantsJoint()) world->QueueJoint(*this);
}

// Drops both pointers without calling Box2D or queueing the hinge again, unlike DestroyJoint and
// JointGone.
void HingeJoint2D::ForgetJoint() {
  joint_ = nullptr;
  world_ = nullptr;
}

}  // namespace engine
