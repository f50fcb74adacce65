// Scroll views: the glide of a velocity, the ends, the normalized position, dragging and the
// mouse wheel.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "PointerTest.h"
#include "engine/core/SceneManager.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"

namespace engine {
namespace {

class ScrollRectTest : public test::PointerTest {
 protected:
  // A horizontal view 300 x 100 at the canvas centre onto a row 1000 wide whose left end starts
  // at the view's left edge: 700 units can scroll.
  void SetUp() override {
    PointerTest::SetUp();
    Image* view = MakeImage("View", {300, 100});
    view->gameObject()->AddComponent<RectMask2D>();
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    content = MakeUI("Content", view->GetComponent<RectTransform>());
    // With both the anchors and the pivot on the left edge, the anchored x is the distance from
    // the view's left edge to the row's left end. It runs from 0 at the start to -700 at the far
    // end.
    content->set_anchorMin({0, 0.5f});
    content->set_anchorMax({0, 0.5f});
    content->set_pivot({0, 0.5f});
    content->set_sizeDelta({1000, 100});
    content->set_anchoredPosition({0, 0});
    content->gameObject()->AddComponent<Image>();
    scroll->set_content(content);
    scroll->set_vertical(false);
    // The stricter mode is the default for the tests here; those about springing back switch to
    // Elastic themselves.
    scroll->set_movementType(ScrollRect::MovementType::Clamped);
    Step();
  }

