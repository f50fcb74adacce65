// Follow, MouseFollow, LazyInfluencer, WaveChildren and WaveMakerLeftRight.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "DynamicsTest.h"
#include "engine/core/Objects.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/dynamics/Follow.h"
#include "game/dynamics/LazyInfluencer.h"
#include "game/dynamics/MouseFollow.h"
#include "game/dynamics/WaveChildren.h"
#include "game/dynamics/WaveMakerLeftRight.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

// Receives LazyInfluencer's values.
class Receiver final : public engine::Component {
  // The macro has to declare Reflect, since the class body does not and it is defined outside the
  // class below.
  BM_COMPONENT(Receiver, engine::Component)

 public:
  // Values are kept in order of arrival, so the test can tell which entry sent which.
  void Touch(float value) { values.push_back(value); }
  std::vector<float> values;
};
void Receiver::Reflect(engine::TypeBuilder<Receiver>& t) {
  // Makes Touch reachable by its name, which is all that an InfluenceEntry holds of it.
  t.Operation("Touch", &Receiver::Touch);
}

using FollowersTest = test::DynamicsTest;

TEST_F(FollowersTest, AFollowerClosesFivePercentOfTheDistanceEachPhysicsStep) {
  GameObject* target = At("Target", {10, 0, 7});
  GameObject* follower = At("Follower", {0, 0, 3});
  auto* follow = follower->AddComponent<Follow>();
  follow->target = target;
  Step();
  EXPECT_NEAR(follower->transform()->position().x, 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(follower->transform()->position().z, 3.0f) << "keepZ";
  Step();
  // The share is taken of what is left, not of the first distance: 10 leaves 9.5, and 5% of that
  // adds 0.475 for a position of 0.975. The steps keep getting shorter.
  EXPECT_NEAR(follower->transform()->position().x, 0.5f + 0.05f * 9.5f, 1e-5f);

  follow->keepZ = false;
  Step();
  // With keepZ off, z closes in by the same share: 4 apart, so 3 becomes 3.2.
  EXPECT_NEAR(follower->transform()->position().z, 3.0f + 0.05f * 4.0f, 1e-5f);
}

TEST_F(FollowersTest, AFollowerPicksUpByNameATargetMadeLater) {
  GameObject* follower = At("Follower", {0, 0, 0});
  auto* follow = follower->AddComponent<Follow>();
  follow->targetName = "Ship";
  Step(5);
  EXPECT_EQ(follower->transform()->position(), Vector3::zero) << "nothing to follow yet";

  GameObject* ship = At("Ship", {4, 2, 0});
  Step();
  EXPECT_EQ(follow->target.get(), ship);
  // One step is given to find the ship and another to move, so the test does not depend on both
  // happening in the same step.
  Step();
  EXPECT_GT(follower->transform()->position().x, 0.0f);

  // A target that goes is looked for again.
  engine::DestroyImmediate(ship);
  // The old ship is already gone, so a search for the name can only end at this one.
  GameObject* next = At("Ship", {-4, 0, 0});
  Step();
  EXPECT_EQ(follow->target.get(), next);
}

TEST_F(FollowersTest, AMouseFollowerEasesTowardsThePointerSeenByTheMainCamera) {
  GameObject* camera = At("Main Camera", {0, 0, -10});
  camera->set_tag("MainCamera");
  camera->AddComponent<engine::Camera>()->set_orthographicSize(3.0f);  // 800x600: 100 px a unit
  // The middle of the screen is (400, 300), where the camera looks at x = 0. The pointer is 200 px
  // to the right of it, which at 100 px a unit is x = 2.
  scripted.SetMousePosition({600.0f, 300.0f});
  GameObject* go = At("Cursor", {0, 0, 5});
  auto* follow = go->AddComponent<MouseFollow>();
  follow->z = 1.0f;
  Step();
  EXPECT_NEAR(go->transform()->position().x, 2.0f, 1e-4f) << "lerp 1 jumps";
  EXPECT_NEAR(go->transform()->position().z, 1.0f, 1e-4f);
  follow->lerp = 0.5f;
  // The pointer is back in the middle, at x = 0. With lerp 0.5 the object covers half the way from
  // 2, which ends at 1.
  scripted.SetMousePosition({400.0f, 300.0f});
  Step();
  EXPECT_NEAR(go->transform()->position().x, 1.0f, 1e-4f);
}

TEST_F(FollowersTest, AnInfluencerSendsShiftedAndScaledDrawsToItsOwnObjectEveryFrame) {
  engine::ComponentTypes::Add(engine::ComponentTypeOf<Receiver>());
  GameObject* go = GameObject::Create("Blob");
  auto* receiver = go->AddComponent<Receiver>();
  GameObject* elsewhere = GameObject::Create("Other");
  auto* stranger = elsewhere->AddComponent<Receiver>();
  auto* influencer = go->AddComponent<LazyInfluencer>();
  // The bounds checked below fit draws from -1 to 1: adding 2 gives 1 to 3, while the second
  // entry's times 10 and minus 100 give -110 to -90.
  InfluenceEntry touch;
  touch.name = "Touch";
  touch.preAdd = 2.0f;
  InfluenceEntry scaled;
  scaled.name = "Touch";
  scaled.mul = 10.0f;
  scaled.postAdd = -100.0f;
  influencer->influences = {touch, scaled};
  Step(50);
  ASSERT_EQ(receiver->values.size(), 100u) << "both entries, every frame";
  // Each frame sends the entries in their order in the list, so even places hold the first one's
  // values and odd places the second's.
  for (std::size_t i = 0; i < receiver->values.size(); i += 2) {
    EXPECT_GE(receiver->values[i], 1.0f);
    EXPECT_LE(receiver->values[i], 3.0f);
    EXPECT_GE(receiver->values[i + 1], -110.0f);
    EXPECT_LE(receiver->values[i + 1], -90.0f);
  }
  EXPECT_TRUE(stranger->values.empty()) << "only its own object";
}

TEST_F(FollowersTest, WaveChildrenSetsOneAxisFromASineWhosePhaseIsAnother) {
  GameObject* row = GameObject::Create("Row");
  auto* wave = row->AddComponent<WaveChildren>();
  wave->sizeMul = 2.0f;
  wave->timeMul = 3.0f;
  wave->moveFacMul = 0.5f;
  std::vector<GameObject*> children;
  for (float x : {0.0f, 1.0f, 2.5f}) {
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(row->transform(), false);
    child->transform()->set_localPosition({x, 9.0f, 4.0f});
    children.push_back(child);
  }
  Step();
  // Read after the step, so that it is the time the wave was computed with.
  const float t = engine::Time::realtimeSinceStartup();
  for (GameObject* child : children) {
    const Vector3 p = child->transform()->localPosition();
    // The sine replaces y and is not added to it: nothing of the 9 the children began with
    // remains. For the child at x = 2.5 the phase is (t + 1.25) * 3.
    EXPECT_NEAR(p.y, std::sin((t + p.x * 0.5f) * 3.0f) * 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(p.z, 4.0f);
  }

  // The same axis for both: the phase is the coordinate before it is overwritten.
  wave->useAxisTime = Axis::Y;
  // Must be read before the step, which uses y as the phase and then overwrites it.
  const float before = children[0]->transform()->localPosition().y;
  Step();
  const float now = engine::Time::realtimeSinceStartup();
  EXPECT_NEAR(children[0]->transform()->localPosition().y,
              std::sin((now + before * 0.5f) * 3.0f) * 2.0f, 1e-4f);
}

TEST_F(FollowersTest, AWaveMakerWrapsAroundAtItsBounds) {
  // A step moves the object by 0.05. Past a bound it is put exactly on the opposite one and the
  // overshoot is dropped: going left from -9.98 reaches -10.03 and lands on 10, not on 9.97.
  struct Case {
    float x;
    bool reverse;
    float expected;
  };
  const std::vector<Case> cases = {
      {9.98f, false, -10.0f},  // 10.03 is past the right bound
      {9.9f, false, 9.95f},   {-9.98f, true, 10.0f},
      {-9.9f, true, -9.95f},  {10.0f, true, 9.95f},  // the right bound only matters going right
  };
  for (const Case& c : cases) {
    GameObject* go = At("Fish", {c.x, 3, 1});
    auto* wave = go->AddComponent<WaveMakerLeftRight>();
    wave->reverse = c.reverse;
    Step();
    EXPECT_NEAR(go->transform()->position().x, c.expected, 1e-4f) << c.x;
    EXPECT_FLOAT_EQ(go->transform()->position().y, 3.0f);
    engine::DestroyImmediate(go);
  }
}

}  // namespace
}  // namespace game
