// BubbleChildLayout's sizes from its children, as a layout group sees them, and the rise and
// restart of BubbleAnimation.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "UiWorldTest.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/BubbleAnimation.h"
#include "game/ui/BubbleChildLayout.h"

namespace game::test {
namespace {

using engine::GameObject;
using engine::RectTransform;

// Puts bubbles in a row 1000 units wide, which leaves room for the widest request in these tests,
// the 999 set by hand further down.
class BubbleTest : public UiWorldTest {
 protected:
  void SetUp() override {
    UiWorldTest::SetUp();
    engine::ComponentTypes::Add(engine::ComponentTypeOf<BubbleChildLayout>());
    engine::ComponentTypes::Add(engine::ComponentTypeOf<BubbleAnimation>());
    GameObject* row = GameObject::Create("Row");
    RectTransform::Of(*row).set_sizeDelta({1000.0f, 1000.0f});
    group = row->AddComponent<engine::HorizontalLayoutGroup>();
    // With forced expansion the row's spare room would be shared out among the bubbles, and a
    // placed size would no longer show what the bubble asked for.
    group->set_childForceExpandWidth(false);
    group->set_childForceExpandHeight(false);
  }

  static RectTransform& Rect(GameObject* go) { return RectTransform::Of(*go); }

  // A bubble in the row holding children of the given sizes.
  BubbleChildLayout* Bubble(std::initializer_list<engine::Vector2> sizes) {
    GameObject* go = GameObject::Create("Bubble");
    go->transform()->SetParent(group->transform());
    auto* bubble = go->AddComponent<BubbleChildLayout>();
    for (const engine::Vector2& size : sizes) {
      GameObject* child = GameObject::Create("Part");
      child->transform()->SetParent(go->transform());
      Rect(child).set_sizeDelta(size);
    }
    return bubble;
  }

  // Rebuilds from the row at once, without a frame. A test that changes a bubble's fields calls it
  // again before reading the sizes.
  void Layout() { engine::LayoutRebuilder::ForceRebuildLayoutImmediate(Rect(group->gameObject())); }

