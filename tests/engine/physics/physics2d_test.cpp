/*
 * Checks point, shape and ray queries against four colliders lying along the x axis. The fixture
 * builds them afresh for a test and keeps a pointer to each, so results are compared by identity
 * or by name. Most expected numbers follow from the shapes' extents: a covers x from -1 to 1, b
 * from 0.5 to 2.5, t from 9 to 11, and e stands at 20. Layer masks and the switches for triggers
 * and for rays starting inside a shape then decide which of these may be reported. No test steps
 * the world before querying, so new colliders must be found at once.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsTest.h"
#include "engine/physics/EdgeCollider2D.h"

namespace engine {
namespace {

// A small fixed scene along the x axis:
//   a  box 2x2 at the origin, layer 0
//   b  circle of radius 1 at (1.5, 0), layer 8 (it overlaps a's right side)
//   t  trigger box 2x2 at (10, 0), layer 0
//   e  vertical edge from (20, -1) to (20, 1), layer 0
class Physics2DQueries : public test::PhysicsTest {
 protected:
  // The base set-up comes first, before any object is created. The order a, b, t, e matters as
  // well, because overlap lists are expected in creation order.
  void SetUp() override {
    PhysicsTest::SetUp();
    a = Block({0.0f, 0.0f}, {2.0f, 2.0f}, "a");
    GameObject* bObject = GameObject::Create("b");
    bObject->transform()->set_position({1.5f, 0.0f, 0.0f});
    bObject->set_layer(8);
    auto* circle = bObject->AddComponent<CircleCollider2D>();
    circle->set_radius(1.0f);
    b = circle;
    t = Block({10.0f, 0.0f}, {2.0f, 2.0f}, "t");
    t->set_isTrigger(true);
    GameObject* eObject = GameObject::Create("e");
    auto* edge = eObject->AddComponent<EdgeCollider2D>();
    edge->set_points({{20.0f, -1.0f}, {20.0f, 1.0f}});
    e = edge;
  }

  // Joins the names with commas in the order found, so one string comparison checks both content
  // and order. An empty result gives an empty string.
  std::string Names(const std::vector<Collider2D*>& found) {
    std::string out;
    for (Collider2D* c : found) out += (out.empty() ? "" : ",") + c->name();
    return out;
  }

  Collider2D* a = nullptr;
  Collider2D* b = nullptr;
  Collider2D* t = nullptr;
  Collider2D* e = nullptr;
};

// Bit n of a mask stands for layer n, so this one lets through b and nothing else in the scene;
// its complement lets through a, t and e.
const LayerMask kOnly8(1u << 8);
const LayerMask kNot8(~(1u << 8));

TEST_F(Physics2DQueries, OverlapPointFindsShapesContainingThePoint) {
  struct Case {
    Vector2 point;
    LayerMask mask;
    bool triggers;
    std::string found;
  };
  const Case cases[] = {
      {{0.0f, 0.0f}, LayerMask::Everything(), true, "a"},
      {{0.75f, 0.0f}, LayerMask::Everything(), true, "a,b"},  // in creation order
      {{0.75f, 0.0f}, kOnly8, true, "b"},
      {{0.75f, 0.0f}, kNot8, true, "a"},
      {{10.0f, 0.0f}, LayerMask::Everything(), true, "t"},
      {{10.0f, 0.0f}, LayerMask::Everything(), false, ""},
      {{20.0f, 0.0f}, LayerMask::Everything(), true, ""},  // edges enclose nothing
      {{5.0f, 5.0f}, LayerMask::Everything(), true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.point) + " " + c.found);
    Physics2D::set_queriesHitTriggers(c.triggers);
    const auto all = Physics2D::OverlapPointAll(c.point, c.mask);
    EXPECT_EQ(Names(all), c.found);
    Collider2D* first = Physics2D::OverlapPoint(c.point, c.mask);
    // The single-result query must agree with the front of the full list, and give null when that
    // list is empty.
    EXPECT_EQ(first, all.empty() ? nullptr : all.front());
  }
}

TEST_F(Physics2DQueries, OverlapCircleAndBoxFindShapesTheyTouch) {
  struct Case {
    const char* name;
    std::vector<Collider2D*> found;
    std::vector<Collider2D*> expected;
  };
  // The queries run while this table is built, so the loop merely compares. A circle at x = 3 with
  // radius 0.6 reaches back to 2.4, inside b's edge at 2.5, while radius 0.4 stops at 2.6.
  // Upright, the box spans y from 0.8 to 5.2 and dips below a's top at y = 1.
  const Case cases[] = {
      {"circle reaching b", Physics2D::OverlapCircleAll({3.0f, 0.0f}, 0.6f), {b}},
      {"circle short of b", Physics2D::OverlapCircleAll({3.0f, 0.0f}, 0.4f), {}},
      {"circle on the edge", Physics2D::OverlapCircleAll({20.5f, 0.0f}, 0.6f), {e}},
      {"circle over a and b", Physics2D::OverlapCircleAll({0.5f, 0.0f}, 0.5f), {a, b}},
      {"circle, mask", Physics2D::OverlapCircleAll({0.5f, 0.0f}, 0.5f, kOnly8), {b}},
      // A flat box above a: it reaches down into a only when turned upright.
      {"flat box", Physics2D::OverlapBoxAll({-0.5f, 3.0f}, {4.4f, 0.2f}, 0.0f), {}},
      {"upright box", Physics2D::OverlapBoxAll({-0.5f, 3.0f}, {4.4f, 0.2f}, 90.0f), {a}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.found, c.expected);
  }
  EXPECT_EQ(Physics2D::OverlapCircle({0.5f, 0.0f}, 0.5f), a);
  EXPECT_EQ(Physics2D::OverlapBox({-0.5f, 3.0f}, {4.4f, 0.2f}, 90.0f), a);
}

TEST_F(Physics2DQueries, RaycastReportsTheNearestSurface) {
  struct Case {
    const char* name;
    Vector2 origin;
    float distance;
    LayerMask mask;
    bool triggers;
    Collider2D* hit;
    Vector2 point;
    Vector2 normal;
    float hitDistance;
  };
  const Vector2 left{-1.0f, 0.0f};
  const LayerMask all = LayerMask::Everything();
  // Distances are measured from the origin to the surface: from -5 to a's left side at -1 is 4,
  // and to b's at 0.5 is 5.5. A ray starting inside a shape reports its own origin, distance 0 and
  // a normal pointing back along the ray.
  const Case cases[] = {
      {"first box", {-5.0f, 0.0f}, 10.0f, all, true, a, {-1, 0}, left, 4.0f},
      {"past a masked box", {-5.0f, 0.0f}, 10.0f, kOnly8, true, b, {0.5f, 0}, left, 5.5f},
      {"trigger", {5.0f, 0.0f}, Physics2D::kInfinity, all, true, t, {9, 0}, left, 4.0f},
      {"through a trigger",
       {5.0f, 0.0f},
       Physics2D::kInfinity,
       all,
       false,
       e,
       {20, 0},
       left,
       15.0f},
      {"too short", {-5.0f, 0.0f}, 3.0f, all, true, nullptr, {}, {}, 0.0f},
      {"from inside", {0.0f, 0.0f}, 10.0f, all, true, a, {0, 0}, left, 0.0f},
      {"from inside, masked", {0.0f, 0.0f}, 10.0f, kOnly8, true, b, {0.5f, 0}, left, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Physics2D::set_queriesHitTriggers(c.triggers);
    // The direction has length 2 on purpose: the expected distances hold only if it is normalised
    // first.
    const RaycastHit2D hit = Physics2D::Raycast(c.origin, {2.0f, 0.0f}, c.distance, c.mask);
    if (!c.hit) {
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, c.hit);
    EXPECT_NEAR(hit.point.x, c.point.x, 1e-4f);
    EXPECT_NEAR(hit.point.y, c.point.y, 1e-4f);
    EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4f);
    EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4f);
    EXPECT_NEAR(hit.distance, c.hitDistance, 1e-4f);
    // The fraction is the part of the ray used up, such as 4 / 10 = 0.4; an endless ray has no
    // useful one to compare.
    if (c.distance < Physics2D::kInfinity) {
      EXPECT_NEAR(hit.fraction, c.hitDistance / c.distance, 1e-5f);
    }
  }
}

TEST_F(Physics2DQueries, RaycastStartingInsideACanLookPastIt) {
  Physics2D::set_queriesStartInColliders(false);
  // The ray starts inside a, which is now ignored, and meets b's left side at 0.5, one unit on.
  const RaycastHit2D hit = Physics2D::Raycast({-0.5f, 0.0f}, {1.0f, 0.0f});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, b);
  EXPECT_NEAR(hit.distance, 1.0f, 1e-4f);
}

TEST_F(Physics2DQueries, RaycastAllListsEachColliderOnceNearestFirst) {
  // The ray ends at x = 25, just beyond e, whose distance is 20 + 5 = 25.
  const auto hits = Physics2D::RaycastAll({-5.0f, 0.0f}, {1.0f, 0.0f}, 30.0f);
  std::vector<Collider2D*> order;
  for (const RaycastHit2D& h : hits) order.push_back(h.collider);
  EXPECT_EQ(order, (std::vector<Collider2D*>{a, b, t, e}));
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_NEAR(hits[3].distance, 25.0f, 1e-4f);
}

TEST_F(Physics2DQueries, RaycastFarAlongAnEndlessRayIsStillPrecise) {
  Collider2D* far = Block({5000.0f, 0.0f}, {2.0f, 2.0f}, "far");
  // Starting at x = 100 leaves the fixture's shapes behind. The block's near side is at 4999,
  // where neighbouring floats are about 0.0005 apart, so the tolerance allows roughly two such
  // steps.
  const RaycastHit2D hit = Physics2D::Raycast({100.0f, 0.0f}, {1.0f, 0.0f});
  ASSERT_EQ(hit.collider, far);
  EXPECT_NEAR(hit.point.x, 4999.0f, 1e-3f);
  EXPECT_NEAR(hit.distance, 4899.0f, 1e-3f);
}

TEST_F(Physics2DQueries, ZeroDirectionFindsNothing) {
  // A zero vector cannot be normalised, so the query has to report a miss, although a lies to the
  // right of the origin.
  EXPECT_FALSE(Physics2D::Raycast({-5.0f, 0.0f}, {0.0f, 0.0f}));
}

}  // namespace
}  // namespace engine
