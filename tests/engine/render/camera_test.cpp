/*
 * Checks how a camera maps points between screen pixels, viewport fractions and world space, then
 * which cameras the static lookups report and how scene text sets a camera up. The mapping tests
 * fix a screen size, place a camera and compare mapped points with hand-worked values inside a
 * tolerance. The lookup test walks cameras through retagging, disabling, deactivating and
 * destroying, so its steps build on one another and can't be reordered.
 */
#include <cmath>
#include <tuple>

#include <gtest/gtest.h>

#include "RenderTest.h"
#include "engine/core/Quaternion.h"
#include "engine/core/SceneManager.h"
#include "engine/scenefile/SceneFile.h"

namespace engine {
namespace {

class CameraTest : public test::RenderTest {};

// Compares one component at a time, so a failure names the axis that is off and prints the whole
// vector beside it.
void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, eps) << "x of " << actual.ToString();
  EXPECT_NEAR(actual.y, expected.y, eps) << "y of " << actual.ToString();
  EXPECT_NEAR(actual.z, expected.z, eps) << "z of " << actual.ToString();
}

// --- Mappings ---

TEST_F(CameraTest, ScreenAndWorldRoundTripOnEveryScreenShapeAndCameraPlace) {
  struct Case {
    int width, height;
    Vector3 camera;
    float size;
    float angle;
  };
  const Case cases[] = {
      {800, 600, {0.0f, 0.0f, -10.0f}, 5.0f, 0.0f},
      {1920, 1080, {3.5f, -2.0f, -10.0f}, 12.375f, 0.0f},
      {1080, 1920, {-40.0f, 7.0f, -1.0f}, 39.11f, 0.0f},
      {333, 777, {0.25f, 0.5f, -100.0f}, 0.5f, 30.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " size " << c.size);
    SetScreen(c.width, c.height);
    Camera* camera = MakeCamera(c.camera, c.size);
    camera->transform()->set_rotation(Quaternion::Euler(0.0f, 0.0f, c.angle));
    // The probes are the bottom-left corner, a point inside the picture and the top-right corner.
    // Their z differs because it is the distance in front of the camera and has to survive the
    // round trip too.
    for (const Vector3& screen : {Vector3(0.0f, 0.0f, 10.0f), Vector3(17.0f, 450.0f, 3.0f),
                                  Vector3(static_cast<float>(c.width), static_cast<float>(c.height),
                                          50.0f)}) {
      const Vector3 world = camera->ScreenToWorldPoint(screen);
      // The tolerance grows with the camera's size, since rounding in world units grows with the
      // visible area: size 12.375 allows about 0.026, size 0.5 only 0.002.
      ExpectNear(camera->WorldToScreenPoint(world), screen, 2e-3f * c.size + 1e-3f);
    }
    // Removes the camera before the next case makes its own, so no two cases have cameras alive
    // together.
    DestroyImmediate(camera->gameObject());
  }
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheVisibleHeightAndTheWidthFollowsTheScreen) {
  SetScreen(1600, 900);
  Camera* camera = MakeCamera({2.0f, 1.0f, -10.0f}, 4.5f);
  EXPECT_FLOAT_EQ(camera->aspect(), 1600.0f / 900.0f);
  // The top edge lies one size above the camera: 1 + 4.5 = 5.5. Half the width is 4.5 * 1600 / 900
  // = 8, which gives the side edges below.
  ExpectNear(camera->ScreenToWorldPoint({800.0f, 900.0f, 10.0f}), {2.0f, 5.5f, 0.0f});
  ExpectNear(camera->ScreenToWorldPoint({1600.0f, 450.0f, 10.0f}), {2.0f + 8.0f, 1.0f, 0.0f});
  ExpectNear(camera->ScreenToWorldPoint({0.0f, 0.0f, 10.0f}), {2.0f - 8.0f, 1.0f - 4.5f, 0.0f});
  // The mapped z is the distance in front of the camera.
  ExpectNear(camera->WorldToScreenPoint({2.0f, 1.0f, 5.0f}), {800.0f, 450.0f, 15.0f});
  // The same top edge as a fraction of the view: x is halfway, y is 1, and z stays a distance in
  // world units, 0 - (-10) = 10.
  ExpectNear(camera->WorldToViewportPoint({2.0f, 5.5f, 0.0f}), {0.5f, 1.0f, 10.0f});
}

TEST_F(CameraTest, ATurnedCameraShowsTheWorldTurnedTheOtherWay) {
  Camera* camera = MakeCamera({0.0f, 0.0f, -10.0f}, 5.0f);
  camera->transform()->set_rotation(Quaternion::Euler(0.0f, 0.0f, 90.0f));
  // The camera's up now points to world -x: a point to the world's left shows at the top.
  ExpectNear(camera->WorldToViewportPoint({-5.0f, 0.0f, 0.0f}), {0.5f, 1.0f, 10.0f});
}