  float x() const { return content->anchoredPosition().x; }

  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
};

TEST_F(ScrollRectTest, AVelocityGlidesOnAndDecaysByTheRatePerSecond) {
  scroll->set_velocity({-1000, 0});
  Step();
  // The decay is applied before the move: the first 0.02 s frame reduces 1000 to about 960.7 and
  // then moves by 19.2, not by 20.
  const float v1 = -1000.0f * std::pow(0.135f, 0.02f);
  EXPECT_NEAR(scroll->velocity().x, v1, 1e-2f);
  EXPECT_NEAR(x(), v1 * 0.02f, 1e-3f);
  Step();
  EXPECT_NEAR(scroll->velocity().x, v1 * std::pow(0.135f, 0.02f), 1e-2f);

  // Falling from 1000 to below 1 unit per second takes ln(1000) / -ln(0.135), or about 3.45 s, so
  // five seconds are enough.
  StepSeconds(5);
  EXPECT_EQ(scroll->velocity(), Vector2::zero) << "below 1 unit per second it stops";
  // Frame by frame the glide adds up to v0 dt q / (1 - q) with q = rate^dt, less the tail below
  // 1 unit per second: 489.0 units.
  EXPECT_NEAR(x(), -489.0f, 0.5f);
  // Once the velocity has been cut to zero, further frames must not creep on, so the comparison is
  // exact.
  const float resting = x();
  Step(10);
  EXPECT_EQ(x(), resting);
}

TEST_F(ScrollRectTest, TheGlideStopsAtTheEnds) {
  struct Case {
    ScrollRect::MovementType type;
    float push;
    float end;
    float normalized;
  };
  // A push of -3000 would glide about 1470 units unhindered, more than twice the 700 available, so
  // the far end is sure to be reached. A push of +1000 starts at the near end and presses straight
  // against it.
  for (const Case& c : {Case{ScrollRect::MovementType::Clamped, -3000, -700, 1},
                        Case{ScrollRect::MovementType::Elastic, -3000, -700, 1},
                        Case{ScrollRect::MovementType::Clamped, +1000, 0, 0},
                        Case{ScrollRect::MovementType::Elastic, +1000, 0, 0}}) {
    const std::string what = std::string(EnumName(c.type)) + " " + std::to_string(c.push);
    // The cases share one view, so the content goes back to the start before each push.
    content->set_anchoredPosition({0, 0});
    scroll->set_movementType(c.type);
    scroll->set_velocity({c.push, 0});
    float farthest = 0.0f;
    for (int i = 0; i < 250; ++i) {
      Step();
      // Keeps the furthest point in the direction of the push. The resting place alone would not
      // show whether the content had overshot.
      farthest = c.push < 0 ? std::min(farthest, x()) : std::max(farthest, x());
      if (c.type == ScrollRect::MovementType::Clamped) {
        // A clamped view may not leave its range even for one frame, so this is checked after each
        // step. The extra 0.001 allows for rounding.
        ASSERT_GE(x(), -700.001f) << what;
        ASSERT_LE(x(), 0.001f) << what;
      }
    }
    EXPECT_NEAR(x(), c.end, 0.01f) << what;
    EXPECT_EQ(scroll->velocity(), Vector2::zero) << what;
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.normalized, 1e-4f) << what;
    if (c.type == ScrollRect::MovementType::Elastic) {
      EXPECT_TRUE(c.push < 0 ? farthest < c.end : farthest > c.end)
          << what << ": elastic content overshoots and springs back";
    }
  }
}

// One frame at this speed would carry the content about 19 units, from -690 to -709. It has to
// land exactly on -700, with the velocity cleared in the same frame so that nothing keeps pushing
// against the end.
TEST_F(ScrollRectTest, ReachingAClampedEndStopsTheVelocityAtOnce) {
  content->set_anchoredPosition({-690, 0});
  scroll->set_velocity({-1000, 0});
  Step();
  EXPECT_EQ(x(), -700.0f);
  EXPECT_EQ(scroll->velocity(), Vector2::zero);
}

TEST_F(ScrollRectTest, TheNormalizedPositionIsWhereTheViewSitsOverTheContent) {
  EXPECT_EQ(scroll->horizontalNormalizedPosition(), 0.0f);
  struct Case {
    Vector2 set;
    float x;
  };
  // The expected x is -700 times the normalized position, for example 0.01 * -700 = -7. The values
  // near 0 and 1 show that it does not snap to the ends.
  for (const Case& c : {Case{{0.5f, 0}, -350}, Case{{0.01f, 0}, -7}, Case{{0.99f, 0}, -693},
                        Case{{1, 0}, -700}, Case{{0, 0}, 0}}) {
    // Gives each case a glide to stop; without it the check for zero velocity below would prove
    // nothing.
    scroll->set_velocity({-500, 0});
    scroll->set_normalizedPosition(c.set);
    EXPECT_NEAR(x(), c.x, 1e-3f) << c.set.x;
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.set.x, 1e-5f);
    EXPECT_EQ(scroll->velocity().x, 0.0f) << "setting the position stops the glide";
  }
  // The content is as high as the view, 100 units, so there is no vertical range to divide by and
  // the answer is a plain 0.
  EXPECT_EQ(scroll->verticalNormalizedPosition(), 0.0f) << "no hidden height";
}

TEST_F(ScrollRectTest, DraggingMovesTheContentAndLeavesAGlide) {
  PointAt(Screen());
  Press();
  // The first move of 20 starts the drag and becomes its origin, so the content follows only the
  // remaining 80 of the 100 units.
  for (int step = 1; step <= 5; ++step) PointAt(Screen({-20.0f * step, 0}));
  EXPECT_NEAR(x(), -80.0f, 1e-3f) << "the content follows from where the drag began";
  Release();
  EXPECT_LT(scroll->velocity().x, -100.0f) << "the drag's speed carries on";
  const float released = x();
  StepSeconds(1);
  EXPECT_LT(x(), released - 20.0f);

  // The second half repeats the drag without inertia. The move to -20 starts it and the move to
  // -70 drags by 50, which is where the content must still be ten frames after the release.
  scroll->set_inertia(false);
  content->set_anchoredPosition({0, 0});
  PointAt(Screen());
  Press();
  PointAt(Screen({-20, 0}));
  PointAt(Screen({-70, 0}));
  Release();
  Step(10);
  EXPECT_NEAR(x(), -50.0f, 1e-3f) << "without inertia the content stays where it was let go";
}

