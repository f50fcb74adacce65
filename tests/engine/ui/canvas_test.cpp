/*
 * Checks how a canvas gets its size, scale and place from the screen or a camera, and how screen
 * points map back onto its elements. A test builds a canvas with the UITest helpers, lets layout
 * run through Step, UpdateUI or SetScreen, then compares world corners worked out by hand for the
 * scripted 800 x 600 screen. Elements are centred on their parent by default, so an element at
 * offset (0, 0) on an overlay canvas has its centre at pixel (400, 300). The last tests turn to
 * UISystem, the shared object that runs the event processor and lists the enabled canvases.
 */
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UITest.h"
#include "engine/core/Quaternion.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

// Notes the frame's Update, to see what ran before it.
class UpdateNote final : public Component {
  BM_COMPONENT(UpdateNote, Component)

 public:
  void Update() override { journal->push_back("Update"); }
  // Not owned, and null until the test sets it. Update writes through it without a check, so it
  // must be set before the first Step after the component is added.
  std::vector<std::string>* journal = nullptr;
};

// Nothing is exposed by name: the test reaches the journal through the pointer itself.
void UpdateNote::Reflect(TypeBuilder<UpdateNote>& /*t*/) {}

namespace {

using test::ExpectNear;

class CanvasTest : public test::UITest {
 protected:
  // Compares two opposite corners, index 0 (lower left) and index 2 (upper right). That pins down
  // a rectangle whose sides run along the axes, so it suits unturned elements only.
  static void ExpectCorners(const RectTransform& rt, const Vector3& lowerLeft,
                            const Vector3& upperRight, float eps = 1e-3f) {
    Vector3 corners[4];
    rt.GetWorldCorners(corners);
    ExpectNear(corners[0], lowerLeft, eps);
    ExpectNear(corners[2], upperRight, eps);
  }
};

// --- Screen modes ---

TEST_F(CanvasTest, AnOverlayCanvasCoversTheScreenInPixelsAndFollowsItsSize) {
  Canvas* canvas = MakeCanvas();
  // Both anchors go to the parent's top right corner while the pivot stays in the middle. The
  // centre is then 10 pixels in from (800, 600), at (790, 590), and a size of 20 gives corners
  // (780, 580) and (800, 600).
  RectTransform* topRight = MakeUI("top right", canvas, {20, 20}, {-10, -10});
  topRight->set_anchorMin({1, 1});
  topRight->set_anchorMax({1, 1});
  Step();
  ExpectCorners(canvas->rectTransform(), {0, 0, 0}, {800, 600, 0});
  ExpectCorners(*topRight, {780, 580, 0}, {800, 600, 0});

  // No Step follows, so the checks rely on SetScreen alone to bring the layout up to date. The
  // anchored offset stays at (-10, -10); only the anchor it is measured from moves.
  SetScreen(1024, 768);
  EXPECT_EQ(canvas->rectTransform().sizeDelta(), Vector2(1024, 768));
  ExpectCorners(*topRight, {1004, 748, 0}, {1024, 768, 0});
  EXPECT_EQ(topRight->anchoredPosition(), Vector2(-10, -10));
}

TEST_F(CanvasTest, TheScaleFactorMakesCanvasUnitsBiggerThanPixels) {
  Canvas* canvas = MakeCanvas();
  canvas->set_scaleFactor(2.0f);
  RectTransform* box = MakeUI("box", canvas, {100, 50});
  // With two pixels per unit the canvas needs 400 x 300 units to cover the screen. The 100 x 50
  // box becomes 200 x 100 pixels around (400, 300), hence x 300 to 500 and y 250 to 350.
  UpdateUI();
  EXPECT_EQ(canvas->rectTransform().sizeDelta(), Vector2(400, 300));
  EXPECT_EQ(canvas->transform()->localScale(), Vector3(2, 2, 2));
  ExpectCorners(canvas->rectTransform(), {0, 0, 0}, {800, 600, 0});
  ExpectCorners(*box, {300, 250, 0}, {500, 350, 0});
}

TEST_F(CanvasTest, ACameraCanvasFillsTheCamerasViewAtPlaneDistance) {
  Camera* camera = MakeCamera({3, 4, -10}, 5.0f);
  Canvas* canvas = MakeCanvas(RenderMode::ScreenSpaceCamera);
  canvas->set_worldCamera(camera);
  // The plane lies 50 in front of a camera at z -10, so z is 40. The orthographic size of 5 is
  // half the view's height, which puts the canvas between y -1 and 9 around the camera's y of 4.
  canvas->set_planeDistance(50);
  RectTransform* box = MakeUI("box", canvas, {60, 60});
  UpdateUI();
  // 600 pixels high show 10 world units; 800 wide show 40 / 3.
  const float halfWidth = 5.0f * 800.0f / 600.0f;
  ExpectCorners(canvas->rectTransform(), {3 - halfWidth, -1, 40}, {3 + halfWidth, 9, 40});
  EXPECT_EQ(canvas->rectTransform().sizeDelta(), Vector2(800, 600));
  ExpectCorners(*box, {3 - 0.5f, 4 - 0.5f, 40}, {3 + 0.5f, 4 + 0.5f, 40});
  // What the camera sees at a pixel is what the canvas has there.
  const Vector3 shown = camera->WorldToScreenPoint(Vector3(3 + 0.5f, 4 + 0.5f, 40));
  ExpectNear(Vector2(shown), {430, 330}, 1e-2f);

  // The canvas follows the camera on the next frame. The camera's z is unchanged, so the plane
  // stays at 40 and only x and y shift.
  camera->transform()->set_position({-2, 0, -10});
  Step();
  ExpectCorners(*box, {-2.5f, -0.5f, 40}, {-1.5f, 0.5f, 40});
}

// The mode is asked for but no camera is assigned, so the canvas covers the screen in pixels and
// reports no event camera.
TEST_F(CanvasTest, ACameraCanvasWithoutACameraBehavesAsOverlay) {
  Canvas* canvas = MakeCanvas(RenderMode::ScreenSpaceCamera);
  Step();
  ExpectCorners(canvas->rectTransform(), {0, 0, 0}, {800, 600, 0});
  EXPECT_EQ(canvas->eventCamera(), nullptr);
}

TEST_F(CanvasTest, RenderModesSwitchAtRunTime) {
  Camera* camera = MakeCamera({0, 0, -10}, 3.0f);
  Canvas* canvas = MakeCanvas();
  canvas->set_worldCamera(camera);
  RectTransform& root = canvas->rectTransform();
  Step();
  ExpectCorners(root, {0, 0, 0}, {800, 600, 0});
  EXPECT_EQ(canvas->eventCamera(), nullptr);

  canvas->set_renderMode(RenderMode::ScreenSpaceCamera);
  Step();
  // The plane distance is left at its default: z 90 from a camera at -10 means 100. Half the
  // view's height is 3, and 3 * 800 / 600 gives the half width of 4.
  ExpectCorners(root, {-4, -3, 90}, {4, 3, 90});
  EXPECT_EQ(canvas->eventCamera(), camera);

  // World space leaves the rectangle to the scene: what game code sets stays.
  canvas->set_renderMode(RenderMode::WorldSpace);
  // The values are set after the switch because the screen modes write size, position and scale
  // themselves. The scale has to go back to 1 too, since camera mode had fitted 800 units into 8
  // world units. Three frames then show that nothing overwrites them.
  root.set_sizeDelta({4, 2});
  root.transform()->set_position({10, 20, 0});
  root.transform()->set_localScale({1, 1, 1});
  Step(3);
  ExpectCorners(root, {8, 19, 0}, {12, 21, 0});
  EXPECT_EQ(canvas->eventCamera(), camera);
  // In world space a missing camera falls back to the main one, whereas overlay mode reports null
  // even with a camera assigned.
  canvas->set_worldCamera(nullptr);
  EXPECT_EQ(canvas->eventCamera(), Camera::main());

  canvas->set_renderMode(RenderMode::ScreenSpaceOverlay);
  Step();
  ExpectCorners(root, {0, 0, 0}, {800, 600, 0});
}

TEST_F(CanvasTest, ANestedCanvasIsPlacedByItsParentAndTakesTheRootsMode) {
  Canvas* root = MakeCanvas();
  RectTransform* panel = MakeUI("panel", root, {200, 100}, {50, 0});
  auto* nested = panel->gameObject()->AddComponent<Canvas>();
  // The nested canvas's own mode is ignored while it has an enabled canvas above it. The panel
  // keeps its ordinary place: centre (450, 300), size 200 x 100.
  nested->set_renderMode(RenderMode::WorldSpace);
  Step();
  EXPECT_TRUE(root->isRootCanvas());
  EXPECT_FALSE(nested->isRootCanvas());
  EXPECT_EQ(nested->rootCanvas(), root);
  EXPECT_EQ(nested->effectiveRenderMode(), RenderMode::ScreenSpaceOverlay);
  ExpectCorners(*panel, {350, 250, 0}, {550, 350, 0});

  // Root status is looked up afresh: with the parent canvas disabled, the nested one becomes its
  // own root at once, without a frame in between.
  root->set_enabled(false);
  EXPECT_TRUE(nested->isRootCanvas());
  EXPECT_EQ(nested->rootCanvas(), nested);
}

// --- CanvasScaler ---

TEST_F(CanvasTest, ScaleWithScreenSizeBlendsWidthAndHeightInLogSpace) {
  using Match = CanvasScaler::ScreenMatchMode;
  struct Case {
    Vector2 screen;
    Match mode;
    float match;
    float factor;
  };
  // The reference resolution is the default 800 x 600. For 1600 x 300 the ratios are 2 and 0.5;
  // halfway between their logarithms lies 1, where a plain average would give 1.25. Expand takes
  // the smaller ratio and Shrink the larger, whatever the match value.
  const Case cases[] = {
      {{1600, 1200}, Match::MatchWidthOrHeight, 0.0f, 2.0f},
      {{1600, 600}, Match::MatchWidthOrHeight, 0.0f, 2.0f},
      {{1600, 600}, Match::MatchWidthOrHeight, 1.0f, 1.0f},
      {{1600, 600}, Match::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
      {{1600, 300}, Match::MatchWidthOrHeight, 0.5f, 1.0f},
      {{1600, 300}, Match::Expand, 0.0f, 0.5f},
      {{1600, 300}, Match::Shrink, 0.0f, 2.0f},
  };
  auto* scaler = MakeCanvas()->gameObject()->AddComponent<CanvasScaler>();
  scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.screen.ToString() << " match " << c.match);
    scaler->set_screenMatchMode(c.mode);
    scaler->set_matchWidthOrHeight(c.match);
    // The size is passed in, so the screen itself need not change for the cases.
    EXPECT_NEAR(scaler->ScaleFactorFor(c.screen), c.factor, 1e-5f);
  }
}

