/*
 * Checks where a RectTransform puts its rectangle: how anchors, pivot, size delta and anchored
 * position, measured against the parent's rect, yield a local position, a rect and world corners.
 * The tests build small trees through the fixture, write the layout values on a node and read the
 * derived ones back, mostly against a 400 x 200 root. Later tests change something after the
 * layout is built, such as the parent's size, the parent itself or the transform's position, and
 * check which values survive and which are recomputed. A probe component counts the callbacks for
 * size and parent changes. Values that were set are mostly compared exactly, while derived ones
 * usually get a tolerance.
 */
#include <gtest/gtest.h>

#include "UITest.h"
#include "engine/core/Quaternion.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

// Counts what its RectTransform tells it.
class RectProbe final : public UIBehaviour {
  BM_COMPONENT(RectProbe, UIBehaviour)

 public:
  void OnRectTransformDimensionsChange() override { ++resized; }
  void OnTransformParentChanged() override { ++reparented; }
  int resized = 0;
  int reparented = 0;
};

// Registers no fields with the builder, so the two counters stay plain members of the test.
void RectProbe::Reflect(TypeBuilder<RectProbe>& /*t*/) {}

namespace {

using test::ExpectNear;
using test::RectInParent;

class RectTransformTest : public test::UITest {
 protected:
  // A root rectangle of 400 x 200 with its pivot at `pivot`: its rect is the parent rect P.
  RectTransform* MakeParent(Vector2 pivot = {0.5f, 0.5f}) {
    RectTransform* parent = MakeUI("parent", static_cast<RectTransform*>(nullptr), {400, 200});
    // The rect is measured from the pivot, so this decides P: the centre gives (-200, -100) ..
    // (200, 100), while pivot (0, 0) gives (0, 0) .. (400, 200).
    parent->set_pivot(pivot);
    return parent;
  }
};

// With no parent rect to measure against, the anchored position is simply the x and y of the local
// position. Adding the rectangle must not move an object that was already placed, and z must
// survive too.
TEST_F(RectTransformTest, ANewRectangleHasTheDocumentedDefaultsAndStaysWhereItsTransformIs) {
  GameObject* go = GameObject::Create("box");
  go->transform()->set_localPosition({3.0f, 4.0f, 5.0f});
  RectTransform& rt = RectTransform::Of(*go);
  // A second call has to return the component that the first one added, not another.
  EXPECT_EQ(&RectTransform::Of(*go), &rt);
  EXPECT_EQ(rt.sizeDelta(), Vector2(100.0f, 100.0f));
  EXPECT_EQ(rt.anchorMin(), Vector2(0.5f, 0.5f));
  EXPECT_EQ(rt.anchorMax(), Vector2(0.5f, 0.5f));
  EXPECT_EQ(rt.pivot(), Vector2(0.5f, 0.5f));
  EXPECT_EQ(rt.rect(), Rect(-50.0f, -50.0f, 100.0f, 100.0f));
  EXPECT_EQ(go->transform()->localPosition(), Vector3(3.0f, 4.0f, 5.0f));
  EXPECT_EQ(rt.anchoredPosition(), Vector2(3.0f, 4.0f));
}

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangleInItsParent) {
  struct Case {
    const char* what;
    Vector2 parentPivot, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    // The anchor reference is the point between the two anchors, in P, at the fraction given by
    // the child's pivot. In the last case P is (-100, -150) .. (300, 50), so the anchors sit at
    // (100, -50) and (300, 50) and their midpoint is (200, 0).
    Vector2 localPosition;  // anchor reference + anchoredPosition
    // Relative to the child's own pivot: the size is the anchor span plus sizeDelta, and the
    // minimum is -pivot * size. The top bar is 400 - 40 = 360 wide and 0 + 30 high, and its pivot
    // at x = 1 puts the left edge at -360.
    Rect rect;
  };
  const Case cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {10, 20},
       {100, 50},
       {10, 20},
       {-50, -25, 100, 50}},
      {"centred in a parent pivoted at its corner",
       {0, 0},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {10, 20},
       {100, 50},
       {210, 120},
       {-50, -25, 100, 50}},
      {"lower-left corner",
       {0.5f, 0.5f},
       {0, 0},
       {0, 0},
       {0, 0},
       {5, 5},
       {100, 50},
       {-195, -95},
       {0, 0, 100, 50}},
      {"stretched both ways",
       {0.5f, 0.5f},
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-20, -10},
       {0, 0},
       {-190, -95, 380, 190}},
      {"a bar along the top, pivot at its right end",
       {0.5f, 0.5f},
       {0, 1},
       {1, 1},
       {1, 0},
       {-10, -30},
       {-40, 30},
       {190, 70},
       {-360, 0, 360, 30}},
      {"upper-right quarter",
       {0.25f, 0.75f},
       {0.5f, 0.5f},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {0, 0},
       {200, 0},
       {-100, -50, 200, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RectTransform* parent = MakeParent(c.parentPivot);
    RectTransform* child = MakeUI("child", parent);
    child->set_anchorMin(c.anchorMin);
    child->set_anchorMax(c.anchorMax);
    child->set_pivot(c.pivot);
    child->set_sizeDelta(c.sizeDelta);
    child->set_anchoredPosition(c.anchoredPosition);
    ExpectNear(Vector2(child->transform()->localPosition()), c.localPosition);
    ExpectNear(child->rect(), c.rect);
    // Compared exactly, unlike the derived values above, because this one was set directly and
    // must not pass through a rounding calculation.
    EXPECT_EQ(child->anchoredPosition(), c.anchoredPosition);
    // Removes the child along with its parent, so that the next case starts without leftovers.
    DestroyImmediate(parent->gameObject());
  }
}

