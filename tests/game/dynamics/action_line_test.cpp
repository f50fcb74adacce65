// ActionLine: its shape, its scrolling, its arrows, its re-targeting and its off switch.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "DynamicsTest.h"
#include "engine/core/Objects.h"
#include "engine/core/Template.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "game/dynamics/ActionLine.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Physics steps of 0.02 s, one per frame, so that a second is exactly 50 of both.
class ActionLineTest : public test::DynamicsTest {
 protected:
  void SetUp() override {
    DynamicsTest::SetUp();
    arrowPrototype = GameObject::Create("Arrow");
    arrowPrototype->SetActive(false);
    start = At("Start", {0, 0, 0});
    target = At("Target", {10, 0, 0});
    GameObject* go = GameObject::Create("Line");
    go->SetActive(false);
    lr = go->AddComponent<engine::LineRenderer>();
    line = go->AddComponent<ActionLine>();
    line->gos = {start, target};
    line->templateArrow = engine::Template(arrowPrototype);
    go->SetActive(true);
  }

  std::vector<GameObject*> Arrows() const {
    std::vector<GameObject*> out;
    for (const ArrowOnLine& a : line->arrows)
      if (a.go) out.push_back(a.go.get());
    return out;
  }

  GameObject* arrowPrototype = nullptr;
  GameObject* start = nullptr;
  GameObject* target = nullptr;
  engine::LineRenderer* lr = nullptr;
  ActionLine* line = nullptr;
};

TEST_F(ActionLineTest, ArrowsAppearBeforeTheStartEverySecondAndVanishBeyondTheTarget) {
  // A step a binary fraction holds exactly, so that the arrival is not a matter of rounding.
  line->arrowSpeed = 0.125f;
  Step();
  ASSERT_EQ(Arrows().size(), 1u) << "the first arrow comes at once";
  const engine::Ref<GameObject> first = Arrows()[0];
  // 5 units before the start object, facing the target, below the line.
  EXPECT_NEAR(first->transform()->position().x, -5.0f, 1e-4f);
  EXPECT_NEAR(first->transform()->eulerAngles().z, 0.0f, 1e-3f);
  EXPECT_EQ(first->transform()->parent(), line->transform());

  // A new arrow every second (50 frames, give or take the frame on which the second is passed).
  std::vector<int> madeAt;
  std::size_t seen = line->arrows.size();
  for (int frame = 1; frame <= 120; ++frame) {
    Step();
    if (line->arrows.size() > seen) madeAt.push_back(frame);
    seen = line->arrows.size();
  }
  ASSERT_GE(madeAt.size(), 2u);
  EXPECT_NEAR(madeAt[0], 50, 1);
  EXPECT_NEAR(madeAt[1] - madeAt[0], 50, 1);

  // From -5 to 10.1 is 15.1 units: after 120 steps the first arrow is at 10, after one more it
  // would be past the line's end and is gone.
  ASSERT_TRUE(first);
  EXPECT_NEAR(first->transform()->position().x, 10.0f, 1e-3f);
  Step();
  EXPECT_FALSE(first);
  EXPECT_EQ(line->arrows.size(), madeAt.size()) << "the list lets it go too";
}

TEST_F(ActionLineTest, TheLineRunsThroughItsPointsAndEndsBeyondTheTarget) {
  GameObject* bend = At("Bend", {10, 5, 0});
  GameObject* marker = At("End marker", {0, 0, 0});
  line->gos = {start, target, bend};
  line->endMarker = marker;
  line->width = 0.25f;
  Step();
  ASSERT_EQ(lr->positionCount(), 3);
  EXPECT_EQ(lr->GetPosition(0), Vector3(0, 0, 0));
  EXPECT_EQ(lr->GetPosition(1), Vector3(10, 0, 0));
  // The last point moves 0.1 beyond the target along the start-to-target direction.
  EXPECT_EQ(lr->GetPosition(2), Vector3(10.1f, 0, 0));
  EXPECT_EQ(marker->transform()->position(), Vector3(10, 5, 0));
  EXPECT_FLOAT_EQ(lr->startWidth(), 0.25f);
  EXPECT_FLOAT_EQ(lr->endWidth(), 0.25f);
  // Length 15: the texture scale goes 5 % of the way from (1, 1) to (-15, 1) each frame.
  EXPECT_NEAR(lr->material().mainTextureScale().x, 1.0f + 0.05f * (-15.0f - 1.0f), 1e-4f);
  EXPECT_NEAR(lr->material().mainTextureOffset().x, 0.1f, 1e-5f) << "0.1 a step";
}

