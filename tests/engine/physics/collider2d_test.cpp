/*
 * Tests how colliders become Box2D fixtures: which body carries them, how their shapes follow the
 * transform, which material applies and how outlines turn into solid areas. A test builds objects
 * with the helpers of PhysicsTest, changes them, and then looks at the result through point
 * queries, body and shape counts, or where a ball comes to rest. Changes made on a collider or by
 * adding and removing components are checked at once. Changes to the transform or parent of an
 * object that already has its collider are followed by a Step before they are queried.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsTest.h"
#include "engine/core/Mathf.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"

namespace engine {
namespace {

class Collider2DTest : public test::PhysicsTest {};

// --- Which body carries a collider ---

TEST_F(Collider2DTest, ChildCollidersJoinTheBodyOfTheirParent) {
  Floor();
  Rigidbody2D* rb = Ball({0.0f, 5.0f});
  // Ball always adds a circle. Without it the parent has a body but no shape of its own, so only
  // the foot's box can hold it up.
  DestroyImmediate(rb->GetComponent<CircleCollider2D>());
  GameObject* foot = GameObject::Create("foot");
  foot->transform()->SetParent(rb->transform(), false);
  foot->transform()->set_localPosition({0.0f, -1.0f, 0.0f});
  auto* box = foot->AddComponent<BoxCollider2D>();

  EXPECT_EQ(box->attachedRigidbody(), rb);
  EXPECT_EQ(world().bodyCount(), 2);  // the floor's and the parent's, none for the foot
  // The expected heights follow from a box one unit high: its centre rests at 0.5, and the parent
  // is one unit above that, at 1.5.
  StepSeconds(3.0);
  // The foot's box stands on the floor, one unit below its parent.
  EXPECT_NEAR(rb->position().y, 1.5f, 0.05f);
  EXPECT_NEAR(foot->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(Collider2DTest, ABodyAdoptsExistingCollidersAndLeavesThemStaticWhenRemoved) {
  GameObject* go = GameObject::Create("crate");
  go->transform()->set_position({0.0f, 5.0f, 0.0f});
  auto* box = go->AddComponent<BoxCollider2D>();
  GameObject* lid = GameObject::Create("lid");
  lid->transform()->SetParent(go->transform(), false);
  lid->transform()->set_localPosition({0.0f, 1.0f, 0.0f});
  auto* lidBox = lid->AddComponent<BoxCollider2D>();
  // Without a Rigidbody2D above them, the two colliders have a static body each, even though one
  // object is the child of the other.
  EXPECT_EQ(world().bodyCount(), 2);
  EXPECT_EQ(box->attachedRigidbody(), nullptr);

  // The new body takes over the box on its own object and the one on the child, and both static
  // bodies go: the count falls from 2 to 1.
  auto* rb = go->AddComponent<Rigidbody2D>();
  EXPECT_EQ(world().bodyCount(), 1);
  EXPECT_EQ(box->attachedRigidbody(), rb);
  EXPECT_EQ(lidBox->attachedRigidbody(), rb);
  EXPECT_EQ(rb->attachedColliders().size(), 2u);
  Step(10);
  const float y = go->transform()->position().y;
  EXPECT_LT(y, 5.0f);

  // Each collider gets a static body of its own again, at the place it had fallen to. The height
  // must then stay exactly the same over ten steps, which shows that gravity no longer acts on it.
  DestroyImmediate(rb);
  EXPECT_EQ(world().bodyCount(), 2);
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  Step(10);
  EXPECT_FLOAT_EQ(go->transform()->position().y, y);
  // The lid's centre is one unit above the crate's, and the crate's box reaches only 0.5 up, so
  // this point can hit nothing but the lid.
  EXPECT_EQ(Physics2D::OverlapPoint({0.0f, y + 1.0f}), lidBox);
}

TEST_F(Collider2DTest, ColliderMovedToAnotherParentJoinsThatParentsBody) {
  // Kinematic bodies don't fall, so the points queried below stay valid however many steps are
  // run.
  Rigidbody2D* a = Ball({0.0f, 0.0f}, 0.5f, RigidbodyType2D::Kinematic, "a");
  Rigidbody2D* b = Ball({5.0f, 0.0f}, 0.5f, RigidbodyType2D::Kinematic, "b");
  GameObject* part = GameObject::Create("part");
  part->transform()->SetParent(a->transform(), false);
  part->transform()->set_localPosition({0.0f, 2.0f, 0.0f});
  auto* box = part->AddComponent<BoxCollider2D>();
  ASSERT_EQ(box->attachedRigidbody(), a);

  part->transform()->SetParent(b->transform(), false);  // now at (5, 2)
  Step();
  EXPECT_EQ(box->attachedRigidbody(), b);
  // What remains is the circle that Ball gave to the first body; the part has to leave its old
  // list as well as enter the new one.
  EXPECT_EQ(a->attachedColliders().size(), 1u);
  EXPECT_EQ(Physics2D::OverlapPoint({5.0f, 2.0f}), box);
  // Moving the new parent proves that the box really hangs on its body: local offset (0, 2) from
  // (10, 0) gives (10, 2).
  b->transform()->set_position({10.0f, 0.0f, 0.0f});
  Step();
  EXPECT_EQ(Physics2D::OverlapPoint({10.0f, 2.0f}), box);

  // Unlike the calls above that pass false, this one keeps the world position, so the box is still
  // found at (10, 2). The third body is the static one it now needs for itself, next to those of
  // the two balls.
  part->transform()->SetParent(nullptr);
  Step();
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  EXPECT_EQ(world().bodyCount(), 3);
  EXPECT_EQ(Physics2D::OverlapPoint({10.0f, 2.0f}), box);
}

TEST_F(Collider2DTest, DisablingAColliderRemovesItsFixtures) {
  BoxCollider2D* box = Block({0.0f, 0.0f}, {1.0f, 1.0f});
  // The static body existed only for this collider and goes with it, so the world ends up empty.
  // Enabling it again has to rebuild both without a step in between.
  box->set_enabled(false);
  EXPECT_EQ(box->shapeCount(), 0);
  EXPECT_EQ(Physics2D::OverlapPoint({0.0f, 0.0f}), nullptr);
  EXPECT_EQ(world().bodyCount(), 0);
  box->set_enabled(true);
  EXPECT_EQ(Physics2D::OverlapPoint({0.0f, 0.0f}), box);
}

// --- Shapes follow scale and relative pose ---

TEST_F(Collider2DTest, CircleRadiusFollowsTheLargerAxisScale) {
  GameObject* go = GameObject::Create("disc");
  auto* circle = go->AddComponent<CircleCollider2D>();
  circle->set_offset({1.0f, 0.0f});
  // The circle reaches from 0.5 to 1.5 on the x axis here, so 1.7 lies outside until the scale
  // changes.
  EXPECT_FALSE(circle->OverlapPoint({1.7f, 0.0f}));

  go->transform()->set_localScale({3.0f, 1.0f, 1.0f});
  Step();
  // Offset (1, 0) scaled to (3, 0); radius 0.5 scaled by 3.
  EXPECT_TRUE(circle->OverlapPoint({3.0f, 1.4f}));
  // The points at 1.4 and 1.6 enclose the expected radius of 1.5 from both sides. They are
  // measured along y, whose scale is 1, so a radius scaled for each axis separately would stay at
  // 0.5 there and miss the first point.
  EXPECT_FALSE(circle->OverlapPoint({3.0f, 1.6f}));
  const Bounds b = circle->bounds();
  EXPECT_NEAR(b.center.x, 3.0f, 1e-5f);
  EXPECT_NEAR(b.size().x, 3.0f, 1e-5f);
  EXPECT_NEAR(b.size().y, 3.0f, 1e-5f);
}

TEST_F(Collider2DTest, ChildColliderMovedOnItsBodyIsRebuiltThere) {
  Physics2D::set_gravity({0.0f, 0.0f});
  Rigidbody2D* rb = Ball({0.0f, 0.0f}, 0.25f, RigidbodyType2D::Kinematic);
  GameObject* arm = GameObject::Create("arm");
  arm->transform()->SetParent(rb->transform(), false);
  auto* hand = arm->AddComponent<BoxCollider2D>();
  hand->set_size({0.5f, 0.5f});
  // The arm is moved and turned after its collider exists, so the shape first built at the body's
  // centre has to be replaced by one at the new relative pose.
  arm->transform()->set_localPosition({2.0f, 0.0f, 0.0f});
  arm->transform()->set_localEulerAngles({0.0f, 0.0f, 45.0f});
  Step();
  EXPECT_EQ(Physics2D::OverlapPoint({2.0f, 0.0f}), hand);
  EXPECT_EQ(Physics2D::OverlapPoint({2.3f, 0.0f}), hand);  // the corner of the turned box
  // The half side of 0.25 puts the turned box's corners 0.25 * 1.414 = 0.354 from its centre. So
  // 0.3 along the axis is inside, while (0.2, 0.2) lies beyond the slanted side, though an
  // unturned box would contain it.
  EXPECT_EQ(Physics2D::OverlapPoint({2.2f, 0.2f}), nullptr);

  // Turning the body carries the child's shape with it, without a rebuild.
  rb->transform()->set_eulerAngles({0.0f, 0.0f, 90.0f});
  Step();
  EXPECT_EQ(Physics2D::OverlapPoint({0.0f, 2.0f}), hand);
  EXPECT_EQ(Physics2D::OverlapPoint({2.0f, 0.0f}), nullptr);
}

TEST_F(Collider2DTest, BoundsAreTheWorldBoxOfTheTurnedShape) {
  BoxCollider2D* box = Block({1.0f, 2.0f}, {2.0f, 4.0f});
  // Block takes a position in two dimensions, so the depth is set here. Physics has no use for it,
  // but the bounds must still report it as their centre's z.
  box->transform()->set_position({1.0f, 2.0f, 5.0f});
  box->transform()->set_eulerAngles({0.0f, 0.0f, 90.0f});
  Step();
  const Bounds b = box->bounds();
  EXPECT_NEAR(b.center.x, 1.0f, 1e-5f);
  EXPECT_NEAR(b.center.y, 2.0f, 1e-5f);
  EXPECT_FLOAT_EQ(b.center.z, 5.0f);
  EXPECT_NEAR(b.size().x, 4.0f, 1e-5f);
  EXPECT_NEAR(b.size().y, 2.0f, 1e-5f);
}

// --- Materials ---

TEST_F(Collider2DTest, ColliderMaterialWinsOverTheBodysAndAssigningOneReachesLiveFixtures) {
  auto slippery = std::make_shared<PhysicsMaterial2D>();
  slippery->friction = 0.0f;
  auto bouncy = std::make_shared<PhysicsMaterial2D>();
  bouncy->friction = 0.9f;
  bouncy->bounciness = 0.8f;
  Rigidbody2D* rb = Ball({0.0f, 3.0f});
  auto* circle = rb->GetComponent<CircleCollider2D>();
  // This pointer is kept through all the material changes below, so they must update the existing
  // fixture. If one of them rebuilt it, the pointer would dangle.
  const b2Fixture* fixture = circle->fixtures().front();
  EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.4f);  // neither has one
  rb->set_sharedMaterial(Asset<PhysicsMaterial2D>("bouncy", bouncy));
  EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.9f);
  circle->set_sharedMaterial(Asset<PhysicsMaterial2D>("slippery", slippery));
  EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.0f);
  // An empty material doesn't mean the default one: the collider falls back to its body's, hence
  // the bounciness of 0.8.
  circle->set_sharedMaterial({});
  EXPECT_FLOAT_EQ(fixture->GetRestitution(), 0.8f);

  // What a player sees: the ball comes back up from the floor.
  Floor();
  float highestAfterBounce = -1.0f;
  bool bounced = false;
  for (int i = 0; i < 100; ++i) {
    Step();
    // Heights count only after the ball has been seen moving upwards. Otherwise its starting
    // height of 3 would be the maximum, and the test would pass without a bounce. At rest its
    // centre is at 0.5, so the limit of 1.0 asks for a real rebound.
    if (rb->velocity().y > 0.5f) bounced = true;
    if (bounced) highestAfterBounce = std::max(highestAfterBounce, rb->position().y);
  }
  EXPECT_TRUE(bounced);
  EXPECT_GT(highestAfterBounce, 1.0f);
}

// --- Polygons ---

// A "U": two arms standing on a base, with a notch between them.
const std::vector<Vector2> kNotched{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};

// The corners run counterclockwise, the first one at (radius, 0), which is why points at 0.95 and
// 1.05 on the x axis fall just inside and just outside.
std::vector<Vector2> RegularPolygon(int corners, float radius) {
  std::vector<Vector2> points;
  for (int i = 0; i < corners; ++i) {
    const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(corners);
    points.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  return points;
}

TEST_F(Collider2DTest, PolygonContainsExactlyItsOutline) {
  struct Case {
    const char* name;
    std::vector<Vector2> points;
    Vector3 scale;
    Vector2 point;
    bool inside;
  };
  const Vector3 one{1, 1, 1};
  const Vector3 mirrored{-1, 1, 1};
  // The outline above runs counterclockwise. Reversing it must not change what is inside, and
  // neither may the mirrored scale, which turns the winding around as well and moves the arm at x
  // = 2.5 to -2.5.
  std::vector<Vector2> clockwise(kNotched.rbegin(), kNotched.rend());
  // The notch spans x from 1 to 2 above y = 1, so (1.5, 2) would count as inside if the outline
  // were filled up to its convex hull. Twelve corners exceed the eight that a Box2D polygon holds
  // by default, so that outline can't be a single shape.
  const Case cases[] = {
      {"notch", kNotched, one, {1.5f, 2.0f}, false},
      {"left arm", kNotched, one, {0.5f, 2.5f}, true},
      {"right arm", kNotched, one, {2.5f, 2.5f}, true},
      {"base", kNotched, one, {1.5f, 0.5f}, true},
      {"outside", kNotched, one, {3.5f, 1.0f}, false},
      {"clockwise notch", clockwise, one, {1.5f, 2.0f}, false},
      {"clockwise arm", clockwise, one, {0.5f, 2.5f}, true},
      {"mirrored notch", kNotched, mirrored, {-1.5f, 2.0f}, false},
      {"mirrored arm", kNotched, mirrored, {-2.5f, 2.5f}, true},
      {"12 corners, near an edge", RegularPolygon(12, 1.0f), one, {0.95f, 0.0f}, true},
      {"12 corners, centre", RegularPolygon(12, 1.0f), one, {0.0f, 0.0f}, true},
      {"12 corners, outside", RegularPolygon(12, 1.0f), one, {1.05f, 0.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* go = GameObject::Create("polygon");
    go->transform()->set_localScale(c.scale);
    auto* polygon = go->AddComponent<PolygonCollider2D>();
    polygon->set_points(c.points);
    EXPECT_GE(polygon->shapeCount(), 1);
    EXPECT_EQ(polygon->OverlapPoint(c.point), c.inside);
    EXPECT_EQ(Physics2D::OverlapPoint(c.point) == polygon, c.inside);
    // All cases are built at the origin, so a polygon left behind could answer the next case's
    // world query.
    DestroyImmediate(go);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(Collider2DTest, DegeneratePolygonLogsAnErrorAndMakesNoFixture) {
  const std::vector<std::vector<Vector2>> outlines{
      {{0, 0}, {1, 1}, {2, 2}},          // on one line
      {{0, 0}, {1, 0}},                  // two points
      {{0, 0}, {2, 2}, {2, 0}, {0, 2}},  // crosses itself
  };
  for (const auto& points : outlines) {
    // Without this, the error logged for one outline would satisfy the check for the next.
    log.Clear();
    GameObject* go = GameObject::Create("bad");
    auto* polygon = go->AddComponent<PolygonCollider2D>();
    polygon->set_points(points);
    EXPECT_EQ(polygon->shapeCount(), 0);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "PolygonCollider2D"));
    DestroyImmediate(go);
  }
}

TEST_F(Collider2DTest, ConcavePolygonHoldsABallInItsNotch) {
  GameObject* cup = GameObject::Create("cup");
  cup->AddComponent<PolygonCollider2D>()->set_points(kNotched);
  // The ball is 0.6 wide and drops down the middle of a notch one unit wide, so it should touch
  // neither arm. It rests at 1 + 0.3 = 1.3; on a filled hull it would stop at 3.3.
  Rigidbody2D* ball = Ball({1.5f, 4.0f}, 0.3f);
  StepSeconds(2.0);
  // It drops past the arms' tops (y = 3) onto the bottom of the notch (y = 1).
  EXPECT_NEAR(ball->position().y, 1.3f, 0.05f);
  EXPECT_NEAR(ball->position().x, 1.5f, 0.05f);
}

// --- Edges ---

TEST_F(Collider2DTest, EdgeStopsBodiesFromEitherSide) {
  struct Case {
    const char* name;
    float gravity;
    float start;
    float rest;
  };
  const Case cases[] = {
      {"falling onto it", -10.0f, 2.0f, 0.5f},
      {"rising into it", 10.0f, -2.0f, -0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Gravity is turned around for the second case, so the ball comes from below and must rest
    // with its centre one radius under the line, at -0.5.
    Physics2D::set_gravity({0.0f, c.gravity});
    GameObject* line = GameObject::Create("line");
    auto* edge = line->AddComponent<EdgeCollider2D>();
    edge->set_points({{-2, 0}, {0, 0}, {2, 0}});
    Rigidbody2D* ball = Ball({0.5f, c.start}, 0.5f);
    StepSeconds(2.0);
    EXPECT_NEAR(ball->position().y, c.rest, 0.05f);
    // An edge has no area, so it contains no point, not even one lying exactly on the line.
    EXPECT_FALSE(edge->OverlapPoint({0.5f, 0.0f}));
    // Both objects go before the next case, whose line and ball are built in the same place.
    DestroyImmediate(line);
    DestroyImmediate(ball->gameObject());
  }
}

}  // namespace
}  // namespace engine
