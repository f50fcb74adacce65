// ChainCreator: where the links go, how big they are, how they hang together, and what a dynamic
// chain does with the object it holds.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "DynamicsTest.h"
#include "engine/core/Mathf.h"
#include "engine/core/Objects.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/dynamics/ChainCreator.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

// Builds chains with a ChainCreator and judges them by the links found in the scene afterwards.
// Chain() puts the component on a "Weight" object, fills in its settings and only then steps, so
// the chain is made from those settings and not from the defaults. Tests of static chains read
// where the links stand, how they are turned and whose children they are. Tests of dynamic chains
// follow the hinges from body to body, or let the physics run and watch how far the weight strays.
class ChainCreatorTest : public test::DynamicsTest {
 protected:
  // A chain of `links` one-unit-wide links from `start` to an object at `at`, made at once.
  ChainCreator* Chain(Vector3 at, Vector3 start, int links, bool dynamic) {
    GameObject* go = At("Weight", at);
    auto* chain = go->AddComponent<ChainCreator>();
    chain->ChainStartPosition = start;
    chain->NumberOfChainLinks = links;
    chain->IsChainDynamic = dynamic;
    chain->ChainLinkVisual = SpriteOfSize(1.0f, 0.5f);
    Step();
    return chain;
  }
  // Searches by name, so it finds the children of a static chain and the separate links of a
  // dynamic one alike. An index past the last link gives null, which the tests use to check the
  // count.
  static GameObject* Link(int i) { return GameObject::Find("ChainLink " + std::to_string(i)); }
};

TEST_F(ChainCreatorTest, LinksAreSpacedEvenlyFromTheStartAndScaledToTheirSpacing) {
  // 4 links over 8 units, a sprite 1 unit wide (h = 0.5): spacing 2, scale 4.
  ChainCreator* chain = Chain({9, 4, 0}, {1, 4, 0}, 4, false);
  // The distance is divided by the number of links, 8 / 4 = 2, so the links stand at x = 1, 3, 5
  // and 7. The last one is a whole spacing short of the object at 9.
  for (int i = 0; i < 4; ++i) {
    GameObject* link = Link(i);
    ASSERT_NE(link, nullptr) << i;
    EXPECT_EQ(link->transform()->position(), Vector3(1.0f + 2.0f * i, 4, 0)) << i;
    EXPECT_EQ(link->transform()->localScale(), Vector3(4, 4, 4)) << i;
    EXPECT_EQ(link->transform()->parent(), chain->transform()) << "a static chain moves with it";
    auto* sprite = link->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->sprite(), chain->ChainLinkVisual);
    EXPECT_EQ(sprite->sortingOrder(), 1);
    EXPECT_EQ(link->GetComponent<engine::Rigidbody2D>(), nullptr);
  }
  EXPECT_EQ(Link(4), nullptr);
}

TEST_F(ChainCreatorTest, LinksLieAlongTheChainWhicheverWayItRuns) {
  struct Case {
    Vector3 start;
    // The angle runs from the start towards the object: from (0, 3) to the origin is straight
    // down, -90, and from (-3, -3) it is up and to the right, 45.
    float degrees;
  };
  // The object sits at the origin; a relative start is an offset from it.
  for (const Case c :
       {Case{{0, 3, 0}, -90.0f}, Case{{-3, -3, 0}, 45.0f}, Case{{2, 0, 0}, 180.0f}}) {
    GameObject* go = At("Weight", Vector3::zero);
    auto* chain = go->AddComponent<ChainCreator>();
    chain->StartPositionIsRelative = true;
    chain->ChainStartPosition = c.start;
    chain->NumberOfChainLinks = 3;
    chain->IsChainDynamic = false;
    chain->ChainLinkVisual = SpriteOfSize(1.0f, 0.5f);
    Step();
    // The links of a static chain are children of the object, the one at the start first.
    GameObject* link = go->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(link->transform()->position(), c.start);
    // DeltaAngle compares around the circle, so -90 also matches an angle read back as 270.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(link->transform()->eulerAngles().z, c.degrees), 0.0f,
                1e-3f)
        << c.degrees;
    engine::DestroyImmediate(go);
  }
}