TEST_F(ScrollRectTest, AnElasticViewStretchesBeyondAnEndAndSpringsBack) {
  scroll->set_movementType(ScrollRect::MovementType::Elastic);
  PointAt(Screen());
  Press();
  // This move only starts the drag. The next one pulls a further 100 units past the near end,
  // where the content is already at its limit.
  PointAt(Screen({20, 0}));
  PointAt(Screen({120, 0}));
  const float stretched = x();
  EXPECT_GT(stretched, 0.0f);
  EXPECT_LT(stretched, 100.0f) << "pulled 100 beyond the end, it follows less";
  Release();
  StepSeconds(1);
  EXPECT_NEAR(x(), 0.0f, 0.01f);
}

TEST_F(ScrollRectTest, ADragOverAButtonScrollsInsteadOfClicking) {
  Button* level = MakeButton("Level 1", {80, 80}, {100, 0}, content);
  level->GetComponent<RectTransform>()->set_anchorMin({0, 0.5f});
  level->GetComponent<RectTransform>()->set_anchorMax({0, 0.5f});
  int clicks = 0;
  level->onClick().Add([&] { ++clicks; });
  // The button sits 100 units from the row's left end, which lies on the view's left edge at -150,
  // so its centre is at -50 on the canvas.
  const Vector2 onLevel = Screen({-150 + 100, 0});
  PointAt(onLevel);
  Press();
  // The press begins on the button, but once the pointer has moved this far the gesture belongs to
  // the scroll view, and the release must not count as a click. The second move then drags the
  // content by about 30.
  PointAt(onLevel + Vector2(-30, 0));
  PointAt(onLevel + Vector2(-60, 0));
  Release();
  EXPECT_EQ(clicks, 0);
  EXPECT_LT(x(), -20.0f);

  // Ends the glide left by the drag. Otherwise the row could drift on after being put back, and
  // the button would not be under the pointer for the click.
  scroll->StopMovement();
  content->set_anchoredPosition({0, 0});
  ClickAt(onLevel);
  EXPECT_EQ(clicks, 1) << "a click without a drag still reaches the button";
}

TEST_F(ScrollRectTest, ContentClippedAwayByTheViewportIsNotHit) {
  // Its centre is at -150 + 400 = 250 and it is 80 wide, so it starts at 210, wholly beyond the
  // view's right edge at 150.
  Button* far = MakeButton("Far", {80, 80}, {400, 0}, content);
  far->GetComponent<RectTransform>()->set_anchorMin({0, 0.5f});
  far->GetComponent<RectTransform>()->set_anchorMax({0, 0.5f});
  int clicks = 0;
  far->onClick().Add([&] { ++clicks; });
  ClickAt(Screen({-150 + 400, 0}));
  EXPECT_EQ(clicks, 0) << "outside the view";
  // Half of 700 moves the row by -350 and brings the button to -100, inside the view. The same
  // button then takes the click, which shows that clipping was what kept the first one away.
  scroll->set_horizontalNormalizedPosition(0.5f);
  ClickAt(Screen({-150 + 400 - 350, 0}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollRectTest, TheWheelScrollsByTheSensitivity) {
  scroll->set_horizontal(false);
  scroll->set_vertical(true);
  // Anchored and pivoted at the top, the content has y = 0 when its top shows, and y grows up to
  // 900 as the list scrolls down. The normalized position runs the other way, with 1 at the top.
  content->set_anchorMin({0.5f, 1});
  content->set_anchorMax({0.5f, 1});
  content->set_pivot({0.5f, 1});
  content->set_sizeDelta({300, 1000});
  content->set_anchoredPosition({0, 0});
  scroll->set_scrollSensitivity(30);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-5f) << "the top shows";
  PointAt(Screen());
  input_.Scroll({0, -1});  // towards the player: further down the list
  Step();
  EXPECT_NEAR(content->anchoredPosition().y, 30.0f, 1e-3f);
  // Two notches back would be -60 from y = 30, ending at -30. The clamp holds it at 0.
  input_.Scroll({0, 2});
  Step();
  EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1e-3f) << "clamped at the top";
}

