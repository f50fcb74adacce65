/*
 * Checks when a PathAnimator starts, moves, turns, toggles objects and finishes, on short straight
 * paths whose timing can be worked out by hand. A test takes an idle animator from Straight,
 * changes its fields and starts it directly or through PlayOnStart. Run then advances time in
 * exact frames, so a test can look one frame before the expected end and again on it. The
 * dependency tests link several animators, where the finish of one is what lets another begin.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/dynamics/PathAnimator.h"
#include "support/EngineTest.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

// Frames of 1/16 s, which binary fractions hold exactly: "after 5 s" is exactly 80 frames.
class PathAnimatorTest : public engine::test::EngineTest {
 protected:
  static constexpr double kFrame = 1.0 / 16.0;

  // An animator along a straight path from the origin to (length, 0, 0), not yet started.
  static PathAnimator* Straight(const char* name, float length, float speed) {
    auto* animator = GameObject::Create(name)->AddComponent<PathAnimator>();
    animator->Positions = {Vector3::zero, {length, 0, 0}};
    animator->Speed = speed;
    // Keeps the animator idle while a test sets more fields; the tests of the automatic start turn
    // it on again.
    animator->PlayOnStart = false;
    return animator;
  }
  void Run(double seconds) { StepSeconds(seconds, kFrame); }
};

TEST_F(PathAnimatorTest, ThePathTakesItsLengthOverSpeedAfterTheDelay) {
  struct Case {
    float length, speed, delay;
    double seconds;
  };
  for (const Case c : {Case{10, 2, 0, 5.0}, Case{10, 2, 1, 6.0}, Case{6, 4, 0.5f, 2.0}}) {
    PathAnimator* animator = Straight("platform", c.length, c.speed);
    animator->Delay = c.delay;
    animator->PlayOnStart = true;
    int completions = 0;
    animator->OnComplete.Add([&] { ++completions; });

    Step(1, kFrame);  // Start; the tween first moves in the next frame
    // One frame short of length / speed + delay the path must still be running, and the next frame
    // ends it. For 10 units at speed 2 with a delay of 1 that is 10 / 2 + 1 = 6 s.
    Run(c.seconds - kFrame);
    EXPECT_FALSE(animator->IsFinished) << c.length << "/" << c.speed << " + " << c.delay;
    Run(kFrame);
    EXPECT_TRUE(animator->IsFinished) << c.length << "/" << c.speed << " + " << c.delay;
    EXPECT_EQ(completions, 1);
    // The tween's own duration leaves the delay out: 6 / 4 = 1.5 s in the last case, though it
    // finishes after 2 s.
    EXPECT_FLOAT_EQ(animator->tween->duration(), c.length / c.speed);
    EXPECT_EQ(animator->transform()->position(), Vector3(c.length, 0, 0));
  }
}

TEST_F(PathAnimatorTest, OnlyALoopingPathRepeats) {
  struct Case {
    bool isLoop;
    int iterations, loopType;
    double seconds;  // until it finishes, at 1 s a pass
    float endX;
  };
  // Without IsLoop both Iterations and LoopType are ignored, so the first two rows end after one
  // pass at x = 4. Two ping-pong passes go out and back and end at x = 0.
  const std::vector<Case> cases = {
      {false, -1, PathAnimator::kLoopRestart, 1.0, 4.0f},
      {false, 3, PathAnimator::kLoopPingPong, 1.0, 4.0f},
      {true, 3, PathAnimator::kLoopRestart, 3.0, 4.0f},
      {true, 2, PathAnimator::kLoopPingPong, 2.0, 0.0f},
  };
  for (const Case& c : cases) {
    PathAnimator* animator = Straight("shuttle", 4, 4);
    animator->IsLoop = c.isLoop;
    animator->Iterations = c.iterations;
    animator->LoopType = c.loopType;
    animator->StartTween();
    Run(c.seconds - kFrame);
    EXPECT_FALSE(animator->IsFinished) << c.isLoop << " " << c.iterations;
    Run(kFrame);
    EXPECT_TRUE(animator->IsFinished) << c.isLoop << " " << c.iterations;
    EXPECT_EQ(animator->transform()->position(), Vector3(c.endX, 0, 0));
  }

  PathAnimator* endless = Straight("endless", 4, 4);
  endless->IsLoop = true;
  // With IsLoop set, -1 means no end: ten passes of 1 s go by without a finish.
  endless->Iterations = -1;
  endless->StartTween();
  Run(10.0);
  EXPECT_FALSE(endless->IsFinished);
}

TEST_F(PathAnimatorTest, RelativePointsAreOffsetsFromTheStartingPosition) {
  PathAnimator* animator = Straight("mover", 2, 1);
  // The last point (2, 0, 0) is added to this position, which gives (7, 5, 0). Taken as a world
  // position it would pull the object away to the origin's row.
  animator->transform()->set_position({5, 5, 0});
  animator->IsRelativeTween = true;
  animator->StartTween();
  Run(2.0);
  EXPECT_EQ(animator->transform()->position(), Vector3(7, 5, 0));
  EXPECT_EQ(animator->startingPosition, Vector3(5, 5, 0));
}

TEST_F(PathAnimatorTest, AtMostOneToggleFlipsPerUpdateAndEachFlipsOnce) {
  // 0.5 s for the path: a frame of 0.25 s carries the progress from 0.125 to 0.625.
  PathAnimator* animator = Straight("gate", 1, 2);
  GameObject* first = GameObject::Create("first");
  GameObject* second = GameObject::Create("second");
  second->SetActive(true);
  // Each record holds the initial state, the place on the path and the object. The flip turns the
  // initial state round, so first goes off at a quarter of the path and second comes on at the
  // middle.
  animator->ObjectToggleActive = {{true, 0.25f, first}, {false, 0.5f, second}};
  animator->IsLoop = true;
  animator->Iterations = 2;
  animator->StartTween();
  EXPECT_TRUE(first->activeSelf()) << "initial states are set as the path starts";
  EXPECT_FALSE(second->activeSelf());

  Step(1, kFrame);
  ASSERT_FLOAT_EQ(animator->tween->elapsedTime(), 0.0625f);
  EXPECT_TRUE(first->activeSelf());
  // This frame passes both places, yet just the first toggle flips; the other has to wait although
  // its place is already behind.
  Step(1, 0.25);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_FALSE(second->activeSelf()) << "its turn comes in the next update";
  Step(1, kFrame);
  EXPECT_TRUE(second->activeSelf());

  // So far 0.375 s of the 1 s for both passes are used, so 0.75 s more runs beyond the end.
  Run(0.75);  // the second pass
  EXPECT_TRUE(animator->IsFinished);
  EXPECT_FALSE(first->activeSelf()) << "toggles are not repeated when the path begins again";
  EXPECT_TRUE(second->activeSelf());
}

TEST_F(PathAnimatorTest, RotationsTurnTheObjectAtTheirPlaceOnEveryPass) {
  PathAnimator* animator = Straight("spinner", 1, 1);
  // A turn by 90 degrees about z that takes 0.0625 s, one frame, and begins at the middle of the
  // path.
  animator->Rotations = {{0.0625f, 0.5f, {0, 0, 90}}};
  animator->IsLoop = true;
  animator->Iterations = 2;
  animator->StartTween();

  // One frame before the middle of the first pass, so nothing has turned yet.
  Run(0.4375);
  EXPECT_NEAR(animator->transform()->localEulerAngles().z, 0.0f, 1e-3f);
  Run(0.25);
  EXPECT_NEAR(animator->transform()->localEulerAngles().z, 90.0f, 1e-3f);
  Run(0.5625);  // a quarter into the second pass
  EXPECT_NEAR(animator->transform()->localEulerAngles().z, 90.0f, 1e-3f)
      << "the second turn waits for the middle of the second pass";
  // This brings the total to 2 s, the end of the second pass. The turn there adds to the first
  // one: 90 + 90 = 180.
  Run(0.75);
  EXPECT_TRUE(animator->IsFinished);
  EXPECT_NEAR(animator->transform()->localEulerAngles().z, 180.0f, 1e-3f);
}

TEST_F(PathAnimatorTest, ADependentAnimatorStartsWhenTheLastDependencyFinishes) {
  // At length / speed the three need 1/16 s, 0.5 s and 2 s, so they finish one after another, and
  // the first does so before anything waits for it.
  PathAnimator* done = Straight("done", 1, 16);
  PathAnimator* quick = Straight("quick", 1, 2);
  PathAnimator* slow = Straight("slow", 2, 1);
  PathAnimator* waiting = Straight("waiting", 1, 1);
  done->StartTween();
  Step(1, kFrame);
  ASSERT_TRUE(done->IsFinished);

  quick->StartTween();
  slow->StartTween();
  waiting->DependentOnFinish = {done, quick, slow};
  waiting->StartTweenWaitForDependencies();
  EXPECT_EQ(waiting->tween, nullptr);
  // The dependency that had already finished is counted at once, as no further completion would
  // come from it.
  EXPECT_EQ(waiting->dependentTweensFinished, 1);

  Run(0.5);
  ASSERT_TRUE(quick->IsFinished);
  EXPECT_EQ(waiting->dependentTweensFinished, 2);
  // Going round once more must not stand in for the dependency still running.
  quick->StartTween();
  Run(0.5);
  // The quick one has now finished twice, but a dependency counts once. Were it counted again, the
  // total would reach 3 and start the path while the slow one is at 1 s of its 2.
  EXPECT_EQ(waiting->dependentTweensFinished, 2);
  EXPECT_EQ(waiting->tween, nullptr);

  Run(1.0);
  ASSERT_TRUE(slow->IsFinished);
  // The finish of the last dependency makes the tween, with no further call from the test.
  ASSERT_NE(waiting->tween, nullptr);
  EXPECT_EQ(waiting->dependentTweensFinished, 3);
  Run(1.0);
  EXPECT_TRUE(waiting->IsFinished);
  EXPECT_EQ(waiting->transform()->position(), Vector3(1, 0, 0));
}

TEST_F(PathAnimatorTest, DependenciesAlreadyFinishedOrMissingStartItAtOnce) {
  PathAnimator* done = Straight("done", 1, 16);
  done->StartTween();
  Step(3, kFrame);
  ASSERT_TRUE(done->IsFinished);

  PathAnimator* waiting = Straight("waiting", 1, 1);
  // A finished entry and a null one both count as met. Waiting for the null one would hold the
  // path back for good, since it can never complete.
  waiting->DependentOnFinish = {done, nullptr};
  waiting->PlayOnStart = true;
  Step();
  EXPECT_NE(waiting->tween, nullptr);
}

TEST_F(PathAnimatorTest, ASpeedThatIsNotPositiveLeavesTheObjectWhereItIs) {
  // Length / speed would divide by zero for the first value and give a negative duration for the
  // second. StartTween makes no tween for either, so tween stays null and callers must allow for
  // that.
  for (float speed : {0.0f, -1.0f}) {
    PathAnimator* animator = Straight("stuck", 4, speed);
    animator->StartTween();
    Run(1.0);
    EXPECT_EQ(animator->tween, nullptr);
    EXPECT_EQ(animator->transform()->position(), Vector3::zero);
  }
}

TEST_F(PathAnimatorTest, ItsCompletionIsAnEventWithoutArgumentsNamedOnComplete) {
  const engine::FieldInfo* field = engine::ComponentTypeOf<PathAnimator>().FindField("OnComplete");
  ASSERT_NE(field, nullptr);
  // Type descriptors are compared by address, so this holds only if the field is exactly an event
  // without arguments.
  EXPECT_EQ(field->type, &engine::TypeOf<engine::Event<>>());
}

}  // namespace
}  // namespace game
