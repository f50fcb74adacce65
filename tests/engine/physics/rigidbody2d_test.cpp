/*
 * Checks that a Rigidbody2D moves as the formulas predict and stays in agreement with its
 * transform. Most tests create a ball, apply forces, settings or a new pose, advance the world in
 * fixed steps of 0.02 seconds and compare the result with a value worked out by hand. Pose data
 * flows both ways: a changed transform is taken up by the body at the next step or explicit sync,
 * and a simulated body writes its pose back after a step. Where a test loops over cases, it
 * destroys its ball at the end of a pass, so that the next one starts in an empty place.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "PhysicsTest.h"
#include "engine/core/Mathf.h"
#include "engine/physics/PolygonCollider2D.h"

namespace engine {
namespace {

class Rigidbody2DTest : public test::PhysicsTest {};

// --- Forces and torques ---

struct ForceCase {
  const char* name;
  float mass;
  ForceMode2D mode;
  Vector2 force;
  Vector2 velocityAtOnce;     // right after AddForce, before any step
  Vector2 velocityAfterStep;  // after one step, and still after a second one
};

TEST_F(Rigidbody2DTest, ForcesChangeVelocityByForceOverMassTimesStepAndImpulsesAtOnce) {
  // An impulse changes velocity by impulse / mass at once: 1 / 2 = 0.5. A force adds force / mass
  // * step during the step: for mass 4, -2 / 4 * 0.02 = -0.01 and 1 / 4 * 0.02 = 0.005.
  const ForceCase cases[] = {
      {"impulse", 1.0f, ForceMode2D::Impulse, {1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}},
      {"impulse, mass 2", 2.0f, ForceMode2D::Impulse, {0.0f, 1.0f}, {0.0f, 0.5f}, {0.0f, 0.5f}},
      {"force", 1.0f, ForceMode2D::Force, {1.0f, 0.0f}, {0.0f, 0.0f}, {0.02f, 0.0f}},
      {"force, mass 4", 4.0f, ForceMode2D::Force, {-2.0f, 1.0f}, {0.0f, 0.0f}, {-0.01f, 0.005f}},
  };
  // Without gravity, the pushes are the sole cause of any change in velocity.
  Physics2D::set_gravity({0.0f, 0.0f});
  for (const ForceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rigidbody2D* rb = Ball({0.0f, 0.0f});
    rb->set_mass(c.mass);
    rb->AddForce(c.force, c.mode);
    // For a plain force this must still be zero, because it is stored until the next step.
    EXPECT_EQ(rb->velocity(), c.velocityAtOnce);
    Step();
    EXPECT_FLOAT_EQ(rb->velocity().x, c.velocityAfterStep.x);
    EXPECT_FLOAT_EQ(rb->velocity().y, c.velocityAfterStep.y);
    Step();  // a force lasts one step only
    EXPECT_FLOAT_EQ(rb->velocity().x, c.velocityAfterStep.x);
    EXPECT_FLOAT_EQ(rb->velocity().y, c.velocityAfterStep.y);
    DestroyImmediate(rb->gameObject());
  }
}

TEST_F(Rigidbody2DTest, TorqueTurnsByTheInertiaOfTheColliderScaledToTheMass) {
  Physics2D::set_gravity({0.0f, 0.0f});
  // A disc of radius 0.5 and mass 1 has I = m r^2 / 2 = 0.125, whatever its density.
  Rigidbody2D* impulse = Ball({0.0f, 0.0f});
  Rigidbody2D* torque = Ball({5.0f, 0.0f});
  // Angular drag would shave a little off the speeds expected below.
  for (Rigidbody2D* rb : {impulse, torque}) rb->set_angularDrag(0.0f);
  EXPECT_NEAR(impulse->inertia(), 0.125f, 1e-6f);

  impulse->AddTorque(1.0f, ForceMode2D::Impulse);
  torque->AddTorque(1.0f, ForceMode2D::Force);
  // Angular speed is torque / inertia = 1 / 0.125 = 8 radians per second, which the component
  // reports in degrees, about 458.4.
  EXPECT_NEAR(impulse->angularVelocity(), 8.0f * Mathf::Rad2Deg, 1e-3f);
  EXPECT_EQ(torque->angularVelocity(), 0.0f);
  Step();
  // As a force, the same torque acts for one step: 0.02 * 8 = 0.16 radians per second, about 9.17
  // degrees per second.
  EXPECT_NEAR(torque->angularVelocity(), 0.02f * 8.0f * Mathf::Rad2Deg, 1e-4f);
  // The impulse ball already had its full speed, so in that step it turned by 0.16 radians, about
  // 9.17 degrees.
  EXPECT_NEAR(impulse->rotation(), 0.02f * 8.0f * Mathf::Rad2Deg, 1e-3f);
}

TEST_F(Rigidbody2DTest, MassStaysAsSetWhenCollidersAreAddedAndRemoved) {
  Physics2D::set_gravity({0.0f, 0.0f});
  GameObject* go = GameObject::Create("body");
  auto* rb = go->AddComponent<Rigidbody2D>();
  rb->set_mass(2.0f);
  auto* circle = go->AddComponent<CircleCollider2D>();
  circle->set_radius(1.0f);  // pi kg of area at density 1
  EXPECT_FLOAT_EQ(rb->body()->GetMass(), 2.0f);
  // The inertia follows the set mass of 2 and gives 1; using the collider's own pi kg would give
  // about 1.57.
  EXPECT_NEAR(rb->inertia(), 0.5f * 2.0f * 1.0f, 1e-5f);

  // A second collider off to the side moves the centre of mass, never the mass.
  auto* box = go->AddComponent<BoxCollider2D>();
  box->set_offset({3.0f, 0.0f});
  EXPECT_FLOAT_EQ(rb->mass(), 2.0f);
  EXPECT_FLOAT_EQ(rb->body()->GetMass(), 2.0f);
  EXPECT_GT(rb->centerOfMass().x, 0.1f);

  // With the box gone, the centre of mass has to return to the circle's centre while the mass
  // stays put.
  DestroyImmediate(box);
  EXPECT_FLOAT_EQ(rb->body()->GetMass(), 2.0f);
  EXPECT_NEAR(rb->centerOfMass().x, 0.0f, 1e-6f);
  // An impulse of 1 on mass 2 gives 0.5, so the solver uses the set mass too, not just the getter.
  rb->AddForce({1.0f, 0.0f}, ForceMode2D::Impulse);
  EXPECT_FLOAT_EQ(rb->velocity().x, 0.5f);
}

TEST_F(Rigidbody2DTest, UseAutoMassTakesTheMassFromTheColliders) {
  Rigidbody2D* rb = Ball({0.0f, 0.0f}, 1.0f);
  rb->set_useAutoMass(true);
  // Radius 1 at density 1 gives an area, and so a mass, of pi.
  EXPECT_NEAR(rb->body()->GetMass(), Mathf::PI, 1e-5f);
  // Switching back restores the mass of 1 from before, so the automatic value must not overwrite
  // the stored one.
  rb->set_useAutoMass(false);
  EXPECT_FLOAT_EQ(rb->body()->GetMass(), 1.0f);
}

// --- Gravity and damping ---

struct MotionCase {
  const char* name;
  Vector2 gravity;
  float gravityScale;
  float drag;
  Vector2 startVelocity;
  Vector2 velocityAfterStep;
};

TEST_F(Rigidbody2DTest, GravityScaleAndDragShapeOneStep) {
  // Without drag, the new velocity is the start velocity plus gravity * scale * 0.02: -10 * 0.5 *
  // 0.02 = -0.1, and 3 * 2 * 0.02 = 0.12. In the drag case, 1 / 1.02 is about 0.98.
  const MotionCase cases[] = {
      {"gravity", {0.0f, -10.0f}, 1.0f, 0.0f, {0.0f, 0.0f}, {0.0f, -0.2f}},
      {"half gravity", {0.0f, -10.0f}, 0.5f, 0.0f, {0.0f, 0.0f}, {0.0f, -0.1f}},
      {"no gravity", {0.0f, -10.0f}, 0.0f, 0.0f, {0.0f, 0.0f}, {0.0f, 0.0f}},
      {"sideways, doubled", {3.0f, 0.0f}, 2.0f, 0.0f, {0.0f, 0.0f}, {0.12f, 0.0f}},
      // Box2D damps by 1 / (1 + dt * drag).
      {"drag", {0.0f, 0.0f}, 1.0f, 1.0f, {1.0f, 0.0f}, {1.0f / 1.02f, 0.0f}},
  };
  for (const MotionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Physics2D::set_gravity(c.gravity);
    Rigidbody2D* rb = Ball({0.0f, 10.0f});
    rb->set_gravityScale(c.gravityScale);
    rb->set_drag(c.drag);
    rb->set_velocity(c.startVelocity);
    Step();
    EXPECT_NEAR(rb->velocity().x, c.velocityAfterStep.x, 1e-6f);
    EXPECT_NEAR(rb->velocity().y, c.velocityAfterStep.y, 1e-6f);
    // The transform follows the body: semi-implicit Euler moves by the new velocity.
    const Vector3 p = rb->transform()->position();
    EXPECT_NEAR(p.x, 0.02f * c.velocityAfterStep.x, 1e-6f);
    // The tolerance is wider than for x because floats near 10 are about 0.000001 apart.
    EXPECT_NEAR(p.y, 10.0f + 0.02f * c.velocityAfterStep.y, 1e-5f);
    DestroyImmediate(rb->gameObject());
  }
}

TEST_F(Rigidbody2DTest, GravityCanBeChangedOnTheLiveWorld) {
  Rigidbody2D* rb = Ball({0.0f, 10.0f});
  Step();
  EXPECT_LT(rb->velocity().y, 0.0f);
  Physics2D::set_gravity({0.0f, 5.0f});
  EXPECT_EQ(Physics2D::gravity(), Vector2(0.0f, 5.0f));
  // Clearing the speed gained under the old gravity leaves just the new one's share, 5 * 0.02 =
  // 0.1.
  rb->set_velocity({0.0f, 0.0f});
  Step();
  EXPECT_NEAR(rb->velocity().y, 0.1f, 1e-6f);
}

// --- Moving bodies through their transforms ---

TEST_F(Rigidbody2DTest, TeleportingADynamicBodyThroughItsTransformKeepsItsVelocity) {
  Rigidbody2D* rb = Ball({0.0f, 10.0f});
  // Ten steps build up a clear falling speed, so losing it in the teleport would show.
  Step(10);
  const float falling = rb->velocity().y;
  ASSERT_LT(falling, -1.0f);

  rb->transform()->set_position({5.0f, 20.0f, 3.0f});
  Step();
  EXPECT_FLOAT_EQ(rb->position().x, 5.0f);
  // The step after the teleport already moves the body a little, so y is near 20 but not equal to
  // it.
  EXPECT_NEAR(rb->position().y, 20.0f, 0.1f);
  EXPECT_LT(rb->velocity().y, falling);  // it went on falling from the new place
  const Vector3 p = rb->transform()->position();
  EXPECT_FLOAT_EQ(p.x, 5.0f);
  EXPECT_FLOAT_EQ(p.z, 3.0f);  // physics never touches z
  // More steps make sure the body does not drift or snap back to its old x.
  Step(5);
  EXPECT_FLOAT_EQ(rb->position().x, 5.0f);
}

TEST_F(Rigidbody2DTest, TurningATransformTurnsItsBody) {
  // A kinematic body ignores gravity and forces, so the rotation comes from the transform alone.
  Rigidbody2D* rb = Ball({0.0f, 0.0f}, 0.5f, RigidbodyType2D::Kinematic);
  rb->transform()->set_eulerAngles({0.0f, 0.0f, 90.0f});
  Step();
  EXPECT_NEAR(rb->rotation(), 90.0f, 1e-4f);
  // A body turning by itself writes a pure z rotation back.
  rb->set_angularVelocity(45.0f / 0.02f);
  // The speed is chosen to turn the body by 45 degrees in one step of 0.02 seconds, from 90 to
  // 135.
  Step();
  EXPECT_NEAR(rb->rotation(), 135.0f, 1e-3f);
  EXPECT_NEAR(rb->transform()->eulerAngles().z, 135.0f, 1e-3f);
  // These are quaternion components; exact zeros mean that no tilt out of the plane crept in.
  EXPECT_EQ(rb->transform()->rotation().x, 0.0f);
  EXPECT_EQ(rb->transform()->rotation().y, 0.0f);
}

TEST_F(Rigidbody2DTest, KinematicBodyMovedThroughItsTransformIsFoundAtItsNewPlace) {
  Rigidbody2D* rb = Ball({0.0f, 0.0f}, 0.5f, RigidbodyType2D::Kinematic);
  Collider2D* collider = rb->GetComponent<CircleCollider2D>();
  Step();
  rb->transform()->set_position({10.0f, 0.0f, 0.0f});
  // Queries see the last step until the next one or an explicit sync.
  EXPECT_EQ(Physics2D::OverlapPoint({0.0f, 0.0f}), collider);
  Step();
  EXPECT_EQ(Physics2D::OverlapPoint({10.0f, 0.0f}), collider);
  EXPECT_EQ(Physics2D::OverlapPoint({0.0f, 0.0f}), nullptr);

  rb->transform()->set_position({20.0f, 0.0f, 0.0f});
  // The sync alone must carry the new pose to the queries, as no step follows.
  Physics2D::SyncTransforms();
  EXPECT_EQ(Physics2D::OverlapPoint({20.0f, 0.0f}), collider);
}

TEST_F(Rigidbody2DTest, MovePositionTakesAKinematicBodyThereInOneStepAndLeavesItsVelocity) {
  Physics2D::set_gravity({0.0f, 0.0f});
  Rigidbody2D* pusher = Ball({0.0f, 0.0f}, 0.5f, RigidbodyType2D::Kinematic);
  Rigidbody2D* ball = Ball({1.2f, 0.0f}, 0.5f);
  // The move is a request carried out by the next step, not a jump. The ball's left side is at 0.7
  // and the pusher will reach 1.0, so the two must collide on the way.
  pusher->MovePosition({0.5f, 0.0f});
  pusher->MoveRotation(45.0f);
  Step();
  EXPECT_EQ(pusher->position(), Vector2(0.5f, 0.0f));
  EXPECT_NEAR(pusher->rotation(), 45.0f, 1e-4f);
  // The speed needed to get there must not remain afterwards, or the body would go on moving.
  EXPECT_EQ(pusher->velocity(), Vector2(0.0f, 0.0f));
  EXPECT_EQ(pusher->angularVelocity(), 0.0f);
  // A second step shows that the request is used up: the pusher stays where it arrived.
  Step();
  EXPECT_EQ(pusher->position(), Vector2(0.5f, 0.0f));
  EXPECT_GT(ball->position().x, 1.2f);  // what was in the way is pushed aside
}

TEST_F(Rigidbody2DTest, PositionAndRotationSettersMoveBodyAndTransformAtOnce) {
  Rigidbody2D* rb = Ball({0.0f, 0.0f});
  rb->transform()->set_position({0.0f, 0.0f, 4.0f});
  Step();
  // No step follows, so the values read below prove that the setters write to body and transform
  // directly. The z of 4 set earlier has to survive.
  rb->set_position({3.0f, 4.0f});
  rb->set_rotation(30.0f);
  EXPECT_EQ(rb->position(), Vector2(3.0f, 4.0f));
  EXPECT_NEAR(rb->rotation(), 30.0f, 1e-5f);
  const Vector3 p = rb->transform()->position();
  EXPECT_FLOAT_EQ(p.x, 3.0f);
  EXPECT_FLOAT_EQ(p.y, 4.0f);
  EXPECT_FLOAT_EQ(p.z, 4.0f);
  EXPECT_NEAR(rb->transform()->eulerAngles().z, 30.0f, 1e-4f);
}

// --- Constraints ---

TEST_F(Rigidbody2DTest, ConstraintsFreezeTheirAxes) {
  struct Case {
    const char* name;
    RigidbodyConstraints2D constraints;
    bool movesX, movesY, turns;
  };
  const Case cases[] = {
      {"none", RigidbodyConstraints2D::None, true, true, true},
      {"x", RigidbodyConstraints2D::FreezePositionX, false, true, true},
      {"y", RigidbodyConstraints2D::FreezePositionY, true, false, true},
      {"rotation", RigidbodyConstraints2D::FreezeRotation, true, true, false},
      {"all", RigidbodyConstraints2D::FreezeAll, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rigidbody2D* rb = Ball({0.0f, 10.0f});
    rb->set_constraints(c.constraints);
    // The impulse pushes along x, the torque turns, and gravity supplies the motion along y, so
    // every axis has something to resist.
    rb->AddForce({1.0f, 0.0f}, ForceMode2D::Impulse);
    rb->AddTorque(1.0f, ForceMode2D::Impulse);
    Step(5);
    // The comparisons are exact: a frozen axis may not move even by a rounding error.
    EXPECT_EQ(rb->position().x != 0.0f, c.movesX);
    EXPECT_EQ(rb->position().y != 10.0f, c.movesY);
    EXPECT_EQ(rb->rotation() != 0.0f, c.turns);
    DestroyImmediate(rb->gameObject());
  }
}

// --- Simulation on and off ---

TEST_F(Rigidbody2DTest, UnsimulatedChildBodyIsHeldByItsParentAndFallsWhenSimulatedAgain) {
  Rigidbody2D* head = Ball({0.0f, 10.0f}, 0.5f);
  GameObject* hat = GameObject::Create("hat");
  hat->transform()->SetParent(head->transform(), false);
  hat->transform()->set_localPosition({1.5f, 1.0f, 0.0f});
  auto* hatBody = hat->AddComponent<Rigidbody2D>();
  hat->AddComponent<BoxCollider2D>()->set_size({0.5f, 0.5f});
  // With its body switched off, the hat is an ordinary child and follows the head's transform.
  hatBody->set_simulated(false);
  head->AddForce({2.0f, 0.0f}, ForceMode2D::Impulse);

  // Half a second of falling and drifting sideways moves the head far enough that a hat left
  // behind would be noticed.
  Step(25);
  const Vector3 headAt = head->transform()->position();
  ASSERT_LT(headAt.y, 9.0f);
  const Vector3 hatAt = hat->transform()->position();
  EXPECT_NEAR(hatAt.x, headAt.x + 1.5f, 1e-4f);
  EXPECT_NEAR(hatAt.y, headAt.y + 1.0f, 1e-4f);
  EXPECT_EQ(hat->transform()->localPosition(), Vector3(1.5f, 1.0f, 0.0f));
  EXPECT_EQ(Physics2D::OverlapPoint(Vector2(hatAt)), nullptr);  // not simulated: not found

  hatBody->set_simulated(true);
  EXPECT_NEAR(hatBody->position().x, hatAt.x, 1e-5f);  // takes up the transform's pose at once
  EXPECT_NEAR(hatBody->position().y, hatAt.y, 1e-5f);
  // The collider can be found again straight away, without a step in between.
  EXPECT_EQ(Physics2D::OverlapPoint(Vector2(hatAt)), hat->GetComponent<BoxCollider2D>());
  // The head is stopped so that any further fall of the hat must come from its own body and not
  // from its parent.
  head->set_bodyType(RigidbodyType2D::Static);
  Step(25);
  EXPECT_LT(hat->transform()->position().y, hatAt.y - 0.5f);
}

TEST_F(Rigidbody2DTest, BodiesBelowBodiesMoveOnTheirOwnWhicheverWasMadeFirst) {
  // The child's body is made before its parent's: writing the parent back must not drag it.
  GameObject* parent = GameObject::Create("parent");
  parent->transform()->set_position({0.0f, 5.0f, 0.0f});
  GameObject* child = GameObject::Create("child");
  child->transform()->SetParent(parent->transform(), false);
  child->transform()->set_localPosition({3.0f, 0.0f, 0.0f});
  auto* childBody = child->AddComponent<Rigidbody2D>();
  child->AddComponent<CircleCollider2D>();
  auto* parentBody = parent->AddComponent<Rigidbody2D>();
  parent->AddComponent<CircleCollider2D>();
  childBody->AddForce({0.0f, 2.0f}, ForceMode2D::Impulse);

  Step(10);
  // Each falls as if alone: the child started 2 m/s faster upwards.
  const float parentDrop = 5.0f - parentBody->position().y;
  const float childDrop = 5.0f - childBody->position().y;
  // Gravity acts on both alike and cancels out in the difference. What remains is the head start
  // of 2 m/s over ten steps: 2 * 0.2 = 0.4.
  EXPECT_NEAR(parentDrop - childDrop, 2.0f * 0.2f, 1e-4f);
  // The child's transform has to show its own body's pose, not one shifted by the parent's fall.
  const Vector3 shown = child->transform()->position();
  EXPECT_NEAR(shown.x, childBody->position().x, 1e-5f);
  EXPECT_NEAR(shown.y, childBody->position().y, 1e-5f);
}

TEST_F(Rigidbody2DTest, SleepingBodyMovedThroughItsTransformWakesUp) {
  Rigidbody2D* rb = Ball({0.0f, 10.0f});
  // A sleeping body is skipped by the simulation, so without waking it would hang at its new
  // height.
  rb->Sleep();
  rb->transform()->set_position({0.0f, 20.0f, 0.0f});
  Step(5);
  EXPECT_TRUE(rb->IsAwake());
  EXPECT_LT(rb->position().y, 20.0f);
}

TEST_F(Rigidbody2DTest, SettingsGivenBeforeTheBodyExistsApplyWhenItIsMade) {
  GameObject* go = GameObject::Create("later");
  go->SetActive(false);
  auto* rb = go->AddComponent<Rigidbody2D>();
  go->AddComponent<CircleCollider2D>();
  // With the object inactive there is no body, so the component has to remember these values
  // itself.
  rb->set_bodyType(RigidbodyType2D::Kinematic);
  rb->set_velocity({1.0f, 0.0f});
  rb->set_mass(5.0f);
  rb->AddForce({100.0f, 0.0f}, ForceMode2D::Impulse);  // no body yet: nothing happens
  EXPECT_EQ(rb->body(), nullptr);

  go->SetActive(true);
  ASSERT_NE(rb->body(), nullptr);
  Step();
  // One step at the remembered 1 m/s covers 0.02.
  EXPECT_FLOAT_EQ(rb->position().x, 0.02f);
  EXPECT_FLOAT_EQ(rb->position().y, 0.0f);  // kinematic: no gravity
  // Box2D gives mass to dynamic bodies only, so the remembered 5 can be checked there only after
  // this change.
  rb->set_bodyType(RigidbodyType2D::Dynamic);
  EXPECT_FLOAT_EQ(rb->body()->GetMass(), 5.0f);
}

TEST_F(Rigidbody2DTest, DeactivatedObjectLeavesTheSimulationAndComesBackWhereItWasPut) {
  Rigidbody2D* rb = Ball({0.0f, 0.0f}, 0.5f, RigidbodyType2D::Kinematic);
  Collider2D* collider = rb->GetComponent<CircleCollider2D>();
  rb->gameObject()->SetActive(false);
  // Deactivation takes the shape out of the queries at once, with no step needed.
  EXPECT_EQ(Physics2D::OverlapPoint({0.0f, 0.0f}), nullptr);
  // Moved while inactive: the pose must be read from the transform on reactivation, not restored
  // from before.
  rb->transform()->set_position({7.0f, 0.0f, 0.0f});
  rb->gameObject()->SetActive(true);
  EXPECT_EQ(Physics2D::OverlapPoint({7.0f, 0.0f}), collider);
}

TEST_F(Rigidbody2DTest, SleepStopsABodyAndWakeUpStartsIt) {
  Rigidbody2D* rb = Ball({0.0f, 10.0f});
  Step();
  EXPECT_TRUE(rb->IsAwake());
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  Step(5);
  // Putting a Box2D body to sleep clears its velocity, so the speed gained in the first step is
  // gone.
  EXPECT_EQ(rb->velocity(), Vector2(0.0f, 0.0f));
  const float y = rb->position().y;
  rb->WakeUp();
  Step();
  EXPECT_LT(rb->position().y, y);
}

TEST_F(Rigidbody2DTest, PointConversionsUseTheBodyPose) {
  Rigidbody2D* rb = Ball({2.0f, 0.0f}, 0.5f, RigidbodyType2D::Kinematic);
  rb->set_rotation(90.0f);
  // This converts from the body's space to the world. Turned by 90 degrees, (1, 0) becomes (0, 1),
  // and adding the position (2, 0) gives (2, 1). GetPoint below is the inverse and must lead back
  // to (1, 0).
  const Vector2 world = rb->GetRelativePoint({1.0f, 0.0f});
  EXPECT_NEAR(world.x, 2.0f, 1e-5f);
  EXPECT_NEAR(world.y, 1.0f, 1e-5f);
  const Vector2 local = rb->GetPoint(world);
  EXPECT_NEAR(local.x, 1.0f, 1e-5f);
  EXPECT_NEAR(local.y, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace engine
