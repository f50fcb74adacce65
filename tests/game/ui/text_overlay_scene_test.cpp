/*
 * Loads a scene from text and checks that the components described there run together. The scene
 * is registered with a function that reads the text, so LoadScene goes the whole way from written
 * fields to live objects. The hint is named by its id twice, as the banner's object and as the
 * hand's target, and the checks follow both references. Timing is counted in frames of 0.25 s from
 * the load.
 */
#include <string>

#include <gtest/gtest.h>

#include "TextOverlayTest.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Reflection.h"
#include "engine/scenefile/SceneFile.h"
#include "game/ui/EnableChildrenBasedOn.h"
#include "game/ui/HoverOverObjects.h"
#include "game/ui/MgrSpecialOverlay.h"

namespace game {
namespace {

class TextOverlaySceneTest : public test::TextOverlayTest {
 protected:
  void SetUp() override {
    TextOverlayTest::SetUp();
    // The text names components by type, so the types are registered before a scene is loaded.
    engine::RegisterCoreTypes();
    engine::ComponentTypes::Add(engine::ComponentTypeOf<MgrSpecialOverlay>());
    engine::ComponentTypes::Add(engine::ComponentTypeOf<HoverOverObjects>());
    engine::ComponentTypes::Add(engine::ComponentTypeOf<EnableChildrenBasedOn>());
  }
};

// A tutorial scene: a hint banner shown a second in, a hand pointing up at it, and decor that
// the scene's own name hides.
TEST_F(TextOverlaySceneTest, ASceneFileSetsUpOverlaysPointersAndSwitchedChildren) {
  engine::SceneManager::Register("tutorial", [] {
    engine::scenefile::SceneFile::ReadSceneText(R"(
objects:
  - name: Hint
    id: hint
    transform: {position: {x: 2, y: 0, z: 0}}
  - name: Overlays
    components:
      - type: MgrSpecialOverlay
        overlays:
          - {name: banner, sceneName: tutorial.yaml, go: "#hint", showStart: 1, showEnd: -1,
             canBeClickedAway: false, canBeClickedAwayCooldown: 2}
  - name: Hand
    components:
      - type: HoverOverObjects
        Speed: 2000
        NumberRepetitions: 1
        PointingDirection: Up
        DisableOnFinish: false
        ObjectsToHoverOver: ["#hint"]
  - name: Decor
    components:
      - type: EnableChildrenBasedOn
        disableInScenes: [tutorial]
    children:
      - name: Palm
)",
                                                "tutorial.yaml");
  });
  engine::SceneManager::LoadScene("tutorial");
  Step(1, 0.25);
  auto* overlays = engine::GameObject::Find("Overlays")->GetComponent<MgrSpecialOverlay>();
  ASSERT_EQ(overlays->overlays.size(), 1u);
  // A reference into the vector, used again after more frames; it holds as long as no overlay is
  // added.
  const SceneSpecialOverlay& banner = overlays->overlays[0];
  ASSERT_TRUE(banner.go);
  EXPECT_EQ(banner.go->name(), "Hint");
  EXPECT_FALSE(banner.canBeClickedAway);
  EXPECT_EQ(banner.canBeClickedAwayCooldown, 2.0f);
  EXPECT_FALSE(banner.go->activeSelf()) << "hidden until its start";
  auto* hand = engine::GameObject::Find("Hand")->GetComponent<HoverOverObjects>();
  EXPECT_EQ(hand->PointingDirection, Direction::Up);
  // Decor's list names this scene, and the black list applies although the text does not switch it
  // on.
  EXPECT_FALSE(
      engine::GameObject::Find("Decor")->transform()->GetChild(0)->gameObject()->activeSelf());

  // Brings the clock to 1.25 s, past the banner's start at 1.
  Step(4, 0.25);
  EXPECT_TRUE(banner.go->activeSelf());
  EXPECT_NEAR(hand->transform()->position().x, 2.0f, 1e-4f) << "the hand reached the banner";
}

}  // namespace
}  // namespace game
