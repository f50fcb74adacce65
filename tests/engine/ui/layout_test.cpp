/*
 * Builds small trees of UI objects, runs a layout pass and compares the resulting rects with sums
 * worked out by hand. Three helper components play the part of game code: one reports fixed sizes,
 * one journals the layout calls it gets, and one destroys an object in the middle of a frame. The
 * fixture gives each test a canvas to hang groups and items on. A test sets up the tree first,
 * then calls UpdateUI, Step or a forced rebuild, and reads rects after that, since adding children
 * does not resize anything by itself. The last test gets its tree from scene text instead and
 * checks both the fields read and the layout they lead to.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UITest.h"
#include "engine/core/SceneManager.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {

// A layout element that reports fixed sizes at its own priority, as game components do.
class FixedSizes final : public UIBehaviour, public ILayoutElement {
  BM_COMPONENT(FixedSizes, UIBehaviour)

 public:
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return min.x; }
  float preferredWidth() const override { return preferred.x; }
  float flexibleWidth() const override { return flexible.x; }
  float minHeight() const override { return min.y; }
  float preferredHeight() const override { return preferred.y; }
  float flexibleHeight() const override { return flexible.y; }
  int layoutPriority() const override { return priority; }

  // A negative value means "no opinion": the size query then falls through to another element on
  // the same object. Zero is a real answer and would not fall through.
  Vector2 min{-1, -1}, preferred{-1, -1}, flexible{-1, -1};
  // Two outranks the priority of 1 that the tests count on for a LayoutElement, so by default
  // these sizes win.
  int priority = 2;
};

// BM_COMPONENT has to declare this function, as nothing else in the class does. The empty body
// registers no fields, so tests set them directly on the component.
void FixedSizes::Reflect(TypeBuilder<FixedSizes>& /*t*/) {}

// Writes every layout call into a journal. Its height follows the width it was given, as a
// wrapped text's does, which is only known once the horizontal pass has set that width.
class LayoutJournal final : public UIBehaviour, public ILayoutElement, public ILayoutController {
  BM_COMPONENT(LayoutJournal, UIBehaviour)

 public:
  void CalculateLayoutInputHorizontal() override { Note("calcH"); }
  void CalculateLayoutInputVertical() override {
    Note("calcV");
    // Kept for preferredHeight, which may be asked for later in the pass. Reading the width here
    // also records whether the horizontal pass had already set it.
    widthSeenInVertical = rectTransform().rect().width;
  }
  void SetLayoutHorizontal() override { Note("setH"); }
  void SetLayoutVertical() override { Note("setV"); }
  float minWidth() const override { return -1; }
  float preferredWidth() const override { return reportsSize ? 120.0f : -1.0f; }
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return -1; }
  float preferredHeight() const override {
    // Half the width seen in the last vertical calculation: 120 wide gives 60 high. Before any
    // vertical calculation the stored width is 0, and so is this height.
    return reportsSize ? widthSeenInVertical / 2.0f : -1.0f;
  }
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return 1; }

  // Entries look like "child.calcH", so objects sharing a journal need distinct names. The journal
  // pointer is followed unchecked and must be set before the first layout pass.
  void Note(const char* call) { journal->push_back(name() + "." + call); }
  // Not owned: it points at a vector local to the test, which several components can share to get
  // one common order of calls.
  std::vector<std::string>* journal = nullptr;
  // When false, every size is -1, so the component can sit beside a layout group and listen
  // without changing what that object reports.
  bool reportsSize = false;
  float widthSeenInVertical = 0.0f;
};

void LayoutJournal::Reflect(TypeBuilder<LayoutJournal>& /*t*/) {}

// Destroys its target in Update, so that the frame's layout runs with the target doomed but
// still there.
class Doom final : public Component {
  BM_COMPONENT(Doom, Component)

 public:
  void Update() override {
    // Destroy defers the removal to later in the frame, unlike DestroyImmediate, which is what
    // leaves the target present during layout.
    if (target) Destroy(target.get());
    // Cleared so that later frames do not ask for the same object to be destroyed again.
    target = nullptr;
  }
  Ref<GameObject> target;
};