  engine::HorizontalLayoutGroup* group = nullptr;
};

// The instance has no game object, so this covers only the initial field values and the getters
// that need no layout pass.
TEST(BubbleChildLayoutType, FieldsAndDefaults) {
  const BubbleChildLayout b;
  EXPECT_EQ(b.AspectType, AspectMode::None);
  EXPECT_EQ(b.AspectRatio, 1.0f);
  EXPECT_FALSE(b.SetBoth);
  EXPECT_EQ(b.flexibleWidth(), 0.0f);
  EXPECT_EQ(b.flexibleHeight(), 0.0f);
  EXPECT_EQ(b.layoutPriority(), 1);
  // The numbers behind the modes are pinned too, so reordering the enumerators fails here.
  EXPECT_EQ(static_cast<int>(AspectMode::WidthControlsHeight), 1);
  EXPECT_EQ(static_cast<int>(AspectMode::HeightControlsWidth), 2);
}

// On each axis the minimum is the smallest child and the preferred size is the sum: min(100, 60) =
// 60 and 100 + 60 = 160 across, min(40, 80) = 40 and 40 + 80 = 120 down. With a single bubble in
// the row, the group's own widths equal the bubble's.
TEST_F(BubbleTest, TheSizesFromTheChildrenReachTheLayoutGroup) {
  BubbleChildLayout* bubble = Bubble({{100.0f, 40.0f}, {60.0f, 80.0f}});
  Layout();
  EXPECT_FLOAT_EQ(bubble->minWidth(), 60.0f);
  EXPECT_FLOAT_EQ(bubble->minHeight(), 40.0f);
  EXPECT_FLOAT_EQ(bubble->preferredWidth(), 160.0f);
  EXPECT_FLOAT_EQ(bubble->preferredHeight(), 120.0f);
  EXPECT_FLOAT_EQ(group->minWidth(), 60.0f);
  EXPECT_FLOAT_EQ(group->preferredWidth(), 160.0f);
  const engine::Rect placed = Rect(bubble->gameObject()).rect();
  EXPECT_FLOAT_EQ(placed.width, 160.0f) << "the group gives the bubble its preferred size";
  EXPECT_FLOAT_EQ(placed.height, 120.0f);
}

TEST_F(BubbleTest, OneSideFollowsTheOtherByTheAspectMode) {
  struct Case {
    AspectMode mode;
    float ratio;
    bool setBoth;
    float minW, minH, prefW, prefH;  // after a pass in None first
  };
  // Children 100 x 40 and 60 x 80: None gives min 60 x 40, preferred 160 x 120.
  for (const Case c : {
           Case{AspectMode::WidthControlsHeight, 0.5f, false, 60.0f, 30.0f, 160.0f, 80.0f},
           Case{AspectMode::WidthControlsHeight, 0.5f, true, 60.0f, 30.0f, 160.0f, 80.0f},
           Case{AspectMode::HeightControlsWidth, 2.0f, false, 80.0f, 40.0f, 240.0f, 120.0f},
           Case{AspectMode::HeightControlsWidth, 2.0f, true, 80.0f, 40.0f, 240.0f, 120.0f},
       }) {
    // Mode times ten plus SetBoth labels the cases 10, 11, 20 and 21.
    SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.setBoth);
    BubbleChildLayout* bubble = Bubble({{100.0f, 40.0f}, {60.0f, 80.0f}});
    // This pass in None fills in the driving side; with SetBoth off, the second pass would
    // otherwise keep whatever the fields held before.
    Layout();
    bubble->AspectType = c.mode;
    bubble->AspectRatio = c.ratio;
    bubble->SetBoth = c.setBoth;
    Layout();
    EXPECT_FLOAT_EQ(bubble->minWidth(), c.minW);
    EXPECT_FLOAT_EQ(bubble->minHeight(), c.minH);
    EXPECT_FLOAT_EQ(bubble->preferredWidth(), c.prefW);
    EXPECT_FLOAT_EQ(bubble->preferredHeight(), c.prefH);
    // Removed at once, so the next case again has a single bubble in the row.
    engine::DestroyImmediate(bubble->gameObject());
  }
}

// With the width driving and SetBoth off, the width fields are left alone and the planted 999
// survives the pass. With SetBoth on they are computed from the children again, giving 60 and 160.
TEST_F(BubbleTest, SetBothReportsTheDrivingSizeOverEarlierValues) {
  BubbleChildLayout* bubble = Bubble({{100.0f, 40.0f}, {60.0f, 80.0f}});
  bubble->_minWidth = bubble->_preferredWidth = 999.0f;
  bubble->AspectType = AspectMode::WidthControlsHeight;
  Layout();
  EXPECT_FLOAT_EQ(bubble->preferredWidth(), 999.0f) << "kept without SetBoth";
  bubble->SetBoth = true;
  Layout();
  EXPECT_FLOAT_EQ(bubble->minWidth(), 60.0f);
  EXPECT_FLOAT_EQ(bubble->preferredWidth(), 160.0f);
}

// With no child to take a minimum from, the sizes must come out as 0, so the group's minimum is 0
// + 50 from the neighbour alone.
TEST_F(BubbleTest, AnEmptyBubbleTakesNoRoomAndLeavesItsNeighboursInPlace) {
  BubbleChildLayout* empty = Bubble({});
  BubbleChildLayout* next = Bubble({{50.0f, 50.0f}});
  Layout();
  EXPECT_EQ(empty->minWidth(), 0.0f);
  EXPECT_EQ(empty->minHeight(), 0.0f);
  EXPECT_EQ(empty->preferredWidth(), 0.0f);
  EXPECT_FLOAT_EQ(group->minWidth(), 50.0f);
  const engine::Vector3 at = next->transform()->position();
  // An infinite or undefined size in the empty bubble would spread into the position of the one
  // after it.
  EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));
}

TEST_F(BubbleTest, AnAspectValueOutsideTheModesIsLoggedAndChangesNothing) {
  BubbleChildLayout* bubble = Bubble({{100.0f, 40.0f}});
  bubble->_minWidth = 7.0f;
  // The value 5 matches no mode. The calculation is called directly, so the 7 set above can be
  // changed only by that one method.
  bubble->AspectType = static_cast<AspectMode>(5);
  bubble->CalculateLayoutInputHorizontal();
  EXPECT_EQ(bubble->minWidth(), 7.0f);
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "No AspectMode selected, this should never happen"));
}

TEST_F(BubbleTest, ABubbleRisesOneStepPerFrameAndRestartsBelowOnceAboveMaxY) {
  GameObject* go = GameObject::Create("Bubble");
  // The position is set before the component is added, as startPositionX is expected to hold this
  // x of 3.
  go->transform()->set_position({3.0f, 5.0f, 2.0f});
  auto* bubble = go->AddComponent<BubbleAnimation>();
  for (float y : {6.0f, 7.0f, 8.0f, 9.0f}) {
    Step(1, 0.5);  // the rise does not depend on the frame's length
    EXPECT_FLOAT_EQ(go->transform()->position().y, y);
  }
  EXPECT_FLOAT_EQ(bubble->startPositionX, 3.0f);
  // The frame after y = 9 puts the bubble at -6 and not at 10. Its x may land anywhere from -7 to
  // 13, so only the range is checked, while z keeps its 2.
  Step(1, 0.25);
  const engine::Vector3 at = go->transform()->position();
  EXPECT_FLOAT_EQ(at.y, -6.0f);
  EXPECT_GE(at.x, 3.0f - 10.0f);
  EXPECT_LE(at.x, 3.0f + 10.0f);
  EXPECT_FLOAT_EQ(at.z, 2.0f);
}

}  // namespace
}  // namespace game::test