TEST_F(RectTransformTest, WorldCornersRunFromLowerLeftClockwiseThroughRotationAndScale) {
  struct Case {
    const char* what;
    Vector3 position;
    float angle;
    Vector3 scale;
    Vector2 pivot;
    // The order is lower-left, upper-left, upper-right, lower-right as seen in the rectangle's own
    // axes. Rotation does not renumber them: in the turned case, index 0 ends up at the lower
    // right of the world.
    Vector3 corners[4];
  };
  // In the turned case the local lower-left corner (-50, -25) maps to (25, -100), and adding the
  // position (10, 0) gives (35, -100).
  const Case cases[] = {
      {"plain",
       {10, 0, 0},
       0.0f,
       {1, 1, 1},
       {0.5f, 0.5f},
       {{-40, -25, 0}, {-40, 25, 0}, {60, 25, 0}, {60, -25, 0}}},
      // Scaled first, then turned a quarter: local (x, y) lands at (-y, 2x).
      {"turned and stretched",
       {10, 0, 0},
       90.0f,
       {2, 1, 1},
       {0.5f, 0.5f},
       {{35, -100, 0}, {-15, -100, 0}, {-15, 100, 0}, {35, 100, 0}}},
      {"pivot at the corner, half size",
       {0, 0, 7},
       0.0f,
       {0.5f, 0.5f, 1},
       {0, 0},
       {{0, 0, 7}, {0, 25, 7}, {50, 25, 7}, {50, 0, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RectTransform* rt = MakeUI("box", static_cast<RectTransform*>(nullptr), {100, 50});
    rt->set_pivot(c.pivot);
    rt->transform()->set_position(c.position);
    rt->transform()->set_rotation(Quaternion::Euler(0.0f, 0.0f, c.angle));
    rt->transform()->set_localScale(c.scale);
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      ExpectNear(corners[i], c.corners[i]);
    }
    DestroyImmediate(rt->gameObject());
  }
}

// Anchors and pivot all at (1, 1) with no offset pin the child's upper-right corner to the
// parent's, so the expected points follow from the parent's transform alone.
TEST_F(RectTransformTest, ChildCornersFollowAScaledAndTurnedParent) {
  RectTransform* parent = MakeParent();
  parent->transform()->set_position({100, 50, 0});
  parent->transform()->set_rotation(Quaternion::Euler(0, 0, 180));
  parent->transform()->set_localScale({2, 2, 1});
  RectTransform* child = MakeUI("child", parent, {10, 10});
  child->set_anchorMin({1, 1});
  child->set_anchorMax({1, 1});
  child->set_pivot({1, 1});
  child->set_anchoredPosition({0, 0});
  Vector3 corners[4];
  child->GetWorldCorners(corners);
  // The parent's upper-right corner (200, 100) turned half round and doubled: (-400, -200).
  ExpectNear(corners[2], {100 - 400, 50 - 200, 0});
  // The lower-left corner is 10 units left of and below the pivot in local space. The half turn
  // reverses that direction and the scale doubles it, hence +20 on both axes.
  ExpectNear(corners[0], {100 - 400 + 20, 50 - 200 + 20, 0});
}

TEST_F(RectTransformTest, SetSizeWithCurrentAnchorsKeepsTheAnchors) {
  RectTransform* parent = MakeParent();
  RectTransform* child = MakeUI("child", parent);
  child->set_anchorMin({0.25f, 0.0f});
  child->set_anchorMax({0.75f, 1.0f});
  child->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
  child->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 50);
  EXPECT_EQ(child->anchorMin(), Vector2(0.25f, 0.0f));
  EXPECT_EQ(child->anchorMax(), Vector2(0.75f, 1.0f));
  // The size delta makes up the difference between the wanted size and the anchor span. The span
  // is half of 400 wide and the full 200 high, so 300 - 200 = 100 and 50 - 200 = -150.
  EXPECT_EQ(child->sizeDelta(), Vector2(100.0f, -150.0f));
  EXPECT_EQ(child->rect().size(), Vector2(300.0f, 50.0f));
}

// An offset is the distance from an anchor corner to the matching corner of the rectangle.
// Shrinking by (20, 10) around the centre therefore gives (10, 5) at the minimum and (-10, -5) at
// the maximum.
TEST_F(RectTransformTest, OffsetsMoveTheCornersAgainstTheAnchorCorners) {
  RectTransform* parent = MakeParent();  // P = (-200, -100) .. (200, 100)
  RectTransform* child = MakeUI("child", parent);
  child->set_anchorMin({0, 0});
  child->set_anchorMax({1, 1});
  child->set_sizeDelta({-20, -10});
  child->set_anchoredPosition({0, 0});
  ExpectNear(child->offsetMin(), {10, 5});
  ExpectNear(child->offsetMax(), {-10, -5});

  // Each setter may move only its own corner. If the second one disturbed the first, the minimum
  // would no longer read (20, 10). The edges end at -200 + 20 = -180 and 200 - 30 = 170 across,
  // and at -90 and 60 upwards.
  child->set_offsetMin({20, 10});
  child->set_offsetMax({-30, -40});
  ExpectNear(child->offsetMin(), {20, 10});
  ExpectNear(child->offsetMax(), {-30, -40});
  ExpectNear(RectInParent(*child), Rect::MinMaxRect(-180, -90, 170, 60));
}

TEST_F(RectTransformTest, InsetAndSizeFromEachParentEdge) {
  using Edge = RectTransform::Edge;
  struct Case {
    Edge edge;
    Rect expected;  // P = (-200, -100) .. (200, 100); the other axis stays 20 x 20 at 0
  };
  // With an inset of 10 and a size of 50, the left case runs from -200 + 10 = -190 to -140, and
  // the right case from 190 back to 140.
  const Case cases[] = {
      {Edge::Left, Rect::MinMaxRect(-190, -10, -140, 10)},
      {Edge::Right, Rect::MinMaxRect(140, -10, 190, 10)},
      {Edge::Bottom, Rect::MinMaxRect(-10, -90, 10, -40)},
      {Edge::Top, Rect::MinMaxRect(-10, 40, 10, 90)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.edge));
    RectTransform* parent = MakeParent();
    RectTransform* child = MakeUI("child", parent, {20, 20});
    // An off-centre pivot changes where anchoredPosition points, never where the edges land.
    child->set_pivot({0.5f, 0.5f});
    // The pivot is off centre only along the axis that the edge belongs to.
    const Vector2 pivot =
        c.edge == Edge::Left || c.edge == Edge::Right ? Vector2(0.3f, 0.5f) : Vector2(0.5f, 0.7f);
    child->set_pivot(pivot);
    // Shifts the anchored position with the pivot, so that the rectangle still covers -10 .. 10 on
    // both axes before the call. For pivot x = 0.3 the shift is -0.2 * 20 = -4, and -4 - 0.3 * 20
    // = -10.
    child->set_anchoredPosition(Vector2::Scale(pivot - Vector2(0.5f, 0.5f), {20, 20}));
    child->SetInsetAndSizeFromParentEdge(c.edge, 10, 50);
    ExpectNear(RectInParent(*child), c.expected);
    DestroyImmediate(parent->gameObject());
  }
}