TEST_F(CanvasTest, AScaledCanvasKeepsItsReferenceLayoutOnEveryScreen) {
  Canvas* canvas = MakeCanvas();
  auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
  scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->set_referenceResolution({800, 600});
  RectTransform* button = MakeUI("button", canvas, {160, 40}, {0, -100});
  struct Case {
    int width, height;
    float factor;
  };
  for (const Case& c : {Case{800, 600, 1.0f}, Case{1600, 1200, 2.0f}}) {
    SCOPED_TRACE(c.width);
    SetScreen(c.width, c.height);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.factor);
    EXPECT_EQ(canvas->rectTransform().sizeDelta(), Vector2(800, 600));
    // The button covers the same share of the screen on both.
    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    // In reference units the button's centre is at y 300 - 100 = 200, a third of 600, and its half
    // height of 20 is a thirtieth. Across, 400 - 80 and 400 + 80 are 0.4 and 0.6 of 800.
    ExpectCorners(*button, {w * 0.4f, h * (1.0f / 3.0f - 1.0f / 30.0f), 0},
                  {w * 0.6f, h * (1.0f / 3.0f + 1.0f / 30.0f), 0});
  }
}

// The scale mode is not set, so this also pins constant pixel size as the default. Disabling the
// scaler must undo its factor; otherwise the canvas would stay at 1.5.
TEST_F(CanvasTest, ConstantPixelSizeUsesItsOwnFactorAndDisablingGoesBackToOne) {
  Canvas* canvas = MakeCanvas();
  auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
  scaler->set_scaleFactor(1.5f);
  scaler->set_referencePixelsPerUnit(50);
  Step();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);
  EXPECT_FLOAT_EQ(canvas->referencePixelsPerUnit(), 50);
  ExpectNear(canvas->rectTransform().sizeDelta(), {800 / 1.5f, 600 / 1.5f});
  scaler->set_enabled(false);
  Step();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
  EXPECT_EQ(canvas->rectTransform().sizeDelta(), Vector2(800, 600));
}

