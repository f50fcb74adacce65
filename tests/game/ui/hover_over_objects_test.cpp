/*
 * Drives a pointer that glides to a list of targets in turn and checks its path, stride, facing
 * and end state. MakePointer builds the pointer before its Start has run, so a test can set the
 * fields first; Path or plain steps then advance the frames. The pointer moves by progress from
 * its start point to the target, and the distance in x alone decides whether a target is reached.
 * A Speed of 2000 finishes a leg in a single advance, which keeps the paths short.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "TextOverlayTest.h"
#include "game/ui/HoverOverObjects.h"

namespace game {
namespace {

class HoverOverObjectsTest : public test::TextOverlayTest {
 protected:
  // A pointer at the origin, not yet started, over targets at the given positions.
  HoverOverObjects* MakePointer(const std::vector<engine::Vector3>& targets) {
    auto* hover = engine::GameObject::Create("Hand")->AddComponent<HoverOverObjects>();
    for (const engine::Vector3& position : targets) {
      engine::GameObject* target = engine::GameObject::Create("Target");
      target->transform()->set_position(position);
      hover->ObjectsToHoverOver.push_back(target);
    }
    return hover;
  }

  // The pointer's positions after each frame of a sixtieth of a second, with repeats left out,
  // until it is hidden or `frames` have passed.
  std::vector<engine::Vector3> Path(HoverOverObjects& hover, int frames) {
    std::vector<engine::Vector3> path;
    for (int i = 0; i < frames && hover.gameObject()->activeSelf(); ++i) {
      Step(1, 1.0 / 60.0);
      const engine::Vector3 at = hover.transform()->position();
      // Compares with the last kept point alone, so a return to an earlier target counts again, as
      // the second pass needs. 1e-8 is a squared length: moves under 0.0001 count as standing
      // still.
      if (path.empty() || (path.back() - at).sqrMagnitude() > 1e-8f) path.push_back(at);
    }
    return path;
  }
};

void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST_F(HoverOverObjectsTest, EachPassVisitsTheTargetsInOrderAndThePointerHidesAfterTheLast) {
  const engine::Vector3 a{1, 0, 0}, b{2, 1, 0}, c{3, -1, 0};
  for (const bool disable : {true, false}) {
    HoverOverObjects* hover = MakePointer({a, b, c});
    hover->NumberRepetitions = 2;
    // Without DisableOnFinish the pointer stays visible and Path runs its full 40 frames; the
    // frames spent standing add nothing to the path.
    hover->DisableOnFinish = disable;
    // Progress 2 per frame: one frame on the start point, the next on the target.
    hover->Speed = 2000.0f;
    const std::vector<engine::Vector3> path = Path(*hover, 40);
    ASSERT_EQ(path.size(), 6u) << "disable " << disable;
    const engine::Vector3 expected[] = {a, b, c, a, b, c};
    for (std::size_t i = 0; i < path.size(); ++i) ExpectNear(path[i], expected[i], "visit");
    EXPECT_EQ(hover->gameObject()->activeSelf(), !disable);
    engine::DestroyImmediate(hover->gameObject());
  }
}

TEST_F(HoverOverObjectsTest, AMoveAdvancesByAThousandthOfSpeedPerSixtiethOfASecond) {
  HoverOverObjects* hover = MakePointer({{10, 0, 0}});
  hover->NumberRepetitions = 1;
  // Speed 2 adds 0.002 of progress per sixtieth of a second, and 0.002 of 10 units is 0.02; a
  // frame twice as long gives 0.04. Both cases share the pointer, so the stride is taken as a
  // difference and not from the origin.
  hover->Speed = 2.0f;
  struct Case {
    double frame;
    float stride;  // along x, towards a target 10 away
  };
  for (const Case& c : {Case{1.0 / 60.0, 0.02f}, Case{1.0 / 30.0, 0.04f}}) {
    // The progress added in a frame shows in the next one.
    Step(2, c.frame);
    const float before = hover->transform()->position().x;
    Step(1, c.frame);
    EXPECT_NEAR(hover->transform()->position().x - before, c.stride, 1e-4f) << c.frame;
  }
}

TEST_F(HoverOverObjectsTest, TheChosenSideFacesTheTarget) {
  struct Case {
    Direction direction;
    bool upAxis;
    float sign;
  };
  // A unit vector, so it compares directly with an axis; the target stands at (3, 4, 0). For Left
  // and Down the right and up axes are read, which must then point away from the target, hence the
  // sign -1.
  const engine::Vector3 toward{0.6f, 0.8f, 0.0f};
  for (const Case& c : {Case{Direction::Right, false, 1.0f}, Case{Direction::Left, false, -1.0f},
                        Case{Direction::Up, true, 1.0f}, Case{Direction::Down, true, -1.0f}}) {
    HoverOverObjects* hover = MakePointer({toward * 5.0f});
    hover->PointingDirection = c.direction;
    hover->NumberRepetitions = 1;
    Step(1, 1.0 / 60.0);
    const engine::Vector3 axis = c.upAxis ? hover->transform()->up() : hover->transform()->right();
    ExpectNear(axis, toward * c.sign, "turned");
    engine::DestroyImmediate(hover->gameObject());
  }
}

TEST_F(HoverOverObjectsTest, ATargetAlreadyLevelInXIsPassedAtOnceAndAWideOffsetNeverArrives) {
  // The first target is 0.05 away in x, which counts as reached although it is 4 away in y.
  HoverOverObjects* level = MakePointer({{0.05f, 4, 0}, {2, 0, 0}});
  level->NumberRepetitions = 1;
  level->Speed = 2000.0f;
  const std::vector<engine::Vector3> path = Path(*level, 10);
  ASSERT_FALSE(path.empty());
  ExpectNear(path.back(), {2, 0, 0}, "went straight to the second");
  EXPECT_FALSE(level->gameObject()->activeSelf());

  HoverOverObjects* wide = MakePointer({{2, 0, 0}, {-3, 0, 0}});
  wide->NumberRepetitions = 1;
  wide->Speed = 2000.0f;
  // The pointer comes to rest at 2 + 1 = 3, still 1 away from its target in x, so that target does
  // not count as reached and the second one is not tried.
  wide->Offset = {1, 0, 0};
  Path(*wide, 30);
  ExpectNear(wide->transform()->position(), {3, 0, 0}, "held beside the first target");
  EXPECT_TRUE(wide->gameObject()->activeSelf());
}

TEST_F(HoverOverObjectsTest, AnEndlessRunWithNothingToMoveToKeepsTheGameRunning) {
  // Neither pointer has a leg that takes time: one has no target, the other's is level in x. An
  // endless loop over such passes must still give up the frame, or Step would not return.
  HoverOverObjects* empty = MakePointer({});
  empty->EndlessRepetitions = true;
  HoverOverObjects* level = MakePointer({{0, 3, 0}});
  level->EndlessRepetitions = true;
  Step(5);
  EXPECT_TRUE(empty->gameObject()->activeSelf());
  EXPECT_TRUE(level->gameObject()->activeSelf());

  HoverOverObjects* none = MakePointer({{1, 0, 0}});
  Step();
  EXPECT_FALSE(none->gameObject()->activeSelf()) << "no passes asked for: hidden at once";
}

TEST_F(HoverOverObjectsTest, PlayStartsAFreshRunFromWherePointerStands) {
  HoverOverObjects* hover = MakePointer({{4, 0, 0}});
  hover->PlayOnStart = false;
  hover->NumberRepetitions = 1;
  hover->Speed = 2000.0f;
  Step(3);
  ExpectNear(hover->transform()->position(), {0, 0, 0}, "waits for Play");
  // Called well after Start, so the run and the hiding at its end do not rely on Start.
  hover->Play();
  Step(3);
  EXPECT_FALSE(hover->gameObject()->activeSelf());
  ExpectNear(hover->transform()->position(), {4, 0, 0}, "arrived");
}

}  // namespace
}  // namespace game