TEST_F(RectTransformTest, AParentResizeKeepsAnchoredPositionAndStretchesStretchedChildren) {
  RectTransform* parent = MakeParent();
  RectTransform* corner = MakeUI("corner", parent, {20, 20}, {-10, -10});
  // Changing the anchors leaves the anchored position at (-10, -10), so the child now sits 10
  // units inside the parent's upper-right corner.
  corner->set_anchorMin({1, 1});
  corner->set_anchorMax({1, 1});
  RectTransform* fill = MakeUI("fill", parent, {-20, -20});
  fill->set_anchorMin({0, 0});
  fill->set_anchorMax({1, 1});
  RectTransform* grandchild = MakeUI("grandchild", fill, {10, 10}, {-5, 0});
  grandchild->set_anchorMin({1, 0.5f});
  grandchild->set_anchorMax({1, 0.5f});

  // No frame is stepped between this and the reads below, so the derived positions and sizes must
  // already be right when asked for, down to the grandchild.
  parent->set_sizeDelta({600, 300});

  EXPECT_EQ(corner->anchoredPosition(), Vector2(-10, -10));
  // The upper-right corner is now at (300, 150), less 10 on each axis.
  ExpectNear(Vector2(corner->transform()->localPosition()), {290, 140});
  ExpectNear(fill->rect().size(), {580, 280});
  // The grandchild hangs on the stretched child's right edge, which moved out by 100.
  EXPECT_EQ(grandchild->anchoredPosition(), Vector2(-5, 0));
  ExpectNear(Vector2(grandchild->transform()->localPosition()), {290 - 5, 0});
}