TEST_F(ChainCreatorTest, ADynamicChainHingesEachLinkToTheOneBeforeAndTheObjectToTheLast) {
  ChainCreator* chain = Chain({0, 0, 0}, {0, 4, 0}, 4, true);
  for (int i = 0; i < 4; ++i) {
    GameObject* link = Link(i);
    ASSERT_NE(link, nullptr);
    auto* body = link->GetComponent<engine::Rigidbody2D>();
    auto* hinge = link->GetComponent<engine::HingeJoint2D>();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(hinge, nullptr);
    EXPECT_FLOAT_EQ(body->mass(), 10.0f);
    EXPECT_TRUE(hinge->useLimits());
    // Link 0 is the fixed anchor; the others must be dynamic for the chain to swing.
    EXPECT_EQ(body->bodyType(),
              i == 0 ? engine::RigidbodyType2D::Static : engine::RigidbodyType2D::Dynamic);
    if (i > 0) {
      EXPECT_EQ(hinge->connectedBody().get(), Link(i - 1)->GetComponent<engine::Rigidbody2D>());
    }
    EXPECT_NE(link->transform()->parent(), chain->transform())
        << "the links of a dynamic chain are not carried by what they hold";
  }
  auto* hinge = chain->GetComponent<engine::HingeJoint2D>();
  ASSERT_NE(hinge, nullptr);
  EXPECT_EQ(hinge->connectedBody().get(), Link(3)->GetComponent<engine::Rigidbody2D>());
  EXPECT_TRUE(hinge->useLimits());
  EXPECT_FLOAT_EQ(hinge->limits().min, -45.0f);
  EXPECT_FLOAT_EQ(hinge->limits().max, 45.0f);
  EXPECT_FLOAT_EQ(chain->GetComponent<engine::Rigidbody2D>()->mass(), 10.0f);
}

TEST_F(ChainCreatorTest, ADynamicChainWithoutLinksHoldsTheObjectToTheWorld) {
  ChainCreator* chain = Chain({0, 0, 0}, {0, 4, 0}, 0, true);
  EXPECT_EQ(Link(0), nullptr);
  auto* hinge = chain->GetComponent<engine::HingeJoint2D>();
  ASSERT_NE(hinge, nullptr);
  EXPECT_FALSE(hinge->connectedBody());
  // Without the hinge, two seconds of free fall would take the object almost 20 units down.
  StepSeconds(2.0);
  EXPECT_LT(chain->transform()->position().magnitude(), 0.01f) << "pinned where it is";
}

TEST_F(ChainCreatorTest, TheWeightSwingsOnTheChainAndTheChainHoldsIt) {
  // Hanging straight down, pushed sideways when the chain is made.
  ChainCreator* chain = Chain({0, 0, 0}, {0, 4, 0}, 8, true);
  const Vector3 top(0, 4, 0);
  float leftmost = 0.0f, rightmost = 0.0f;
  for (int frame = 0; frame < 200; ++frame) {
    Step();
    const Vector3 p = chain->transform()->position();
    // The weight swings to and fro, so its last position alone would not show that it had been on
    // both sides.
    leftmost = std::min(leftmost, p.x);
    rightmost = std::max(rightmost, p.x);
    // The weight starts 4 below the top; the extra 0.1 allows for a little give in the joints.
    ASSERT_LT(Vector3::Distance(p, top), 4.0f + 0.1f) << "frame " << frame;
  }
  // The push goes to the side of (u.y, -u.x) = (-1, 0); the weight comes back past the middle.
  EXPECT_LT(leftmost, -0.02f);
  EXPECT_GT(rightmost, 0.0f);
  EXPECT_NEAR(Link(0)->transform()->position().y, 4.0f, 1e-4f) << "the first link stays put";
}

TEST_F(ChainCreatorTest, AChainOfTooManyLinksIsCutToTheLimit) {
  Chain({0, 0, 0}, {0, 4, 0}, 1000000, false);
  // Links are numbered from 0, so these two lookups together fix the count at exactly the limit.
  EXPECT_NE(Link(ChainCreator::kMaxChainLinks - 1), nullptr);
  EXPECT_EQ(Link(ChainCreator::kMaxChainLinks), nullptr);
  EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Warning, "1000000 links is outside 0 to"));
}

}  // namespace
}  // namespace game