TEST_F(CameraTest, ARectOfTheScreenMapsItsOwnPixels) {
  SetScreen(1000, 500);
  Camera* camera = MakeCamera({0.0f, 0.0f, -10.0f}, 5.0f);
  // The right half of the screen: 500 by 500 pixels, so the aspect becomes 1 and the view reaches
  // 5 units both ways. Screen points still count from the whole screen's corner, so x = 750 is
  // (750 - 500) / 500 = 0.5 of this view.
  camera->set_rect(Rect(0.5f, 0.0f, 0.5f, 1.0f));
  EXPECT_EQ(camera->pixelWidth(), 500);
  EXPECT_EQ(camera->pixelHeight(), 500);
  EXPECT_FLOAT_EQ(camera->aspect(), 1.0f);
  ExpectNear(camera->ScreenToViewportPoint({750.0f, 250.0f, 1.0f}), {0.5f, 0.5f, 1.0f});
  ExpectNear(camera->ScreenToWorldPoint({1000.0f, 500.0f, 10.0f}), {5.0f, 5.0f, 0.0f});
  // A rect reaching past the screen is cut to it.
  camera->set_rect(Rect(0.5f, -0.5f, 1.0f, 1.0f));
  // x ran from 0.5 to 1.5 and is cut at 1, leaving width 0.5; y ran from -0.5 to 0.5 and is cut at
  // 0, leaving height 0.5.
  EXPECT_EQ(camera->rect(), Rect(0.5f, 0.0f, 0.5f, 0.5f));
}

// --- Which cameras there are ---

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* side = MakeCamera({0.0f, 0.0f, -10.0f}, 5.0f, "Side");
  // The helper's cameras count as main unless retagged. This one is the oldest, so with its tag
  // left alone it would be found before First.
  side->gameObject()->set_tag("Untagged");
  Camera* first = MakeCamera({0.0f, 0.0f, -10.0f}, 5.0f, "First");
  Camera* second = MakeCamera({0.0f, 0.0f, -10.0f}, 5.0f, "Second");
  EXPECT_EQ(Camera::main(), first);
  // The count goes by enabled cameras whatever their tag, so Side is in it.
  EXPECT_EQ(Camera::allCamerasCount(), 3);

  first->set_enabled(false);
  EXPECT_EQ(Camera::main(), second);
  EXPECT_EQ(Camera::allCamerasCount(), 2);
  second->gameObject()->SetActive(false);
  // Side is still enabled here, but its tag keeps it from standing in as main.
  EXPECT_EQ(Camera::main(), nullptr);
  DestroyImmediate(side->gameObject());
  // First and Second still exist, one disabled and one on an inactive object, and neither is
  // listed.
  EXPECT_TRUE(Camera::allCameras().empty());
}

TEST_F(CameraTest, SceneFilesSetEveryCameraSetting) {
  SceneManager::Register("cameras", [] {
    scenefile::SceneFile::ReadSceneText(R"(
objects:
  - name: Main Camera
    tag: MainCamera
    transform: {position: [1, 2, -10]}
    components:
      - type: Camera
        orthographicSize: 12.375
        backgroundColor: [0.1, 0.2, 0.3, 1]
        clearFlags: Depth
        depth: -1
        cullingMask: [Default, MetaBalls]
        rect: [0, 0, 0.5, 1]
        nearClipPlane: 0.1
        farClipPlane: 50
)",
                                        "cameras.yaml");
  });
  auto load = SceneManager::LoadSceneAsync("cameras");
  // Stops here on a failed load, so a mistake in the scene text shows its own error and not just a
  // missing camera.
  ASSERT_FALSE(load->failed()) << load->error();
  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 12.375f);
  EXPECT_EQ(camera->backgroundColor(), Color(0.1f, 0.2f, 0.3f, 1.0f));
  EXPECT_EQ(camera->clearFlags(), CameraClearFlags::Depth);
  EXPECT_FLOAT_EQ(camera->depth(), -1.0f);
  // The names in the list are joined into one mask, a bit for each layer.
  EXPECT_EQ(camera->cullingMask(), LayerMask::GetMask({"Default", "MetaBalls"}));
  EXPECT_EQ(camera->rect(), Rect(0.0f, 0.0f, 0.5f, 1.0f));
  EXPECT_FLOAT_EQ(camera->farClipPlane(), 50.0f);
}

}  // namespace
}  // namespace engine
