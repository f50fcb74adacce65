// The content's fat dude, burger, apple and level controller templates, in a physics world: they
// are what the player plays with, so their numbers are checked by what they do to a crowd.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioTypes.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Objects.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderTypes.h"
#include "engine/scenefile/Content.h"
#include "game/audio/AudioManager.h"
#include "game/core/Attractor.h"
#include "game/core/GameCore.h"
#include "game/core/LiquidManager.h"
#include "support/EngineTest.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

// These tests load the real templates from the content directory and judge them by what they do in
// a running physics world. The set-up registers component types and assets and lays a floor; Make
// then creates objects by template name and Crowd heaps dudes on that floor. The crowd tests
// create the level controller first, let the heap settle, drop food through GameCore and compare
// positions before and after. Their limits are loose because they describe how play should feel
// and not exact paths.
class FoodTemplatesTest : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterCoreTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    engine::RegisterAudioTypes();
    // The templates name game components as well as engine ones, so these types are added before a
    // template is created.
    for (const engine::ComponentType* type :
         {&engine::ComponentTypeOf<GameCore>(), &engine::ComponentTypeOf<LiquidManager>(),
          &engine::ComponentTypeOf<Attractor>(), &engine::ComponentTypeOf<AudioManager>()})
      engine::ComponentTypes::Add(*type);
    engine::RegisterRenderAssets();
    engine::RegisterAudioAssets();
    engine::scenefile::Content::Register(BM_CONTENT_DIR);
    engine::scenefile::Content::RegisterRecordAssets<engine::PhysicsMaterial2D>(
        std::filesystem::path(BM_CONTENT_DIR) / "physics_materials");

    GameObject* floor = GameObject::Create("Floor");
    // A box 1 high with its centre at -0.5 has its top at y = 0, so heights in the tests are
    // heights above the ground.
    floor->transform()->set_position({0.0f, -0.5f, 0.0f});
    floor->AddComponent<engine::BoxCollider2D>()->set_size({80.0f, 1.0f});
  }

  GameObject* Make(const char* name) {
    std::string error;
    GameObject* go = engine::Instantiate(engine::Template::Find(name, error));
    // This check does not stop the test, so null can be returned and callers assert before they
    // use the result.
    EXPECT_NE(go, nullptr) << name << ": " << error;
    return go;
  }

  // A heap of rows, 10 wide, from x = -2 up; physics settles it.
  std::vector<GameObject*> Crowd(int count, const char* kind = "fat_dude") {
    std::vector<GameObject*> dudes;
    for (int i = 0; i < count; ++i) {
      GameObject* dude = Make(kind);
      // Dude 23 is column 3 of row 2: x = -2 + 0.42 * 3 = -0.74 and y = 0.3 + 0.44 * 2 = 1.18.
      dude->transform()->set_position(
          {-2.0f + 0.42f * static_cast<float>(i % 10), 0.3f + 0.44f * static_cast<float>(i / 10),
           0.0f});
      dudes.push_back(dude);
    }
    return dudes;
  }

  static float MeanX(const std::vector<GameObject*>& dudes) {
    float sum = 0.0f;
    for (GameObject* dude : dudes) sum += dude->transform()->position().x;
    return sum / static_cast<float>(dudes.size());
  }
  static float FrontX(const std::vector<GameObject*>& dudes) {
    float front = -1e9f;
    for (GameObject* dude : dudes) front = std::max(front, dude->transform()->position().x);
    return front;
  }
};

TEST_F(FoodTemplatesTest, TheThreeFatDudesAreBodiesOnTheLiquidLayerWithTheirTagsAndAVisual) {
  const int metaBalls = engine::LayerMask::NameToLayer("MetaBalls");
  struct Case {
    const char* name;
    const char* tag;
  };
  for (const Case& c : {Case{"fat_dude", "FatDude"}, Case{"fat_dude_blue", "FatDude_D"},
                        Case{"fat_dude_red", "FatDude_R"}}) {
    GameObject* dude = Make(c.name);
    ASSERT_NE(dude, nullptr);
    EXPECT_EQ(dude->tag(), c.tag) << c.name;
    EXPECT_EQ(dude->layer(), metaBalls) << c.name;
    EXPECT_NE(dude->GetComponent<engine::Rigidbody2D>(), nullptr) << c.name;
    EXPECT_NE(dude->GetComponent<engine::CircleCollider2D>(), nullptr) << c.name;
    // Child 0 is read below, so the test must stop here if the template has no child.
    ASSERT_GT(dude->transform()->childCount(), 0) << c.name;
    GameObject* visual = dude->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(visual->layer(), metaBalls) << c.name;
    EXPECT_NE(visual->GetComponent<engine::Renderer>(), nullptr) << c.name;
  }
}

