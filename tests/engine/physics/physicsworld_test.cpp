/*
 * Checks how objects, colliders and joints map onto the bodies of the underlying Box2D world over
 * their lifetime. Objects are cloned, destroyed and churned in bulk, and the tests then compare
 * body counts, Box2D's own values and point queries to see that the survivors are intact. The
 * remaining tests cover finding component types by name and passing settings from the project to
 * the running world. Calls such as world().world() go past the engine's wrapper to the Box2D
 * object, which shows that a setting or a removal really arrived there.
 */
#include <memory>

#include <gtest/gtest.h>

#include "PhysicsTest.h"
#include "engine/core/Objects.h"
#include "engine/core/Reflection.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PolygonCollider2D.h"

namespace engine {
namespace {

class PhysicsWorldTest : public test::PhysicsTest {};

TEST_F(PhysicsWorldTest, InstantiateCopiesTheSettingsAndTheCopySimulatesOnItsOwn) {
  auto material = std::make_shared<PhysicsMaterial2D>();
  material->bounciness = 0.5f;
  GameObject* original = GameObject::Create("crate");
  original->transform()->set_position({0.0f, 10.0f, 0.0f});
  auto* rb = original->AddComponent<Rigidbody2D>();
  rb->set_mass(3.0f);
  rb->set_gravityScale(0.5f);
  rb->set_drag(0.25f);
  rb->set_angularDrag(0.3f);
  rb->set_constraints(RigidbodyConstraints2D::FreezeRotation);
  rb->set_sharedMaterial(Asset<PhysicsMaterial2D>("bouncy", material));
  auto* circle = original->AddComponent<CircleCollider2D>();
  circle->set_radius(0.25f);
  circle->set_offset({0.1f, 0.0f});
  circle->set_density(2.0f);
  // The original falls for a few steps first, so its body is in motion and away from its starting
  // pose when it is cloned.
  Step(5);

  GameObject* copy = Instantiate(original, Vector3(5.0f, 10.0f, 0.0f), Quaternion::identity);
  auto* copyRb = copy->GetComponent<Rigidbody2D>();
  auto* copyCircle = copy->GetComponent<CircleCollider2D>();
  // The clone must have a body of its own straight away, before any further step.
  ASSERT_NE(copyRb->body(), nullptr);
  EXPECT_NE(copyRb->body(), rb->body());
  // The circle's own mass would be density 2 times its area, about 0.39, so reading 3 from Box2D
  // shows that the copied mass setting overrides it.
  EXPECT_FLOAT_EQ(copyRb->body()->GetMass(), 3.0f);
  EXPECT_FLOAT_EQ(copyRb->gravityScale(), 0.5f);
  EXPECT_FLOAT_EQ(copyRb->drag(), 0.25f);
  EXPECT_FLOAT_EQ(copyRb->angularDrag(), 0.3f);
  EXPECT_EQ(copyRb->constraints(), RigidbodyConstraints2D::FreezeRotation);
  EXPECT_TRUE(copyRb->body()->IsFixedRotation());
  // The material is shared, not cloned: both bodies point to the same object.
  EXPECT_EQ(copyRb->sharedMaterial().get(), material.get());
  EXPECT_FLOAT_EQ(copyCircle->radius(), 0.25f);
  EXPECT_EQ(copyCircle->offset(), Vector2(0.1f, 0.0f));
  EXPECT_FLOAT_EQ(copyCircle->density(), 2.0f);
  // The circle has no material set here, so its fixture takes the bounciness from the one on the
  // body.
  EXPECT_FLOAT_EQ(copyCircle->fixtures().front()->GetRestitution(), 0.5f);
  EXPECT_EQ(copyCircle->attachedRigidbody(), copyRb);
  EXPECT_EQ(copyRb->position(), Vector2(5.0f, 10.0f));

  const float originalY = rb->position().y;
  Step(10);
  EXPECT_LT(copyRb->position().y, 10.0f);
  EXPECT_FLOAT_EQ(copyRb->position().x, 5.0f);
  // Half gravity and drag: the same fall as the original's first ten steps would be.
  EXPECT_LT(rb->position().y, originalY);
}

TEST_F(PhysicsWorldTest, DestroyingObjectsRemovesTheirBodies) {
  Rigidbody2D* a = Ball({0.0f, 0.0f});
  Rigidbody2D* b = Ball({2.0f, 0.0f});
  BoxCollider2D* wall = Block({4.0f, 0.0f}, {1.0f, 1.0f});
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child");
  child->transform()->SetParent(parent->transform());
  child->AddComponent<CircleCollider2D>();
  parent->AddComponent<Rigidbody2D>();
  // Balls a and b, the wall and the parent make four. The child's collider was added before the
  // parent had a Rigidbody2D, yet it joins the parent's body and does not count separately.
  EXPECT_EQ(world().bodyCount(), 4);

  Destroy(a->gameObject());  // inside no frame: at once
  EXPECT_EQ(world().bodyCount(), 3);
  Step();
  DestroyImmediate(wall->gameObject());
  EXPECT_EQ(world().bodyCount(), 2);
  DestroyImmediate(parent);
  EXPECT_EQ(world().bodyCount(), 1);
  // Box2D's own count has to match the wrapper's, so no body is left behind in the world.
  EXPECT_EQ(world().world().GetBodyCount(), 1);
  Step();
  EXPECT_EQ(Physics2D::OverlapPoint({2.0f, 0.0f}), b->GetComponent<CircleCollider2D>());
}

TEST_F(PhysicsWorldTest, ManyBodiesComingAndGoingKeepTheirOrderAndPlaces) {
  // Enough churn to make the world squeeze out freed slots; the survivors must keep working.
  std::vector<Rigidbody2D*> kept;
  // A round creates 50 balls at x = 0 to 49 and one kinematic body far to the left, then destroys
  // the balls. Stepping both before and after the removal makes the world work with the full set
  // and with the gaps.
  for (int round = 0; round < 4; ++round) {
    std::vector<Rigidbody2D*> doomed;
    for (int i = 0; i < 50; ++i) doomed.push_back(Ball({static_cast<float>(i), 100.0f}));
    kept.push_back(
        Ball({-10.0f * static_cast<float>(round + 1), 0.0f}, 0.5f, RigidbodyType2D::Kinematic));
    Step();
    for (Rigidbody2D* rb : doomed) DestroyImmediate(rb->gameObject());
    Step();
  }
  // Of 204 bodies made, the four kinematic ones remain.
  EXPECT_EQ(world().bodyCount(), 4);
  // Moving the survivors one at a time proves that each transform still drives its own body. For i
  // = 2, x is -30, and the query there must return that body's collider and no other's.
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const float x = -10.0f * static_cast<float>(i + 1);
    kept[i]->transform()->set_position({x, 5.0f, 0.0f});
    Step();
    EXPECT_EQ(Physics2D::OverlapPoint({x, 5.0f}), kept[i]->GetComponent<CircleCollider2D>());
  }
}

TEST_F(PhysicsWorldTest, EveryComponentTypeIsRegisteredByName) {
  RegisterPhysicsTypes();
  // Collider2D is listed too, so the shared base type must be found by name like the concrete
  // ones.
  for (const char* name : {"Rigidbody2D", "Collider2D", "CircleCollider2D", "BoxCollider2D",
                           "PolygonCollider2D", "EdgeCollider2D", "HingeJoint2D"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(ComponentTypes::Find(name), nullptr);
  }
}

TEST_F(PhysicsWorldTest, SettingsStartFromTheProjectAndChangeOnTheLiveWorld) {
  ProjectSettings::physics2D().gravity = {1.0f, 2.0f};
  ProjectSettings::physics2D().velocityIterations = 4;
  // The two project values written above show up here, while the position iterations, which the
  // test leaves alone, read 3.
  EXPECT_EQ(Physics2D::gravity(), Vector2(1.0f, 2.0f));
  EXPECT_EQ(Physics2D::velocityIterations(), 4);
  EXPECT_EQ(Physics2D::positionIterations(), 3);
  EXPECT_FALSE(Physics2D::continuousCollision());
  Physics2D::set_sleeping(false);
  // Read from Box2D itself, to show that the setter changes the existing world and not just a
  // stored setting.
  EXPECT_FALSE(world().world().GetAllowSleeping());
  Physics2D::set_continuousCollision(true);
  EXPECT_TRUE(world().world().GetContinuousPhysics());
  // Layers are bits of a 32-bit mask, so 40 is out of range; the call must log an error instead of
  // failing the run.
  Physics2D::IgnoreLayerCollision(40, 1);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "between 0 and 31"));
}

}  // namespace
}  // namespace engine
