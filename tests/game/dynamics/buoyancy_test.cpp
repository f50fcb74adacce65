// Water that bodies float in: how deep they float for their lift, what it slows and carries, and
// what it leaves alone.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DynamicsTest.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/dynamics/Buoyancy.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Rigidbody2D;
using engine::Vector2;
using engine::Vector3;

class BuoyancyTest : public test::DynamicsTest {
 protected:
  // A pool 20 wide whose surface is at y = 0 and whose floor (solid) is at y = -6.
  Buoyancy* Pool(float lift = 2.0f, float x = 0.0f, float drag = 2.0f) {
    GameObject* water = At("Water", {x, -3, 0});
    auto* buoyancy = water->AddComponent<Buoyancy>();
    buoyancy->size = {20, 6};
    buoyancy->buoyancy = lift;
    buoyancy->drag = drag;
    GameObject* floor = At("Floor", {x, -6.5f, 0});
    floor->AddComponent<engine::BoxCollider2D>()->set_size({40, 1});
    return buoyancy;
  }
  // A 1 x 1 crate of mass 2 at `at`.
  static Rigidbody2D* Crate(Vector3 at) {
    GameObject* go = At("Crate", at);
    auto* body = go->AddComponent<Rigidbody2D>();
    body->set_mass(2.0f);
    go->AddComponent<engine::BoxCollider2D>()->set_size({1, 1});
    return body;
  }
};

TEST_F(BuoyancyTest, ABodyFloatsAsDeepAsItsLiftAllowsAndSinksWithTooLittle) {
  struct Case {
    float lift;
    float bottom;  // where the crate's bottom comes to rest
  };
  // Pools side by side, each with its crate, far enough apart not to meet.
  const Case cases[] = {{2.0f, -0.5f}, {4.0f, -0.25f}, {0.5f, -6.0f}};
  std::vector<Rigidbody2D*> crates;
  for (int i = 0; i < 3; ++i) {
    // Drag enough to settle a high-floating crate within the run.
    Pool(cases[i].lift, 40.0f * i, 6.0f);
    crates.push_back(Crate({40.0f * i, 3, 0}));
  }
  StepSeconds(12.0);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].lift);
    EXPECT_NEAR(crates[i]->transform()->position().y - 0.5f, cases[i].bottom, 0.06f);
    EXPECT_LT(crates[i]->velocity().magnitude(), 0.05f) << "at rest, not bobbing";
  }
}

TEST_F(BuoyancyTest, WaterSlowsWhatMovesInItAndItsFlowCarriesWhatFloats) {
  Buoyancy* water = Pool();
  Rigidbody2D* still = Crate({-5, -0.5f, 0});
  Rigidbody2D* thrown = Crate({0, -0.5f, 0});
  thrown->set_velocity({6, 0});
  StepSeconds(1.0);
  EXPECT_LT(thrown->velocity().x, 6.0f * 0.6f) << "drag of half a body under, 2 a second";
  EXPECT_NEAR(still->transform()->position().x, -5.0f, 0.05f);

  water->flow = {2, 0};
  const float before = still->transform()->position().x;
  StepSeconds(2.0);
  EXPECT_GT(still->transform()->position().x, before + 0.5f) << "the current carries it";
  EXPECT_NEAR(still->transform()->position().y - 0.5f, -0.5f, 0.1f) << "still afloat";
}

TEST_F(BuoyancyTest, OnlyDynamicBodiesInTheWaterAreLiftedAndABodyOfTwoShapesOnce) {
  Pool();
  // Beside the pool it falls as in air; a kinematic body and a trigger stay as they are.
  Rigidbody2D* outside = Crate({12, -1, 0});
  Rigidbody2D* kinematic = Crate({3, -2, 0});
  kinematic->set_bodyType(engine::RigidbodyType2D::Kinematic);
  Rigidbody2D* ghost = Crate({-3, -2, 0});
  ghost->GetComponent<engine::BoxCollider2D>()->set_isTrigger(true);
  ghost->set_gravityScale(0.0f);
  // Two shapes stacked into one body 1 wide and 1 tall (mass 2): it floats as the crate does.
  GameObject* pair = At("Pair", {6, 2, 0});
  auto* pairBody = pair->AddComponent<Rigidbody2D>();
  pairBody->set_mass(2.0f);
  auto* lower = pair->AddComponent<engine::BoxCollider2D>();
  lower->set_size({1, 0.5f});
  lower->set_offset({0, -0.25f});
  auto* upper = pair->AddComponent<engine::BoxCollider2D>();
  upper->set_size({1, 0.5f});
  upper->set_offset({0, 0.25f});

  StepSeconds(0.5);
  EXPECT_LT(outside->velocity().y, -4.0f) << "free fall, g t = 4.9";
  StepSeconds(11.5);
  EXPECT_NEAR(kinematic->transform()->position().y, -2.0f, 1e-4f);
  EXPECT_NEAR(ghost->transform()->position().y, -2.0f, 1e-4f);
  EXPECT_NEAR(pair->transform()->position().y - 0.5f, -0.5f, 0.06f);
}

TEST_F(BuoyancyTest, AFloatingBodyTippedOverRightsItselfAndWithoutAnArmStaysTipped) {
  struct Case {
    float arm;
    bool rights;
  };
  const Case cases[] = {{0.5f, true}, {0.0f, false}};
  std::vector<Rigidbody2D*> planks;
  for (int i = 0; i < 2; ++i) {
    Pool(2.0f, 40.0f * i)->uprightArm = cases[i].arm;
    GameObject* go = At("Plank", {40.0f * i, 0, 0});
    go->transform()->set_eulerAngles({0, 0, 60});
    auto* body = go->AddComponent<Rigidbody2D>();
    body->set_mass(2.0f);
    body->set_angularDrag(0.0f);
    go->AddComponent<engine::BoxCollider2D>()->set_size({2, 0.5f});
    planks.push_back(body);
  }
  StepSeconds(10.0);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(cases[i].arm);
    const float turn = std::fmod(std::fabs(planks[i]->rotation()), 360.0f);
    if (cases[i].rights) {
      EXPECT_LT(std::min(turn, 360.0f - turn), 3.0f);
    } else {
      EXPECT_GT(std::min(turn, 360.0f - turn), 20.0f) << "nothing turns it back";
    }
  }
}

TEST_F(BuoyancyTest, SettingsOutOfRangeAreRefusedWithTheFieldNamed) {
  GameObject* go = At("Harbour", {0, 0, 0});
  go->SetActive(false);
  auto* water = go->AddComponent<Buoyancy>();
  water->buoyancy = std::nanf("");
  water->drag = 1e9f;
  water->size = {-3, 4};
  go->SetActive(true);
  EXPECT_FLOAT_EQ(water->buoyancy, 2.0f);
  EXPECT_FLOAT_EQ(water->drag, Buoyancy::kMaxDrag);
  EXPECT_FLOAT_EQ(water->size.x, 0.0f);
  std::string warnings;
  for (const std::string& line : log.Lines(engine::LogLevel::Warning)) warnings += line + "\n";
  EXPECT_NE(warnings.find("buoyancy"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("drag"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("size.x"), std::string::npos) << warnings;
}

}  // namespace
}  // namespace game
