#pragma once
// A hinge: pins a point of its object's body to a point of another body, or of the world, and
// lets the two turn about it; within limits and driven by a motor when asked.
//
// It needs a Rigidbody2D on its object: Awake adds one when there is none. The Box2D joint is
// made once both bodies exist (when the component is enabled, or at the latest at the next
// physics step) and made again when connectedBody or an anchor changes. It ends when the
// component is disabled or destroyed, or with either body; when the connected body is
// destroyed the hinge holds on to the world at the next step.
//
// Angles are in degrees. The joint angle is the connected body's (or the world's) turn relative
// to this body, less the difference their angles had when the joint was made; limits bound it.
// Main thread only; not during b2World::Step.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector2.h"
#include "engine/physics/JointAngleLimits2D.h"
#include "engine/physics/JointMotor2D.h"

class b2RevoluteJoint;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

class HingeJoint2D final : public Component {
  BM_COMPONENT(HingeJoint2D, Component)

 public:
  ~HingeJoint2D() override;

  // None: the hinge holds on to the world.
  Ref<Rigidbody2D> connectedBody() const { return connectedBody_; }
  void set_connectedBody(Ref<Rigidbody2D> body);
  // In the frame of this object's body.
  const Vector2& anchor() const { return anchor_; }
  void set_anchor(const Vector2& anchor);
  // In the frame of the connected body, or in world space without one.
  const Vector2& connectedAnchor() const { return connectedAnchor_; }
  void set_connectedAnchor(const Vector2& anchor);
  // True: connectedAnchor is computed, when the joint is made, as the point where anchor is.
  bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
  void set_autoConfigureConnectedAnchor(bool automatic) {
    autoConfigureConnectedAnchor_ = automatic;
  }
  // Whether the two bodies still collide with each other.
  bool enableCollision() const { return enableCollision_; }
  void set_enableCollision(bool enabled);
  bool useLimits() const { return useLimits_; }
  void set_useLimits(bool use);
  const JointAngleLimits2D& limits() const { return limits_; }
  void set_limits(const JointAngleLimits2D& limits);
  bool useMotor() const { return useMotor_; }
  void set_useMotor(bool use);
  const JointMotor2D& motor() const { return motor_; }
  void set_motor(const JointMotor2D& motor);

  // 0 while there is no joint.
  float jointAngle() const;
  float jointSpeed() const;
  bool hasJoint() const { return joint_ != nullptr; }

  // Adds the Rigidbody2D the hinge needs.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;

  bool TryCreateJoint();
  bool wantsJoint() const;
  void DestroyJoint();
  void Remake();
  void ApplyLimitsAndMotor();
  void JointGone();
  void ForgetJoint();

  Ref<Rigidbody2D> connectedBody_;
  Vector2 anchor_;
  Vector2 connectedAnchor_;
  bool autoConfigureConnectedAnchor_ = true;
  bool enableCollision_ = false;
  bool useLimits_ = false;
  JointAngleLimits2D limits_;
  bool useMotor_ = false;
  JointMotor2D motor_;

  b2RevoluteJoint* joint_ = nullptr;
  PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