void Doom::Reflect(TypeBuilder<Doom>& /*t*/) {}

namespace {

using test::ExpectNear;
using test::RectInParent;

// Width goes in x and height in y. Members left out of a designated initializer stay at -1, which
// means unset, so each case names just the sizes it is about.
struct Sizes {
  Vector2 min{-1, -1};
  Vector2 preferred{-1, -1};
  Vector2 flexible{-1, -1};
};

class LayoutTest : public test::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    canvas_ = MakeCanvas();
  }

  // A group of `size` at the canvas's centre; its rect runs from -size/2 to size/2.
  template <class G>
  G* MakeGroup(Vector2 size = {400, 100}, const std::string& name = "group") {
    RectTransform* rt = MakeUI(name, canvas_, size);
    auto* group = rt->gameObject()->AddComponent<G>();
    // Force expansion is switched off so that surplus room stays empty and cells keep their
    // computed sizes. Tests about expansion turn it back on for themselves.
    group->set_childForceExpandWidth(false);
    group->set_childForceExpandHeight(false);
    return group;
  }

  // Takes any component as parent, so an item can hang under a group or straight under the canvas.
  // Its starting size of 10 by 10 differs from the expected results in the tests, so a layout that
  // never ran shows up.
  static RectTransform* Item(Component* parent, const Sizes& sizes,
                             const std::string& name = "item") {
    RectTransform* rt = MakeUI(name, &RectTransform::Of(*parent->gameObject()), {10, 10});
    auto* e = rt->gameObject()->AddComponent<LayoutElement>();
    e->set_minWidth(sizes.min.x);
    e->set_minHeight(sizes.min.y);
    e->set_preferredWidth(sizes.preferred.x);
    e->set_preferredHeight(sizes.preferred.y);
    e->set_flexibleWidth(sizes.flexible.x);
    e->set_flexibleHeight(sizes.flexible.y);
    return rt;
  }

  // A plain pointer, not owned here. GoogleTest makes a new fixture object for each test, so SetUp
  // fills it afresh every time.
  Canvas* canvas_ = nullptr;
};

// --- Layout groups ---

TEST_F(LayoutTest, PaddingSpacingAndAlignmentPlaceARowOfPreferredSizes) {
  // The free width is 400 - 155 = 245: centring adds half of it to the left padding, 10 + 122.5 =
  // 132.5, and right alignment adds all of it, 255. The free height is 100 - 30 - 10 = 60, which
  // gives 5, 5 + 30 = 35 and 5 + 60 = 65 from the top.
  struct Case {
    TextAnchor alignment;
    float startX;     // from the group's left edge
    float startYTop;  // from the group's top edge
  };
  // Row: 10 + 50 + 5 + 80 + 10 = 155 of 400 wide; cells 30 of 100 high, padding 5 and 5.
  const Case cases[] = {
      {TextAnchor::UpperLeft, 10, 5},         {TextAnchor::UpperCenter, 132.5f, 5},
      {TextAnchor::UpperRight, 255, 5},       {TextAnchor::MiddleLeft, 10, 35},
      {TextAnchor::MiddleCenter, 132.5f, 35}, {TextAnchor::LowerRight, 255, 65},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.alignment));
    auto* group = MakeGroup<HorizontalLayoutGroup>();
    group->set_padding({10, 10, 5, 5});
    group->set_spacing(5);
    group->set_childAlignment(c.alignment);
    RectTransform* a = Item(group, {.preferred = {50, 30}});
    RectTransform* b = Item(group, {.preferred = {80, 30}});
    UpdateUI();
    // Turns offsets from the group's upper-left corner into its centred coordinates, where y
    // points up: the left edge is at -200 and the top edge at 50.
    const float left = -200 + c.startX, top = 50 - c.startYTop;
    ExpectNear(RectInParent(*a), Rect::MinMaxRect(left, top - 30, left + 50, top));
    // The second item starts after the first one's 50 and the spacing of 5, and ends 80 further
    // on, at 135.
    ExpectNear(RectInParent(*b), Rect::MinMaxRect(left + 55, top - 30, left + 135, top));
    // Removed at once so that the next case starts with an empty canvas.
    DestroyImmediate(group->gameObject());
  }
}