TEST_F(FoodTemplatesTest, AHandfulOfBurgersDragsACrowdOfAHundredAcrossTheLevel) {
  GameObject* level = Make("level_controller");
  ASSERT_NE(level, nullptr);
  const std::vector<GameObject*> dudes = Crowd(100);
  StepSeconds(2.0);  // settle
  auto* core = GameCore::it.get().get();
  ASSERT_NE(core, nullptr);
  // The dudes are not registered by hand; they have joined the crowd by themselves by the time the
  // heap has settled.
  ASSERT_EQ(LiquidManager::it->fatDudes.size(), 100u);
  const float startMean = MeanX(dudes);
  // Each dude's start is kept because the mean alone could be raised by a few that were flung far
  // away.
  std::vector<float> startX;
  for (GameObject* dude : dudes) startX.push_back(dude->transform()->position().x);

  // As a player leads a crowd: each burger dropped onto it, ahead of its middle, one every
  // 1.5 s.
  for (int k = 0; k < 5; ++k) {
    // The mean is taken anew for each burger, so the target stays 4 ahead of the crowd as it
    // moves.
    ASSERT_NE(core->CreateAttractorByPos(Vector3{MeanX(dudes) + 4.0f, 2.0f, 0.0f}), nullptr);
    StepSeconds(1.5);
  }
  // Together with the wait in the loop, the last burger has had 6.5 seconds, enough for its fade
  // to end and the crowd to come to rest.
  StepSeconds(5.0);

  EXPECT_GT(MeanX(dudes) - startMean, 4.0f) << "the crowd as a whole moved on";
  int dragged = 0;
  float highest = -1e9f;
  for (std::size_t i = 0; i < dudes.size(); ++i) {
    // A dude counts as dragged once it is more than 2 to the right of its own start, and 60 of the
    // 100 must manage that.
    if (dudes[i]->transform()->position().x - startX[i] > 2.0f) ++dragged;
    highest = std::max(highest, dudes[i]->transform()->position().y);
  }
  EXPECT_GE(dragged, 60) << "most of the crowd, not a few flung dudes";
  EXPECT_LT(highest, 6.0f) << "pulled along the ground, not into the sky";
  // Each burger has faded out within its 3 seconds and gone.
  EXPECT_TRUE(core->GetComponentsInChildren<Attractor>(true).empty());
}

TEST_F(FoodTemplatesTest, AnAppleDroppedInTheMiddlePushesTheCrowdApartAndGoes) {
  GameObject* level = Make("level_controller");
  ASSERT_NE(level, nullptr);
  const std::vector<GameObject*> dudes = Crowd(100);
  StepSeconds(2.0);
  auto* core = GameCore::it.get().get();
  ASSERT_NE(core, nullptr);
  // The same centre is used before and after, so the sums measure how far dudes moved away from
  // the apple and not how the crowd's middle shifted.
  const float centre = MeanX(dudes);
  float spreadBefore = 0.0f;
  for (GameObject* dude : dudes) spreadBefore += std::abs(dude->transform()->position().x - centre);

  ASSERT_NE(core->CreateDistractorByPos(Vector3{centre, 2.5f, 0.0f}), nullptr);
  StepSeconds(1.5);
  float spreadAfter = 0.0f;
  for (GameObject* dude : dudes) spreadAfter += std::abs(dude->transform()->position().x - centre);
  // The summed distance must grow by more than 30 percent, which a heap that merely keeps settling
  // should not reach.
  EXPECT_GT(spreadAfter, spreadBefore * 1.3f);
  // This makes 3.5 seconds since the drop, by which time the apple must have removed itself.
  StepSeconds(2.0);
  EXPECT_TRUE(core->GetComponentsInChildren<Attractor>(true).empty());
}

}  // namespace
}  // namespace game