TEST_F(CanvasTest, AScalerLeavesAWorldSpaceCanvasAlone) {
  Canvas* canvas = MakeCanvas(RenderMode::WorldSpace);
  auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
  scaler->set_scaleFactor(3.0f);
  canvas->rectTransform().set_sizeDelta({5, 5});
  Step();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
  EXPECT_EQ(canvas->rectTransform().sizeDelta(), Vector2(5, 5));
}

// --- Screen points ---

TEST_F(CanvasTest, ScreenPointsMapOntoRectanglesOfEveryMode) {
  Camera* camera = MakeCamera({0, 0, -10}, 3.0f);
  struct Case {
    RenderMode mode;
    bool turned;  // a world-space rectangle turned about z
  };
  for (const Case& c :
       {Case{RenderMode::ScreenSpaceOverlay, false}, Case{RenderMode::ScreenSpaceCamera, false},
        Case{RenderMode::WorldSpace, true}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Canvas* canvas = MakeCanvas(c.mode);
    canvas->set_worldCamera(camera);
    // The 100 unit offset makes a mistake in the canvas's placing or turning visible, which a
    // centred box could hide.
    RectTransform* box = MakeUI("box", canvas, {100, 100}, {100, 0});
    if (c.mode == RenderMode::WorldSpace) {
      // 100 units of the canvas show as 100 pixels: the camera's 600 pixels span 6 units.
      canvas->transform()->set_localScale({0.01f, 0.01f, 0.01f});
      if (c.turned) canvas->transform()->set_rotation(Quaternion::Euler(0, 0, 90));
    }
    UpdateUI();
    Camera* cam = canvas->eventCamera();
    EXPECT_EQ(cam == nullptr, c.mode == RenderMode::ScreenSpaceOverlay);
    // The box's centre is 100 pixels right of the screen's centre (above it when turned).
    const Vector2 centre = c.turned ? Vector2(400, 400) : Vector2(500, 300);
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(
        *box, centre + Vector2(20, 10), cam, local));
    // Turning the canvas 90 degrees counter-clockwise points its x axis up the screen. A screen
    // offset of (20, 10) is therefore 10 along the box's x and -20 along its y.
    ExpectNear(local, c.turned ? Vector2(10, -20) : Vector2(20, 10), 1e-2f);
    // The box reaches 50 pixels from its centre, so 49 is inside and 51 outside, turned or not.
    EXPECT_TRUE(
        RectTransformUtility::RectangleContainsScreenPoint(*box, centre + Vector2(49, 49), cam));
    EXPECT_FALSE(
        RectTransformUtility::RectangleContainsScreenPoint(*box, centre + Vector2(51, 0), cam));
    Vector3 world;
    // A round trip: the pixel goes to a world point on the box's plane and must come back to the
    // same pixel.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToWorldPointInRectangle(*box, centre, cam, world));
    ExpectNear(Vector2(RectTransformUtility::WorldToScreenPoint(cam, world)), centre, 1e-2f);
    DestroyImmediate(canvas->gameObject());
  }
}