TEST_F(LayoutTest, WidthsGrowFromMinTowardsPreferredAndShareTheRestByFlexibleSize) {
  struct Case {
    const char* what;
    float groupWidth;
    Sizes a, b;
    bool forceExpand;
    float widthA, widthB;
  };
  // With flexible shares, 400 - 100 = 300 is left over and split 1 to 3: 50 + 75 = 125 and 50 +
  // 225 = 275. Below the minimum, children keep 20 and 40 and overflow the 30 of room. With forced
  // expansion each child counts as equally flexible, so the spare 270 adds 135 to both: 185 and
  // 215.
  const Case cases[] = {
      {"flexible shares",
       400,
       {.preferred = {50, 10}, .flexible = {1, -1}},
       {.preferred = {50, 10}, .flexible = {3, -1}},
       false,
       125,
       275},
      // 60 min, 200 preferred, 160 room: 100 / 140 of the way.
      {"between min and preferred",
       160,
       {.min = {20, 10}, .preferred = {100, 10}},
       {.min = {40, 10}, .preferred = {100, 10}},
       false,
       20 + 80 * 100 / 140.0f,
       40 + 60 * 100 / 140.0f},
      {"below min",
       30,
       {.min = {20, 10}, .preferred = {100, 10}},
       {.min = {40, 10}, .preferred = {100, 10}},
       false,
       20,
       40},
      {"force expand makes everyone flexible",
       400,
       {.preferred = {50, 10}},
       {.preferred = {80, 10}},
       true,
       185,
       215},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* group = MakeGroup<HorizontalLayoutGroup>({c.groupWidth, 100});
    group->set_childForceExpandWidth(c.forceExpand);
    RectTransform* a = Item(group, c.a);
    RectTransform* b = Item(group, c.b);
    UpdateUI();
    EXPECT_NEAR(a->rect().width, c.widthA, 1e-3f);
    EXPECT_NEAR(b->rect().width, c.widthB, 1e-3f);
    // No spacing or padding is set, so the cells must touch, even in the case where they overflow
    // the group.
    EXPECT_NEAR(RectInParent(*b).xMin(), RectInParent(*a).xMax(), 1e-3f);
    DestroyImmediate(group->gameObject());
  }
}

TEST_F(LayoutTest, AcrossTheRowChildrenFillUpToPreferredOrAllWhenFlexible) {
  auto* group = MakeGroup<HorizontalLayoutGroup>({400, 100});
  // Leaves 100 - 10 - 10 = 80 of height for the children.
  group->set_padding({0, 0, 10, 10});
  RectTransform* fixed = Item(group, {.min = {10, 20}, .preferred = {10, 50}});
  RectTransform* flexible = Item(group, {.preferred = {10, 50}, .flexible = {-1, 1}});
  RectTransform* tall = Item(group, {.preferred = {10, 500}});
  UpdateUI();
  // Without flexible height a child stops at its preferred 50 although 80 is free. The flexible
  // one takes the whole 80, and the tall one is cut from 500 down to 80.
  EXPECT_FLOAT_EQ(fixed->rect().height, 50);
  EXPECT_FLOAT_EQ(flexible->rect().height, 80);
  EXPECT_FLOAT_EQ(tall->rect().height, 80);
  // Across the row the group reports its largest child plus padding, not a sum: 20 + 20 = 40 as
  // minimum and 500 + 20 = 520 as preferred height.
  EXPECT_FLOAT_EQ(group->minHeight(), 40);
  EXPECT_FLOAT_EQ(group->preferredHeight(), 520);
}