TEST_F(ActionLineTest, ADisabledLineNeitherScrollsNorMakesNorMovesArrows) {
  Step(10);
  ASSERT_EQ(Arrows().size(), 1u);
  GameObject* arrow = Arrows()[0];
  const Vector3 where = arrow->transform()->position();
  const Vector2 offset = lr->material().mainTextureOffset();

  lr->set_enabled(false);
  Step(120);
  EXPECT_EQ(Arrows().size(), 1u) << "no new arrows";
  EXPECT_EQ(arrow->transform()->position(), where) << "no movement";
  EXPECT_EQ(lr->material().mainTextureOffset(), offset) << "no scrolling";

  lr->set_enabled(true);
  Step();
  EXPECT_GT(arrow->transform()->position().x, where.x);
  EXPECT_EQ(Arrows().size(), 2u) << "the pause was longer than the arrows' gap";
}

TEST_F(ActionLineTest, ChangingTheTargetSwitchesTheMarkersAndNoTargetHidesTheLine) {
  GameObject* other = At("Other", {0, 10, 0});
  auto markerBelow = [](GameObject* parent) {
    GameObject* marker = GameObject::Create("Marker");
    marker->set_tag("VisualMarker");
    marker->transform()->SetParent(parent->transform(), false);
    GameObject* deeper = GameObject::Create("Deeper marker");
    deeper->set_tag("VisualMarker");
    deeper->transform()->SetParent(marker->transform(), false);
    return deeper;
  };
  GameObject* oldMarker = markerBelow(target);
  GameObject* newMarker = markerBelow(other);
  newMarker->transform()->parent()->gameObject()->SetActive(false);
  GameObject* ring = At("Ring", Vector3::zero);
  line->endMarker = ring;
  Step(3);
  GameObject* arrow = Arrows()[0];

  line->ChangeTarget(other);
  EXPECT_EQ(line->gos[1].get(), other);
  EXPECT_FALSE(oldMarker->transform()->parent()->gameObject()->activeSelf());
  EXPECT_TRUE(newMarker->activeInHierarchy()) << "every marker below the new target";
  Step();
  EXPECT_EQ(lr->GetPosition(1), Vector3(0, 10.1f, 0));

  line->ChangeTargetByName("");
  EXPECT_FALSE(lr->enabled());
  EXPECT_FALSE(arrow->activeSelf());
  EXPECT_FALSE(ring->activeSelf());
  EXPECT_FALSE(newMarker->activeInHierarchy());

  line->ChangeTargetByName("Target");
  EXPECT_TRUE(lr->enabled());
  EXPECT_TRUE(arrow->activeSelf());
  EXPECT_TRUE(ring->activeSelf());
  EXPECT_TRUE(oldMarker->activeInHierarchy());
}

TEST_F(ActionLineTest, WithoutAnArrowTemplateOrATargetNoArrowIsMade) {
  line->templateArrow = engine::Template();
  Step(60);
  EXPECT_TRUE(line->arrows.empty());
  line->templateArrow = engine::Template(arrowPrototype);
  line->gos.resize(1);
  Step(60);
  EXPECT_TRUE(line->arrows.empty());
}

}  // namespace
}  // namespace game