TEST_F(ScrollRectTest, ListenersHearTheNormalizedPositionWhenTheContentMoves) {
  std::vector<float> heard;
  scroll->onValueChanged().Add([&](Vector2 p) { heard.push_back(p.x); });
  Step(3);
  EXPECT_TRUE(heard.empty()) << "nothing moved";
  scroll->set_velocity({-1000, 0});
  Step();
  // One frame of movement gives exactly one call. The assertion also protects the access to the
  // first element below.
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_NEAR(heard[0], -x() / 700.0f, 1e-5f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

using ScrollSceneTest = test::UITest;

// A row of levels as a scene lays it out: the view stretches with the screen and the row is as
// wide as its buttons, so until the first UI pass both have their default sizes.
TEST_F(ScrollSceneTest, ARowLoadedWithItsSceneStartsWhereTheSceneLeftIt) {
  // The row's width is not in the scene text: its size delta is 0, and the layout group and the
  // size fitter work it out during the UI pass. A scroll view that corrected the position against
  // those unsettled sizes would shift the row away from its start.
  SceneManager::Register("levels", [] {
    scenefile::SceneFile::ReadSceneText(R"(
objects:
  - name: UI
    components:
      - type: Canvas
    children:
      - name: Levels
        components:
          - {type: RectTransform, anchorMin: [0, 0], anchorMax: [1, 0], pivot: [0.5, 0], sizeDelta: [-80, 150]}
          - {type: ScrollRect, content: "#content", viewport: "#viewport", vertical: false, movementType: Clamped}
        children:
          - name: Viewport
            id: viewport
            components:
              - {type: RectTransform, anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [-32, -24]}
              - type: RectMask2D
            children:
              - name: Content
                id: content
                components:
                  - {type: RectTransform, anchorMin: [0, 0], anchorMax: [0, 1], pivot: [0, 0.5], sizeDelta: [0, 0]}
                  - {type: HorizontalLayoutGroup, spacing: 16, childControlWidth: false, childControlHeight: false, childForceExpandWidth: false, childForceExpandHeight: false}
                  - {type: ContentSizeFitter, horizontalFit: PreferredSize}
                children:
                  - {name: A, components: [{type: RectTransform, sizeDelta: [300, 100]}, {type: Image}]}
                  - {name: B, components: [{type: RectTransform, sizeDelta: [300, 100]}, {type: Image}]}
                  - {name: C, components: [{type: RectTransform, sizeDelta: [300, 100]}, {type: Image}]}
                  - {name: D, components: [{type: RectTransform, sizeDelta: [300, 100]}, {type: Image}]}
)",
                                        "levels.yaml");
  });
  auto load = SceneManager::LoadSceneAsync("levels");
  // Stops before the lookups below, which would have no objects to find if the scene had not
  // loaded.
  ASSERT_FALSE(load->failed()) << load->error();
  Step(5);
  RectTransform* content =
      GameObject::Find("UI/Levels/Viewport/Content")->GetComponent<RectTransform>();
  EXPECT_EQ(content->anchoredPosition(), Vector2(0, 0));
  // Four buttons of 300 with three gaps of 16 make 1248, which proves that the layout had really
  // run by the time the position was checked.
  EXPECT_FLOAT_EQ(content->rect().width, 4 * 300 + 3 * 16);
  EXPECT_FLOAT_EQ(GameObject::Find("UI/Levels")->GetComponent<ScrollRect>()->normalizedPosition().x,
                  0.0f);
}

}  // namespace
}  // namespace engine
