// PathAnimator on an object with a body: a kinematic platform is moved through the physics and
// carries what rests on it; any other object follows the path exactly, as without a body; and a
// looping path, relative or not, with a body or without, keeps to the same places loop after loop.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DynamicsTest.h"
#include "engine/core/Objects.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/Tween.h"
#include "game/dynamics/PathAnimator.h"

namespace game {
namespace {

using engine::GameObject;
using engine::RigidbodyType2D;
using engine::Vector3;

class PathAnimatorPhysicsTest : public test::DynamicsTest {
 protected:
  static constexpr double kFrame = 0.02;  // one physics step a frame

  // A 4 x 0.5 platform at `at` on a path of `length` to the right at 1 unit/s, not yet started.
  static PathAnimator* Platform(Vector3 at, float length) {
    GameObject* go = At("Platform", at);
    go->AddComponent<engine::BoxCollider2D>()->set_size({4, 0.5f});
    auto* animator = go->AddComponent<PathAnimator>();
    animator->Positions = {Vector3::zero, {length, 0, 0}};
    animator->IsRelativeTween = true;
    animator->Speed = 1.0f;
    animator->PlayOnStart = false;
    return animator;
  }
  void Run(double seconds) { StepSeconds(seconds, kFrame); }
};

TEST_F(PathAnimatorPhysicsTest, AKinematicPlatformCarriesTheBoxRestingOnIt) {
  PathAnimator* platform = Platform({0, 0, 0}, 4);
  auto* body = platform->gameObject()->AddComponent<engine::Rigidbody2D>();
  body->set_bodyType(RigidbodyType2D::Kinematic);
  GameObject* box = At("Box", {0, 0.75f, 0});
  auto* boxBody = box->AddComponent<engine::Rigidbody2D>();
  box->AddComponent<engine::BoxCollider2D>()->set_size({1, 1});
  Run(0.5);  // settles on the platform
  ASSERT_NEAR(box->transform()->position().x, 0.0f, 1e-3f);

  platform->StartTween();
  Run(2.0);
  const float platformX = platform->transform()->position().x;
  EXPECT_NEAR(platformX, 2.0f, 0.05f) << "at most a step behind the path";
  EXPECT_NEAR(box->transform()->position().x, platformX, 0.25f) << "friction took it along";
  EXPECT_NEAR(boxBody->velocity().x, 1.0f, 0.1f) << "at the path's speed";

  Run(2.5);
  ASSERT_TRUE(platform->IsFinished);
  EXPECT_EQ(platform->transform()->position(), Vector3(4, 0, 0)) << "it ends where the path does";
  EXPECT_EQ(body->position(), engine::Vector2(4, 0));
  EXPECT_GT(box->transform()->position().x, 3.5f);
  EXPECT_NEAR(box->transform()->position().y, 0.75f, 0.05f) << "still on top";
}

TEST_F(PathAnimatorPhysicsTest, AnyOtherObjectFollowsThePathExactly) {
  struct Case {
    const char* what;
    bool body;
    RigidbodyType2D type;
    bool simulated;
  };
  const std::vector<Case> cases = {
      {"no body", false, RigidbodyType2D::Dynamic, true},
      {"a static body", true, RigidbodyType2D::Static, true},
      {"a weightless dynamic body", true, RigidbodyType2D::Dynamic, true},
      {"a kinematic body out of the simulation", true, RigidbodyType2D::Kinematic, false},
  };
  for (const Case& c : cases) {
    PathAnimator* animator = Platform({-5, 3, 0}, 4);
    if (c.body) {
      auto* body = animator->gameObject()->AddComponent<engine::Rigidbody2D>();
      body->set_bodyType(c.type);
      body->set_gravityScale(0.0f);
      body->set_simulated(c.simulated);
    }
    Step(1, kFrame);
    animator->StartTween();
    Run(1.5);
    EXPECT_NEAR(animator->transform()->position().x, -3.5f, 1e-4f) << c.what;
    EXPECT_EQ(animator->transform()->position().y, 3.0f) << c.what;
    Run(2.5);
    EXPECT_TRUE(animator->IsFinished) << c.what;
    EXPECT_EQ(animator->transform()->position(), Vector3(-1, 3, 0)) << c.what;
    engine::DestroyImmediate(animator->gameObject());
  }
}

// A gate that shuttles up and down for ever must pass the same two places on every loop: nothing
// may carry the error of one loop into the next, whether the path is relative or absolute, and
// whether the gate moves by itself or as a kinematic body a step behind the path. Frames of 1/60 s
// against physics steps of 0.02 s leave some frames without a step and do not divide the loop.
TEST_F(PathAnimatorPhysicsTest, ALoopingPathComesBackToTheSamePlacesOnEveryLoop) {
  struct Case {
    bool relative;
    int loopType;
    bool kinematic;
  };
  const std::vector<Case> cases = {
      {true, PathAnimator::kLoopPingPong, false},  {true, PathAnimator::kLoopRestart, false},
      {true, PathAnimator::kLoopPingPong, true},   {true, PathAnimator::kLoopRestart, true},
      {false, PathAnimator::kLoopPingPong, false}, {false, PathAnimator::kLoopPingPong, true},
  };
  const Vector3 start(3.4f, -1.9f, 0);
  const Vector3 rise(0.25f, 2.8f, 0);
  constexpr double kScreenFrame = 1.0 / 60.0;
  constexpr int kLoops = 5;
  for (const Case& c : cases) {
    const std::string what =
        std::string(c.relative ? "relative" : "absolute") +
        (c.loopType == PathAnimator::kLoopPingPong ? " ping-pong" : " restart") +
        (c.kinematic ? ", kinematic body" : "");
    GameObject* gate = At("Gate", start);
    gate->AddComponent<engine::CircleCollider2D>()->set_radius(0.42f);
    if (c.kinematic) {
      auto* body = gate->AddComponent<engine::Rigidbody2D>();
      body->set_bodyType(RigidbodyType2D::Kinematic);
    }
    auto* animator = gate->AddComponent<PathAnimator>();
    const Vector3 origin = c.relative ? Vector3::zero : start;
    // A bend in the middle makes it a curve, as level paths are.
    animator->Positions = {origin, origin + Vector3(0.5f, 1.4f, 0), origin + rise};
    animator->IsRelativeTween = c.relative;
    animator->IsLoop = true;
    animator->LoopType = c.loopType;
    animator->Iterations = -1;
    animator->Easing = engine::EaseType::SineInOut;
    animator->Speed = 2.0f;
    Step(1, kScreenFrame);  // Start begins the path
    ASSERT_NE(animator->tween, nullptr) << what;
    const double loop =
        animator->tween->duration() * (c.loopType == PathAnimator::kLoopPingPong ? 2.0 : 1.0);

    for (int k = 0; k < kLoops; ++k) {
      // The lowest and highest the gate gets within this loop.
      Vector3 low = gate->transform()->position();
      Vector3 high = low;
      while (animator->tween->totalElapsedTime() < (k + 1) * loop) {
        Step(1, kScreenFrame);
        const Vector3 at = gate->transform()->position();
        if (at.y < low.y) low = at;
        if (at.y > high.y) high = at;
      }
      EXPECT_NEAR(low.x, start.x, 0.01f) << what << ", loop " << k;
      EXPECT_NEAR(low.y, start.y, 0.01f) << what << ", loop " << k;
      EXPECT_NEAR(high.x, start.x + rise.x, 0.01f) << what << ", loop " << k;
      EXPECT_NEAR(high.y, start.y + rise.y, 0.01f) << what << ", loop " << k;
    }
    engine::DestroyImmediate(gate);
  }
}

}  // namespace
}  // namespace game