// --- The system ---

TEST_F(CanvasTest, TheEventProcessorRunsEachFrameBeforeUpdate) {
  std::vector<std::string> journal;
  MakeCanvas();
  // The processor captures a local by reference, so it has to be replaced or removed before the
  // test returns. The line that throws does the first, the empty function the second.
  UISystem::Get().SetEventProcessor([&journal] { journal.push_back("events"); });
  GameObject::Create("noter")->AddComponent<UpdateNote>()->journal = &journal;
  Step(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"events", "Update", "events", "Update"}));

  // An exception from the processor ends up in the log as an error and does not leave Step.
  UISystem::Get().SetEventProcessor([] { throw std::runtime_error("broken handler"); });
  Step();
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "broken handler"));
  UISystem::Get().SetEventProcessor({});
  EXPECT_FALSE(UISystem::Get().hasEventProcessor());
}

TEST_F(CanvasTest, TheSystemKnowsTheEnabledCanvasesInEnableOrder) {
  Canvas* a = MakeCanvas(RenderMode::ScreenSpaceOverlay, "a");
  Canvas* b = MakeCanvas(RenderMode::WorldSpace, "b");
  EXPECT_EQ(UISystem::Get().canvases(), (std::vector<Canvas*>{a, b}));
  // The list changes at once on deactivating, activating and destroying, with no frame needed.
  a->gameObject()->SetActive(false);
  EXPECT_EQ(UISystem::Get().canvases(), (std::vector<Canvas*>{b}));
  a->gameObject()->SetActive(true);
  DestroyImmediate(b->gameObject());
  EXPECT_EQ(UISystem::Get().canvases(), (std::vector<Canvas*>{a}));
}

}  // namespace
}  // namespace engine