TEST_F(LayoutTest, UncontrolledChildrenKeepTheirSizesAndSitInTheirCells) {
  // A column of text blocks whose heights game code sets: the group stacks them as they are.
  auto* column = MakeGroup<VerticalLayoutGroup>({300, 1000});
  column->set_childControlHeight(false);
  column->set_childControlWidth(false);
  column->set_spacing(10);
  // These children have no layout element. With size control off, the group takes their own 200
  // and 335 as cell heights.
  RectTransform* first = MakeUI("first", &column->rectTransform(), {200, 200});
  RectTransform* second = MakeUI("second", &column->rectTransform(), {250, 335});
  UpdateUI();
  ExpectNear(RectInParent(*first), Rect::MinMaxRect(-150, 500 - 200, 50, 500));
  // The second block starts 200 + 10 = 210 below the top edge at 500 and ends 335 further down, at
  // 545. Its own width of 250 puts the right edge at -150 + 250 = 100.
  ExpectNear(RectInParent(*second), Rect::MinMaxRect(-150, 500 - 545, 100, 500 - 210));

  // Expanded cells give the surplus to the cell; the child keeps its size inside it.
  auto* row = MakeGroup<HorizontalLayoutGroup>({400, 100}, "row");
  row->set_childControlWidth(false);
  row->set_childForceExpandWidth(true);
  row->set_childAlignment(TextAnchor::MiddleCenter);
  RectTransform* a = MakeUI("a", &row->rectTransform(), {50, 10});
  RectTransform* b = MakeUI("b", &row->rectTransform(), {80, 10});
  UpdateUI();
  // The surplus of 400 - 130 = 270 gives each cell 135 more. The cell of the first child is 185
  // wide, and centring the child leaves 135 / 2 = 67.5 on each side of it.
  EXPECT_FLOAT_EQ(RectInParent(*a).xMin(), -200 + 67.5f);
  EXPECT_FLOAT_EQ(RectInParent(*b).xMin(), -200 + 185 + 67.5f);
  // Uncontrolled means that the group moves the child but does not write its size.
  EXPECT_EQ(a->sizeDelta().x, 50);
}

TEST_F(LayoutTest, ReverseArrangementAndChildScale) {
  auto* column = MakeGroup<VerticalLayoutGroup>({100, 400});
  column->set_reverseArrangement(true);
  column->set_childScaleHeight(true);
  RectTransform* first = Item(column, {.preferred = {10, 100}}, "first");
  RectTransform* second = Item(column, {.preferred = {10, 100}}, "second");
  // The item's rect stays 100 high; the scale halves the 50 units it takes up in the column.
  second->transform()->set_localScale({1, 0.5f, 1});
  UpdateUI();
  // The last child comes first and counts at half its height.
  EXPECT_FLOAT_EQ(column->preferredHeight(), 150);
  // localPosition is that of the pivot, here the item's centre. The reversed order puts this item
  // at the top edge, 200, so its centre lies half of its scaled 50 below it.
  EXPECT_FLOAT_EQ(second->transform()->localPosition().y, 200 - 25);
  // Starts below the 50 used by the scaled item, with its own centre another 50 down.
  EXPECT_FLOAT_EQ(first->transform()->localPosition().y, 200 - 50 - 50);
}

TEST_F(LayoutTest, NestedGroupsAddUpAndAFitterSizesTheOuterOne) {
  // The size of 10 by 10 is too small for the content on purpose: the fitter has to replace it on
  // both axes.
  auto* outer = MakeGroup<VerticalLayoutGroup>({10, 10}, "outer");
  outer->set_padding({4, 4, 2, 2});
  outer->set_spacing(6);
  auto* fitter = outer->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->set_horizontalFit(ContentSizeFitter::FitMode::PreferredSize);
  fitter->set_verticalFit(ContentSizeFitter::FitMode::PreferredSize);
  // Collects the items row by row, so cells[3] is the second item of the second row.
  std::vector<RectTransform*> cells;
  for (const char* name : {"row 1", "row 2"}) {
    RectTransform* row = MakeUI(name, &outer->rectTransform());
    auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->set_childForceExpandWidth(false);
    h->set_childForceExpandHeight(false);
    h->set_spacing(2);
    // The two items differ in height so that the row has to report the larger one, 30.
    cells.push_back(Item(h, {.preferred = {50, 20}}));
    cells.push_back(Item(h, {.preferred = {70, 30}}));
  }
  UpdateUI();
  // Rows are 50 + 2 + 70 = 122 by 30; the column 4 + 122 + 4 by 2 + 30 + 6 + 30 + 2.
  EXPECT_EQ(outer->rectTransform().sizeDelta(), Vector2(130, 70));
  Vector3 corners[4];
  cells[3]->GetWorldCorners(corners);
  // The outer group is centred on the screen: its upper-left corner is (400 - 65, 300 + 35).
  ExpectNear(corners[1], {335 + 4 + 52, 335 - 2 - 30 - 6, 0});
  // Corner 1 is the upper left and corner 3 the lower right. The item is 70 by 30, so x runs from
  // 391 to 461 and y from 297 down to 267.
  ExpectNear(corners[3], {335 + 4 + 122, 335 - 2 - 30 - 6 - 30, 0});
}

