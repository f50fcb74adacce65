#include <algorithm>

#include <gtest/gtest.h>

#include "PhysicsTest.h"
#include "engine/physics/HingeJoint2D.h"

namespace engine {
namespace {

class HingeJoint2DTest : public test::PhysicsTest {
 protected:
  // A bar from (0, 0) to (2, 0), hinged to the world at its left end: gravity swings it down
  // (clockwise, to negative rotations).
  HingeJoint2D* Bar() {
    GameObject* go = GameObject::Create("bar");
    go->transform()->set_position({1.0f, 0.0f, 0.0f});
    go->AddComponent<BoxCollider2D>()->set_size({2.0f, 0.2f});
    auto* hinge = go->AddComponent<HingeJoint2D>();
    hinge->set_anchor({-1.0f, 0.0f});
    return hinge;
  }
};

TEST_F(HingeJoint2DTest, LimitsHoldTheAngleUnderGravity) {
  struct Case {
    const char* name;
    bool useLimits;
    JointAngleLimits2D limits;
    float lowest;   // the lowest rotation the bar may reach
    float reaches;  // it must get at least this low
  };
  const Case cases[] = {
      {"free", false, {}, -200.0f, -80.0f},
      {"within +-30", true, {-30.0f, 30.0f}, -31.0f, -25.0f},
      {"within 0..10", true, {0.0f, 10.0f}, -11.0f, -5.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HingeJoint2D* hinge = Bar();
    hinge->set_useLimits(c.useLimits);
    hinge->set_limits(c.limits);
    auto* rb = hinge->GetComponent<Rigidbody2D>();
    float lowest = 0.0f;
    for (int i = 0; i < 100; ++i) {
      Step();
      lowest = std::min(lowest, rb->rotation());
      // The pinned end stays where it was pinned.
      const Vector2 pin = rb->GetRelativePoint({-1.0f, 0.0f});
      ASSERT_NEAR(pin.x, 0.0f, 0.01f);
      ASSERT_NEAR(pin.y, 0.0f, 0.01f);
    }
    EXPECT_GE(lowest, c.lowest);
    EXPECT_LE(lowest, c.reaches);
    if (c.useLimits) {
      // The joint angle is the world's turn against the bar's: the opposite of its rotation.
      EXPECT_NEAR(hinge->jointAngle(), -rb->rotation(), 1e-3f);
    }
    DestroyImmediate(hinge->gameObject());
  }
}

TEST_F(HingeJoint2DTest, AddsTheRigidbodyItNeeds) {
  GameObject* go = GameObject::Create("door");
  auto* hinge = go->AddComponent<HingeJoint2D>();
  EXPECT_NE(go->GetComponent<Rigidbody2D>(), nullptr);
  EXPECT_TRUE(hinge->hasJoint());
}

TEST_F(HingeJoint2DTest, WaitsForTheConnectedBodyAndHoldsOnToTheWorldWhenItIsGone) {
  Physics2D::set_gravity({0.0f, 0.0f});
  Rigidbody2D* wheel = Ball({0.0f, 0.0f});
  GameObject* late = GameObject::Create("late");
  late->SetActive(false);
  auto* lateBody = late->AddComponent<Rigidbody2D>();

  auto* hinge = wheel->gameObject()->AddComponent<HingeJoint2D>();
  hinge->set_connectedBody(lateBody);
  EXPECT_FALSE(hinge->hasJoint());  // the connected body has not been made
  late->SetActive(true);
  Step();
  EXPECT_TRUE(hinge->hasJoint());
  EXPECT_EQ(world().world().GetJointCount(), 1);

  DestroyImmediate(late);
  EXPECT_FALSE(hinge->hasJoint());
  Step();
  EXPECT_TRUE(hinge->hasJoint());  // now pinned to the world where the anchor was
  wheel->AddForce({5.0f, 0.0f}, ForceMode2D::Impulse);
  Step(10);
  EXPECT_NEAR(wheel->position().x, 0.0f, 0.01f);
}

TEST_F(HingeJoint2DTest, DisablingTheHingeFreesTheBody) {
  HingeJoint2D* hinge = Bar();
  auto* rb = hinge->GetComponent<Rigidbody2D>();
  hinge->set_enabled(false);
  EXPECT_FALSE(hinge->hasJoint());
  Step(20);
  EXPECT_LT(rb->position().y, -0.5f);  // it falls instead of swinging about the pin
  EXPECT_NEAR(rb->rotation(), 0.0f, 1e-3f);
}

TEST_F(HingeJoint2DTest, ConnectsTwoBodiesAtTheAnchor) {
  Physics2D::set_gravity({0.0f, 0.0f});
  Rigidbody2D* a = Ball({0.0f, 0.0f});
  Rigidbody2D* b = Ball({2.0f, 0.0f});
  auto* hinge = a->gameObject()->AddComponent<HingeJoint2D>();
  hinge->set_anchor({1.0f, 0.0f});
  hinge->set_connectedBody(b);
  EXPECT_EQ(hinge->connectedAnchor(), Vector2(-1.0f, 0.0f));  // the same point, seen from b
  b->AddForce({0.0f, 5.0f}, ForceMode2D::Impulse);
  Step(20);
  const Vector2 pinA = a->GetRelativePoint({1.0f, 0.0f});
  const Vector2 pinB = b->GetRelativePoint({-1.0f, 0.0f});
  EXPECT_NEAR(pinA.x, pinB.x, 0.01f);
  EXPECT_NEAR(pinA.y, pinB.y, 0.01f);
  EXPECT_GT(a->velocity().y, 0.0f);  // b pulls a along

  hinge->set_connectedBody(nullptr);  // made again, holding on to the world
  EXPECT_TRUE(hinge->hasJoint());
  EXPECT_EQ(world().world().GetJointCount(), 1);
  const Vector2 pinned = a->GetRelativePoint({1.0f, 0.0f});
  Step(20);
  const Vector2 pin = a->GetRelativePoint({1.0f, 0.0f});
  EXPECT_NEAR(pin.x, pinned.x, 0.01f);
  EXPECT_NEAR(pin.y, pinned.y, 0.01f);
}

}  // namespace
}  // namespace engine
