// PathAnimator on an object with a body: a kinematic platform is moved through the physics and
// carries what rests on it; any other object follows the path exactly, as without a body.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "DynamicsTest.h"
#include "engine/core/Objects.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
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

}  // namespace
}  // namespace game
