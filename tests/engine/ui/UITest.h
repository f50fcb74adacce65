#pragma once
// Shared helpers of the UI tests: the drawing tests' headless world with the UI types, a few
// ready-made canvases and UI elements, and comparisons within a tolerance.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderTest.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITypes.h"

namespace engine {
namespace test {

inline void ExpectNear(const Vector2& actual, const Vector2& expected, float eps = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, eps) << "x of " << actual.ToString();
  EXPECT_NEAR(actual.y, expected.y, eps) << "y of " << actual.ToString();
}
inline void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, eps) << "x of " << actual.ToString();
  EXPECT_NEAR(actual.y, expected.y, eps) << "y of " << actual.ToString();
  EXPECT_NEAR(actual.z, expected.z, eps) << "z of " << actual.ToString();
}
inline void ExpectNear(const Rect& actual, const Rect& expected, float eps = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, eps) << "x of the rect";
  EXPECT_NEAR(actual.y, expected.y, eps) << "y of the rect";
  EXPECT_NEAR(actual.width, expected.width, eps) << "width of the rect";
  EXPECT_NEAR(actual.height, expected.height, eps) << "height of the rect";
}

// Where a rectangle's corners are in its parent's local space: the box that layout places.
inline Rect RectInParent(const RectTransform& rt) {
  const Rect r = rt.rect();
  const Vector2 at = rt.transform()->localPosition();
  return Rect(at + r.position(), r.size());
}

// The drawing tests' world (RenderTest: types, assets, content, a scripted 800 x 600 screen
// in input_, SetScreen, MakeCamera, MakeSprite) with the UI types, one frame in, so that Screen
// reports the scripted size.
class UITest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    RegisterUITypes();
    Step();
  }

  // The UI pass now (canvas sizes, layout, placing), without a frame.
  static void UpdateUI() { Canvas::ForceUpdateCanvases(); }

  static Canvas* MakeCanvas(RenderMode mode = RenderMode::ScreenSpaceOverlay,
                            const std::string& name = "Canvas") {
    GameObject* go = GameObject::Create(name);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->set_renderMode(mode);
    return canvas;
  }

  // A UI element of `size` under `parent`, anchored and pivoted at its centre (the defaults),
  // at `position` from the parent's centre.
  static RectTransform* MakeUI(const std::string& name, RectTransform* parent,
                               Vector2 size = {100.0f, 100.0f}, Vector2 position = {0.0f, 0.0f}) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    RectTransform& rt = RectTransform::Of(*go);
    rt.set_sizeDelta(size);
    rt.set_anchoredPosition(position);
    return &rt;
  }
  static RectTransform* MakeUI(const std::string& name, Canvas* parent,
                               Vector2 size = {100.0f, 100.0f}, Vector2 position = {0.0f, 0.0f}) {
    return MakeUI(name, parent ? &parent->rectTransform() : nullptr, size, position);
  }
};

}  // namespace test
}  // namespace engine