// Writing the world position has to be folded back into the anchored position. Otherwise the next
// layout change would put the child back where it was before the move.
TEST_F(RectTransformTest, AMoveThroughTheTransformBecomesTheAnchoredPosition) {
  RectTransform* parent = MakeParent();
  RectTransform* child = MakeUI("child", parent, {20, 20}, {30, 40});
  child->set_anchorMin({0, 0});
  child->set_anchorMax({0, 0});
  child->transform()->set_position(child->transform()->position() + Vector3(5, 7, 0));
  // The child stood at (-200 + 30, -100 + 40) = (-170, -60). Moved to (-165, -53), it is (35, 47)
  // away from the lower-left corner.
  EXPECT_EQ(child->anchoredPosition(), Vector2(35, 47));

  parent->set_sizeDelta({800, 400});  // the lower-left corner moves by (-200, -100)
  EXPECT_EQ(child->anchoredPosition(), Vector2(35, 47));
  ExpectNear(Vector2(child->transform()->localPosition()), {-400 + 35, -200 + 47});
}

TEST_F(RectTransformTest, ReparentingKeepsTheWorldPositionAndMeasuresAgainstTheNewParent) {
  RectTransform* a = MakeParent();
  RectTransform* b = MakeUI("b", static_cast<RectTransform*>(nullptr), {200, 200});
  b->transform()->set_position({1000, 0, 0});
  RectTransform* child = MakeUI("child", a, {10, 10}, {50, 50});
  // Added after the child got its first parent, so the count of 1 below belongs to the SetParent
  // call alone.
  auto* probe = child->gameObject()->AddComponent<RectProbe>();
  const Vector3 world = child->transform()->position();

  child->transform()->SetParent(b->transform(), true);
  ExpectNear(child->transform()->position(), world);
  // The world x of 50 is 950 left of b's centre at 1000. The anchors stay as they are, and it is
  // the anchored position that absorbs the change of parent.
  ExpectNear(child->anchoredPosition(), {50 - 1000, 50});
  // A forced update must find nothing left to correct. A stale anchored position would make the
  // child jump here.
  child->ForceUpdateRectTransforms();
  ExpectNear(child->transform()->position(), world);
  EXPECT_EQ(probe->reparented, 1);

  // From then on it hangs on the new parent's centre, which a pivot at the left edge moves
  // right by half the width.
  b->set_pivot({0, 0.5f});
  ExpectNear(child->transform()->position(), world + Vector3(100, 0, 0));
}

