/*
 * Loads a small level from YAML and plays it, to show that path, rotations, toggles and
 * dependencies get from scene text into running PathAnimators. The fixture registers the component
 * types first, since the text refers to them by name, and Load then builds the scene through a
 * registered loader. The door has to finish before the lift moves, and the lift's progress turns
 * it and lights the lamp.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/CoreTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/tween/Tween.h"
#include "game/dynamics/PathAnimator.h"
#include "support/EngineTest.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

class PathAnimatorSceneTest : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterCoreTypes();
    engine::ComponentTypes::Add(engine::ComponentTypeOf<PathAnimator>());
  }
  void Load(const std::string& yaml) {
    // The loader keeps its own copy of the text, as it is stored in the scene registry.
    engine::SceneManager::Register(
        "paths", [yaml] { engine::scenefile::SceneFile::ReadSceneText(yaml, "paths.yaml"); });
    engine::SceneManager::LoadScene("paths");
  }
};

// A lift that waits for a door to open, turns halfway up and lights a lamp on its way.
TEST_F(PathAnimatorSceneTest, ALevelSetsUpAPathWithItsRecordsAndDependencies) {
  Load(R"(
objects:
  - name: Door
    id: door
    components:
      - type: PathAnimator
        Speed: 4
        Positions: [{x: 0, y: 0, z: 0}, {x: 0, y: 1, z: 0}]
  - name: Lamp
    id: lamp
  - name: Lift
    components:
      - type: PathAnimator
        Speed: 2
        Easing: QuadInOut
        IsRelativeTween: true
        DependentOnFinish: ["#door"]
        Positions: [{x: 0, y: 0, z: 0}, {x: 0, y: 2, z: 0}]
        Rotations:
          - {Duration: 0.125, RelativePositionOnPath: 0.5, EulerAngles: {x: 0, y: 0, z: 45}}
        ObjectToggleActive:
          - {InitialState: false, RelativePositionOnPath: 0.75, TargetObject: "#lamp"}
)");
  const double frame = 1.0 / 16.0;
  Step(1, frame);
  GameObject* lift = GameObject::Find("Lift");
  GameObject* lamp = GameObject::Find("Lamp");
  ASSERT_NE(lift, nullptr);
  ASSERT_NE(lamp, nullptr);
  auto* animator = lift->GetComponent<PathAnimator>();
  ASSERT_EQ(animator->DependentOnFinish.size(), 1u);
  EXPECT_EQ(animator->tween, nullptr) << "the door is still opening";
  EXPECT_EQ(animator->Easing, engine::EaseType::QuadInOut);

  // The door covers 1 unit at speed 4, so it ends within these 0.25 s, or four frames, and that
  // starts the lift.
  StepSeconds(0.25, frame);
  ASSERT_NE(animator->tween, nullptr);
  EXPECT_FALSE(lamp->activeSelf()) << "its initial state";
  // The lift needs 2 units / speed 2 = 1 s. The extra frame leaves room for its start, and the
  // turn of 0.125 s, begun halfway, is over by then too.
  StepSeconds(1.0 + frame, frame);
  EXPECT_TRUE(animator->IsFinished);
  EXPECT_TRUE(lamp->activeSelf());
  EXPECT_EQ(lift->transform()->position(), Vector3(0, 2, 0));
  EXPECT_NEAR(lift->transform()->localEulerAngles().z, 45.0f, 1e-3f);
}

}  // namespace
}  // namespace game