TEST_F(LayoutTest, IgnoredInactiveAndDoomedChildrenAreLeftOut) {
  auto* row = MakeGroup<HorizontalLayoutGroup>();
  RectTransform* doomed = Item(row, {.preferred = {40, 10}}, "doomed");
  RectTransform* ignored = Item(row, {.preferred = {40, 10}}, "ignored");
  ignored->GetComponent<LayoutElement>()->set_ignoreLayout(true);
  ignored->set_anchoredPosition({123, 45});
  RectTransform* hidden = Item(row, {.preferred = {40, 10}}, "hidden");
  hidden->gameObject()->SetActive(false);
  RectTransform* kept = Item(row, {.preferred = {40, 10}}, "kept");
  // The doom object lives outside the row, so it destroys the child without being laid out itself.
  GameObject::Create("doom")->AddComponent<Doom>()->target = doomed->gameObject();

  Step();  // the doomed child is still there while this frame lays out and draws
  // Three siblings of width 40 come before this one. Were any of them counted, it would start
  // further right than the group's left edge.
  EXPECT_FLOAT_EQ(RectInParent(*kept).xMin(), -200);
  // An ignored child keeps the position it was given; the group must not write to it.
  EXPECT_EQ(ignored->anchoredPosition(), Vector2(123, 45));
  EXPECT_FLOAT_EQ(row->preferredWidth(), 40);
  // Compares the exact list, so a left-out child that gets in without shifting anything is caught
  // too.
  EXPECT_EQ(row->rectChildren(), (std::vector<RectTransform*>{kept}));

  // A disabled LayoutElement no longer asks to be ignored.
  ignored->GetComponent<LayoutElement>()->set_enabled(false);
  hidden->gameObject()->SetActive(true);
  UpdateUI();
  // The list follows sibling order, so the returning children take their old places before "kept".
  // The doomed one is gone for good.
  EXPECT_EQ(row->rectChildren(), (std::vector<RectTransform*>{ignored, hidden, kept}));
}

// --- Layout sizes ---

TEST_F(LayoutTest, TheHighestPriorityElementDecidesEachSize) {
  struct Case {
    const char* what;
    int priority;
    Sizes custom;  // FixedSizes beside a LayoutElement of priority 1: min 30, preferred 100
    float min, preferred, flexible;
  };
  // An unset flexible size comes out as 0, not -1. With equal priority the larger value wins for
  // each size separately: min 30 over 10, preferred 160 over 100. In the last case preferred is
  // raised from 60 to the minimum of 80.
  const Case cases[] = {
      {"higher priority wins",
       2,
       {.min = {10, -1}, .preferred = {60, -1}, .flexible = {2, -1}},
       10,
       60,
       2},
      {"unset values fall through", 2, {.preferred = {60, -1}}, 30, 60, 0},
      {"equal priority: the larger", 1, {.min = {10, -1}, .preferred = {160, -1}}, 30, 160, 0},
      {"lower priority loses", 0, {.min = {50, -1}, .preferred = {500, -1}}, 30, 100, 0},
      {"preferred is at least min", 2, {.min = {80, -1}, .preferred = {60, -1}}, 80, 80, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RectTransform* rt = MakeUI("element", canvas_);
    auto* element = rt->gameObject()->AddComponent<LayoutElement>();
    element->set_minWidth(30);
    element->set_preferredWidth(100);
    auto* custom = rt->gameObject()->AddComponent<FixedSizes>();
    custom->priority = c.priority;
    custom->min = c.custom.min;
    custom->preferred = c.custom.preferred;
    custom->flexible = c.custom.flexible;
    // The queries read the components directly, so no layout pass is needed before them.
    EXPECT_FLOAT_EQ(LayoutUtility::GetMinWidth(*rt), c.min);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(*rt), c.preferred);
    EXPECT_FLOAT_EQ(LayoutUtility::GetFlexibleWidth(*rt), c.flexible);
    // Disabled components drop out of the query, which brings back the LayoutElement's 100
    // whatever the priority of the custom one was.
    custom->set_enabled(false);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(*rt), 100);
    DestroyImmediate(rt->gameObject());
  }
  RectTransform* bare = MakeUI("bare", canvas_);
  // With no layout element on the object the answer is 0, so callers do not have to deal with the
  // -1 for unset.
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(*bare), 0);
}