TEST_F(RectTransformTest, ARectChangeIsReportedToTheUIBehavioursOfTheObject) {
  RectTransform* parent = MakeParent();
  RectTransform* fill = MakeUI("fill", parent, {0, 0});
  fill->set_anchorMin({0, 0});
  fill->set_anchorMax({1, 1});
  auto* probe = fill->gameObject()->AddComponent<RectProbe>();
  // Drops whatever was counted while the object was being built, leaving only the parent's resize
  // to be counted.
  probe->resized = 0;
  // Only the width differs from before. The stretched child follows it and should report once.
  parent->set_sizeDelta({500, 200});
  EXPECT_EQ(probe->resized, 1);
  parent->set_anchoredPosition({3, 3});  // a move is not a resize
  EXPECT_EQ(probe->resized, 1);
}

// What a copy carries over is the layout values, not the place in the world, so its rectangle is
// worked out afresh against b.
TEST_F(RectTransformTest, ACopyUnderAnotherParentKeepsTheRectangleValues) {
  RectTransform* a = MakeParent();
  RectTransform* b = MakeUI("b", static_cast<RectTransform*>(nullptr), {1000, 50});
  b->transform()->set_position({0, 500, 0});
  RectTransform* original = MakeUI("original", a, {30, 10}, {-5, -2});
  original->set_anchorMin({1, 0});
  original->set_anchorMax({1, 1});
  original->set_pivot({1, 0.5f});

  GameObject* copy = Instantiate(original->gameObject(), b->transform());
  auto* rt = copy->GetComponent<RectTransform>();
  // Ends the test here if the component is missing, since the lines below dereference it.
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->anchorMin(), Vector2(1, 0));
  EXPECT_EQ(rt->anchorMax(), Vector2(1, 1));
  EXPECT_EQ(rt->pivot(), Vector2(1, 0.5f));
  EXPECT_EQ(rt->sizeDelta(), Vector2(30, 10));
  EXPECT_EQ(rt->anchoredPosition(), Vector2(-5, -2));
  // Against b's right edge and full height: 30 wide, 50 + 10 high.
  ExpectNear(RectInParent(*rt), Rect::MinMaxRect(500 - 5 - 30, -32, 500 - 5, 28));
}

// Guards against values being recalculated from positions. Near 98765 neighbouring floats are
// about 0.008 apart, so an anchored position derived from the world position could not come back
// as exactly 0.7.
TEST_F(RectTransformTest, ValuesReadBackExactlyAsTheyWereSet) {
  RectTransform* parent = MakeParent({0.123f, 0.877f});
  parent->transform()->set_position({12345.678f, -98765.4f, 0});
  RectTransform* child = MakeUI("child", parent);
  child->set_anchorMin({0.1f, 0.3f});
  child->set_anchorMax({0.7f, 0.9f});
  child->set_anchoredPosition({0.1f, 0.7f});
  // The UI pass runs before the comparison because it must not write rounded values back either.
  UpdateUI();
  EXPECT_EQ(child->anchoredPosition(), Vector2(0.1f, 0.7f));
}

}  // namespace
}  // namespace engine
