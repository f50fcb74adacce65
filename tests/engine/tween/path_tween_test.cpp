/*
 * Moves objects along a Spline with Tween::To while the world steps in frames of 1/16 s, and
 * checks where they are, which way they face and when they finish. The path gives the position for
 * the eased fraction of the time. With a look-at type the tween also turns the object so that its
 * right axis points along the path or at a target. Run times are whole frames, so a test can look
 * at the last frame before an event and then at the event itself.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "TweenTest.h"
#include "engine/core/Objects.h"
#include "engine/tween/Tween.h"

namespace engine {
namespace {

using test::Near;
using TweenPathTest = test::TweenTest;

TEST_F(TweenPathTest, APathOfLength10AtSpeed2TakesFiveSecondsAfterItsDelay) {
  Transform* platform = Make("platform");
  const Spline path({{0, 0, 0}, {10, 0, 0}});
  const float speed = 2.0f;
  const auto tween =
      Tween::To(platform, path.length() / speed, TweenConfig().PositionPath(path).SetDelay(1.0f));
  bool began = false;
  tween->onBegin.Add([&](AbstractTween&) { began = true; });

  // 15 frames, one short of the 1 s delay; the next frame ends it.
  Run(0.9375);
  EXPECT_FALSE(began);
  Run(0.0625);
  EXPECT_TRUE(began) << "the delay is over";
  EXPECT_EQ(platform->position(), Vector3::zero);
  Run(2.5);
  EXPECT_TRUE(Near(platform->position(), {5, 0, 0}));
  // Stops after 79 of the 80 frames of movement, so completing a frame early would show.
  Run(2.4375);
  EXPECT_FALSE(tween->isComplete());
  Run(0.0625);
  EXPECT_TRUE(tween->isComplete()) << "5 s of movement after 1 s of delay";
  EXPECT_EQ(platform->position(), Vector3(10, 0, 0));
  EXPECT_FLOAT_EQ(tween->duration(), 5.0f);
  // The delay is not counted: 6 s have passed, but the total is 5.
  EXPECT_FLOAT_EQ(tween->totalElapsedTime(), 5.0f);
}

TEST_F(TweenPathTest, AnObjectFollowsThePathItselfOrOffsetFromItsStart) {
  const Spline path({{0, 0, 0}, {3, 4, 0}, {6, 0, 0}});
  for (bool isRelative : {false, true}) {
    const Vector3 start{5, 5, 0};
    // Relative adds the start to the path, which then ends at (11, 5, 0); otherwise the path is
    // taken as it stands and ends at (6, 0, 0).
    const Vector3 offset = isRelative ? start : Vector3::zero;
    Transform* t = Make("mover", start);
    Tween::To(t, 2.0f, TweenConfig().PositionPath(path, isRelative));
    Run(0.5);
    EXPECT_TRUE(Near(t->position(), offset + path.PointAt(0.25f))) << "relative " << isRelative;
    Run(1.5);
    EXPECT_EQ(t->position(), offset + Vector3(6, 0, 0)) << "relative " << isRelative;
  }
}

TEST_F(TweenPathTest, FacingTheNextPointTurnsTheRightAxisAlongThePath) {
  // Left is the critical case: a half turn about y would also point the right axis to the left,
  // but would turn forward to the back.
  for (const Vector3 towards : {Vector3::right, Vector3::up, Vector3::left, Vector3::down}) {
    Transform* t = Make("walker");
    Tween::To(t, 1.0f,
              TweenConfig().PositionPath(Spline({Vector3::zero, towards * 4.0f}), false,
                                         LookAtType::NextPathNode));
    Run(0.5);
    EXPECT_TRUE(Near(t->right(), towards)) << towards.ToString();
    EXPECT_TRUE(Near(t->forward(), Vector3::forward)) << "a turn about z only";
  }

  Transform* arc = Make("arc");
  Tween::To(arc, 1.0f,
            TweenConfig().PositionPath(Spline({{0, 0, 0}, {5, 5, 0}, {10, 0, 0}}), false,
                                       LookAtType::NextPathNode));
  Run(0.25);
  EXPECT_GT(arc->right().y, 0.3f) << "climbing";
  // The path is symmetric, so its middle point, the crest, is reached at half time.
  Run(0.25);
  EXPECT_TRUE(Near(arc->right(), Vector3::right, 1e-3f)) << "level at the top";
  Run(0.25);
  EXPECT_LT(arc->right().y, -0.3f) << "descending";
}

TEST_F(TweenPathTest, OnTheWayBackOfAPingPongTheObjectFacesBack) {
  Transform* t = Make("shuttle");
  Tween::To(t, 1.0f,
            TweenConfig()
                .PositionPath(Spline({{0, 0, 0}, {4, 0, 0}}), false, LookAtType::NextPathNode)
                .SetIterations(2, LoopType::PingPong));
  Run(0.5);
  EXPECT_TRUE(Near(t->right(), Vector3::right));
  // 1.5 s in all is halfway through the second pass, where x is 2 just as on the way out, so only
  // the facing tells the directions apart.
  Run(1.0);
  EXPECT_TRUE(Near(t->position(), {2, 0, 0}));
  EXPECT_TRUE(Near(t->right(), Vector3::left));
}

TEST_F(TweenPathTest, FacingATargetTurnsTheRightAxisToItWhileItLives) {
  Transform* target = Make("target", {0, 10, 0});
  Transform* t = Make("watcher");
  const auto tween = Tween::To(t, 1.0f,
                               TweenConfig().PositionPath(Spline({{-5, 0, 0}, {5, 0, 0}}), false,
                                                          LookAtType::TargetTransform, target));
  // The mover is at x = -2.5 and then at 0, so the direction to the target changes between the
  // checks.
  for (int i = 0; i < 2; ++i) {
    Run(0.25);
    EXPECT_TRUE(Near(t->right(), (target->position() - t->position()).normalized()))
        << "at " << t->position().ToString();
  }
  const Vector3 lastFacing = t->right();
  DestroyImmediate(target->gameObject());
  Run(0.5);
  EXPECT_TRUE(tween->isComplete()) << "the mover goes on without its target";
  EXPECT_TRUE(Near(t->right(), lastFacing));
}

TEST_F(TweenPathTest, WithoutLookAtTheRotationIsLeftAlone) {
  Transform* t = Make("slider");
  // A tilt set beforehand tells a rotation left alone from one reset to zero.
  t->set_eulerAngles({0, 0, 30});
  Tween::To(t, 1.0f, TweenConfig().PositionPath(Spline({{0, 0, 0}, {0, 5, 0}, {5, 5, 0}})));
  Run(1.0);
  EXPECT_NEAR(t->eulerAngles().z, 30.0f, 1e-3f);
}

TEST_F(TweenPathTest, AnOvershootingEaseCarriesPastTheEndOfThePath) {
  Transform* t = Make("spring");
  Tween::To(
      t, 1.0f,
      TweenConfig().PositionPath(Spline({{0, 0, 0}, {10, 0, 0}})).SetEaseType(EaseType::BackOut));
  float furthest = 0.0f;
  // Looks after each frame because the overshoot lies inside the move; the last of the 16 frames
  // lands on the end again.
  for (int i = 0; i < 16; ++i) {
    Step(1, kFrame);
    furthest = std::max(furthest, t->position().x);
  }
  EXPECT_GT(furthest, 10.5f);
  EXPECT_EQ(t->position(), Vector3(10, 0, 0));
}

}  // namespace
}  // namespace engine