TEST_F(LayoutTest, APriorityElementOverridesWhatAGroupReports) {
  auto* row = MakeGroup<HorizontalLayoutGroup>({10, 10});
  Item(row, {.preferred = {50, 10}});
  auto* custom = row->gameObject()->AddComponent<FixedSizes>();
  // Just the width is overridden. The unset height falls through to the group, which reports its
  // item's 10.
  custom->preferred = {300, -1};
  auto* fitter = row->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->set_horizontalFit(ContentSizeFitter::FitMode::PreferredSize);
  fitter->set_verticalFit(ContentSizeFitter::FitMode::PreferredSize);
  UpdateUI();
  // The fitter reads the combined result for its object, 300 from the custom element and 10 from
  // the group, rather than the group's own width of 50.
  EXPECT_EQ(row->rectTransform().sizeDelta(), Vector2(300, 10));
}

TEST_F(LayoutTest, AContentSizeFitterFitsEachAxisByItsMode) {
  using Fit = ContentSizeFitter::FitMode;
  struct Case {
    Fit horizontal, vertical;
    Vector2 size;
  };
  // The minimum, preferred and starting sizes differ on both axes, so a mode applied to the wrong
  // axis or the wrong size gives a number that no case expects.
  const Case cases[] = {
      {Fit::Unconstrained, Fit::Unconstrained, {77, 66}},
      {Fit::MinSize, Fit::PreferredSize, {30, 120}},
      {Fit::PreferredSize, Fit::MinSize, {100, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.ToString());
    RectTransform* rt = Item(canvas_, {.min = {30, 40}, .preferred = {100, 120}});
    // Replaces the item's 10 by 10 start, so the unconstrained case can show that the fitter
    // leaves a size alone.
    rt->set_sizeDelta({77, 66});
    auto* fitter = rt->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->set_horizontalFit(c.horizontal);
    fitter->set_verticalFit(c.vertical);
    UpdateUI();
    EXPECT_EQ(rt->rect().size(), c.size);
    DestroyImmediate(rt->gameObject());
  }
}

// --- The pass ---

TEST_F(LayoutTest, WidthsAreWorkedOutBottomUpAndSetTopDownBeforeAnyHeight) {
  std::vector<std::string> journal;
  auto* row = MakeGroup<HorizontalLayoutGroup>({400, 300}, "row");
  // The group has to control the height, or the child's computed 60 would never be applied to it.
  row->set_childControlHeight(true);
  auto* parentJournal = row->gameObject()->AddComponent<LayoutJournal>();
  parentJournal->journal = &journal;
  RectTransform* child = MakeUI("child", &row->rectTransform());
  auto* childJournal = child->gameObject()->AddComponent<LayoutJournal>();
  childJournal->journal = &journal;
  // The child alone reports sizes. The journal on the row stays at -1, so the row's sizes still
  // come from its layout group.
  childJournal->reportsSize = true;

  UpdateUI();
  // Calculation runs from the child up, because a parent needs its children's sizes for its own.
  // Setting runs from the row down, because a child's size comes from its parent. The whole
  // horizontal round ends before the vertical one starts.
  EXPECT_EQ(journal,
            (std::vector<std::string>{"child.calcH", "row.calcH", "row.setH", "child.setH",
                                      "child.calcV", "row.calcV", "row.setV", "child.setV"}));
  // The group set the width before the child was asked for its height, which hangs on it.
  EXPECT_FLOAT_EQ(childJournal->widthSeenInVertical, 120);
  // Both preferred sizes fit into the 400 by 300 row, so the child gets them in full: 120 wide and
  // 120 / 2 = 60 high.
  EXPECT_EQ(child->rect().size(), Vector2(120, 60));
}

TEST_F(LayoutTest, ForceRebuildLayoutImmediateGivesTheNewSizesAtOnce) {
  auto* row = MakeGroup<HorizontalLayoutGroup>({10, 10});
  auto* fitter = row->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->set_horizontalFit(ContentSizeFitter::FitMode::PreferredSize);
  UpdateUI();
  // The fitter has shrunk the starting width of 10 to the preferred width of an empty row.
  EXPECT_EQ(row->rectTransform().rect().width, 0);  // nothing in it yet
  for (int i = 0; i < 3; ++i) Item(row, {.preferred = {40, 10}});
  // Adding items does not resize the row on the spot; its width stays stale until a layout runs.
  EXPECT_EQ(row->rectTransform().rect().width, 0);
  // Code that needs the new size within the same frame calls this instead of waiting for the next
  // pass. Three items of 40 without spacing make 120.
  LayoutRebuilder::ForceRebuildLayoutImmediate(row->rectTransform());
  EXPECT_EQ(row->rectTransform().rect().width, 120);
}

TEST_F(LayoutTest, EachFrameLaysOutBeforeDrawing) {
  auto* row = MakeGroup<HorizontalLayoutGroup>();
  RectTransform* a = Item(row, {.preferred = {40, 10}});
  Step();
  EXPECT_FLOAT_EQ(RectInParent(*a).xMin(), -200);
  // No rebuild is asked for here: changing the padding must be enough for the next frame to lay
  // the row out again, moving the item from -200 to -175.
  row->set_padding({25, 0, 0, 0});
  Step();
  EXPECT_FLOAT_EQ(RectInParent(*a).xMin(), -175);
}

// --- Scene files ---

TEST_F(LayoutTest, SceneFilesSetEveryUIField) {
  // Registers a function that builds the scene from text under a name, so the test goes through
  // the normal load path without a file on disk. The "#cam" in the text refers to the object whose
  // id is cam.
  SceneManager::Register("ui", [] {
    scenefile::SceneFile::ReadSceneText(R"(
objects:
  - name: Main Camera
    id: cam
    tag: MainCamera
    transform: {position: [0, 0, -10]}
    components:
      - type: Camera
  - name: Canvas
    components:
      - type: Canvas
        renderMode: ScreenSpaceCamera
        worldCamera: "#cam"
        planeDistance: 20
        sortingOrder: 3
      - type: CanvasScaler
        uiScaleMode: ScaleWithScreenSize
        referenceResolution: [400, 300]
        screenMatchMode: Expand
        matchWidthOrHeight: 0.25
        referencePixelsPerUnit: 64
    children:
      - name: Menu
        components:
          - type: RectTransform
            anchorMin: [0, 1]
            anchorMax: [0, 1]
            pivot: [0, 1]
            anchoredPosition: [10, -10]
            sizeDelta: [50, 50]
          - type: VerticalLayoutGroup
            padding: {left: 1, right: 2, top: 3, bottom: 4}
            childAlignment: MiddleCenter
            spacing: 5
            childControlWidth: true
            childControlHeight: false
            childForceExpandWidth: false
            childForceExpandHeight: false
            childScaleWidth: true
            childScaleHeight: false
            reverseArrangement: true
          - type: ContentSizeFitter
            horizontalFit: PreferredSize
            verticalFit: MinSize
        children:
          - name: Item
            components:
              - type: LayoutElement
                ignoreLayout: false
                minWidth: 11
                minHeight: 12
                preferredWidth: 80
                preferredHeight: 30
                flexibleWidth: 0
                flexibleHeight: 2
                layoutPriority: 4
)",
                                        "ui.yaml");
  });
  auto load = SceneManager::LoadSceneAsync("ui");
  // Stops the test with the loader's own message, as the lookups below would make no sense after a
  // failed load.
  ASSERT_FALSE(load->failed()) << load->error();
  // Runs a whole frame, so the canvas scaler and the layout have done their work before anything
  // is checked.
  Step();

  // This has to find the canvas from the scene text, not the one made in SetUp, so the values in
  // the text are what the checks below compare with.
  auto* canvas = FindObjectOfType<Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->renderMode(), RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(canvas->worldCamera(), Camera::main());
  EXPECT_FLOAT_EQ(canvas->planeDistance(), 20);
  EXPECT_EQ(canvas->sortingOrder(), 3);
  auto* scaler = canvas->GetComponent<CanvasScaler>();
  EXPECT_EQ(scaler->uiScaleMode(), CanvasScaler::ScaleMode::ScaleWithScreenSize);
  EXPECT_EQ(scaler->referenceResolution(), Vector2(400, 300));
  EXPECT_EQ(scaler->screenMatchMode(), CanvasScaler::ScreenMatchMode::Expand);
  EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), 0.25f);
  // The text sets this on the scaler, and it is read here from the canvas, which shows that the
  // scaler passed it on.
  EXPECT_FLOAT_EQ(canvas->referencePixelsPerUnit(), 64);
  // Expand takes the smaller of the two ratios, 800 / 400 and 600 / 300, which are both 2. The
  // match value of 0.25 has no part in this mode.
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);  // 800 x 600 against 400 x 300

  auto* group = FindObjectOfType<VerticalLayoutGroup>();
  ASSERT_NE(group, nullptr);
  // The order is left, right, top, bottom. Four different numbers make a mixed-up side visible.
  EXPECT_EQ(group->padding(), (RectOffset{1, 2, 3, 4}));
  EXPECT_EQ(group->childAlignment(), TextAnchor::MiddleCenter);
  EXPECT_FLOAT_EQ(group->spacing(), 5);
  EXPECT_TRUE(group->childControlWidth());
  EXPECT_FALSE(group->childControlHeight());
  EXPECT_FALSE(group->childForceExpandWidth());
  EXPECT_TRUE(group->childScaleWidth());
  EXPECT_TRUE(group->reverseArrangement());
  auto* fitter = group->GetComponent<ContentSizeFitter>();
  EXPECT_EQ(fitter->horizontalFit(), ContentSizeFitter::FitMode::PreferredSize);
  EXPECT_EQ(fitter->verticalFit(), ContentSizeFitter::FitMode::MinSize);
  auto* element = FindObjectOfType<LayoutElement>();
  // The item's sizes are all different as well, so a value read into the wrong field fails. A
  // flexible width of 0 is also distinct from the unset -1.
  EXPECT_FLOAT_EQ(element->minWidth(), 11);
  EXPECT_FLOAT_EQ(element->minHeight(), 12);
  EXPECT_FLOAT_EQ(element->preferredWidth(), 80);
  EXPECT_FLOAT_EQ(element->preferredHeight(), 30);
  EXPECT_FLOAT_EQ(element->flexibleWidth(), 0);
  EXPECT_FLOAT_EQ(element->flexibleHeight(), 2);
  EXPECT_EQ(element->layoutPriority(), 4);

  // The tree was laid out: the menu is as wide as its item plus padding, and as high as the
  // item's uncontrolled height (its sizeDelta, 100) plus padding, at the canvas's corner.
  RectTransform& menu = group->rectTransform();
  // The pivot is the upper-left corner, so the fitter can replace the 50 by 50 from the text
  // without moving that corner.
  EXPECT_EQ(menu.anchoredPosition(), Vector2(10, -10));
  // The width uses the preferred 80 because the group controls widths. The scale option changes
  // nothing here, as the item's scale is 1.
  EXPECT_EQ(menu.rect().size(), Vector2(1 + 80 + 2, 3 + 100 + 4));
  EXPECT_EQ(menu.pivot(), Vector2(0, 1));
  // At a scale factor of 2 the 800 by 600 screen is a canvas of 400 by 300 units around its
  // centre. Its upper-left corner is (-200, 150), and the anchored offset leads to (-190, 140).
  ExpectNear(Vector2(menu.transform()->localPosition()), {-200 + 10, 150 - 10});
}

}  // namespace
}  // namespace engine
