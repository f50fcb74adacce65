// The menus and story scenes on every screen shape, run headless through the program: for each
// shape the picture is filled with the scene's backdrop to its edges, what the scene is about
// shows whole, and none of it lies under the interface drawn over it.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "game/ui/UIMainScript.h"
#include "support/EngineTest.h"

namespace app {
namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

struct Shape {
  const char* name;
  int width, height;
};
constexpr Shape kShapes[] = {
    {"4:3", 800, 600},    {"16:10", 1280, 800},   {"16:9", 1280, 720},
    {"21:9", 2560, 1080}, {"portrait", 500, 700}, {"tall portrait", 1080, 1920},
    {"3:1", 1200, 400},
};

// What must show of a scene: objects drawn in the world (their renderers), interface elements
// (their rectangles, or the lines of a text), and what is drawn over the world and must cover
// none of them.
struct SceneCase {
  const char* scene;
  // When the scene has composed itself: its storyteller risen, its speech bubble up.
  int settleFrames;
  std::vector<const char*> world;
  std::vector<const char*> ui;
  std::vector<const char*> overlays;
};

// An object by its path; "UIMain/..." is below the scene's main UI, whatever its object is named
// (the level controller makes it from a template in scenes without one).
GameObject* Find(const std::string& path) {
  const std::string ui = "UIMain/";
  if (path.starts_with(ui)) {
    game::UIMainScript* main = game::UIMainScript::it.get().get();
    if (!main) return nullptr;
    engine::Transform* t = main->transform()->Find(path.substr(ui.size()));
    return t ? t->gameObject() : nullptr;
  }
  return GameObject::Find(path, engine::FindInactive::Include);
}

Rect Union(const Rect& a, const Rect& b) {
  if (a.width <= 0.0f && a.height <= 0.0f) return b;
  return Rect::MinMaxRect(std::min(a.xMin(), b.xMin()), std::min(a.yMin(), b.yMin()),
                          std::max(a.xMax(), b.xMax()), std::max(a.yMax(), b.yMax()));
}

// The screen pixels a world box covers.
Rect OnScreen(const engine::Camera& camera, const Vector3& lo, const Vector3& hi) {
  const Vector3 a = camera.WorldToScreenPoint(lo);
  const Vector3 b = camera.WorldToScreenPoint(hi);
  return Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                          std::max(a.y, b.y));
}

// The pixels of every renderer at or below the object; of its rectangle for a canvas in the
// world.
Rect WorldObjectOnScreen(const engine::Camera& camera, GameObject& go) {
  Rect box;
  if (go.GetComponent<engine::Canvas>()) {
    Vector3 corners[4];
    go.GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    return OnScreen(camera, corners[0], corners[2]);
  }
  for (engine::Renderer* r : go.GetComponentsInChildren<engine::Renderer>(true)) {
    const engine::Bounds b = r->bounds();
    box = Union(box, OnScreen(camera, b.min(), b.max()));
  }
  return box;
}

// The pixels of an interface element: a text's lines, else its rectangle.
Rect UiOnScreen(GameObject& go) {
  engine::RectTransform* rt = go.GetComponent<engine::RectTransform>();
  if (!rt) return {};
  Vector3 corners[4];
  rt->GetWorldCorners(corners);
  if (const auto* text = go.GetComponent<engine::Text>()) {
    const Rect block = text->layout().bounds;
    const engine::Matrix4x4& m = go.transform()->localToWorldMatrix();
    corners[0] = m.MultiplyPoint3x4({block.xMin(), block.yMin(), 0.0f});
    corners[2] = m.MultiplyPoint3x4({block.xMax(), block.yMax(), 0.0f});
  }
  const engine::Canvas* canvas = go.GetComponentInParent<engine::Canvas>(true);
  const engine::Camera* camera = canvas ? canvas->eventCamera() : nullptr;
  const Vector2 a = engine::RectTransformUtility::WorldToScreenPoint(camera, corners[0]);
  const Vector2 b = engine::RectTransformUtility::WorldToScreenPoint(camera, corners[2]);
  return Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                          std::max(a.y, b.y));
}

bool Overlap(const Rect& a, const Rect& b) {
  // A pixel of touching is not covering.
  return a.xMin() < b.xMax() - 1.0f && b.xMin() < a.xMax() - 1.0f && a.yMin() < b.yMax() - 1.0f &&
         b.yMin() < a.yMax() - 1.0f;
}

std::string Describe(const Rect& r) {
  return "(" + std::to_string(static_cast<int>(r.xMin())) + ", " +
         std::to_string(static_cast<int>(r.yMin())) + ") to (" +
         std::to_string(static_cast<int>(r.xMax())) + ", " +
         std::to_string(static_cast<int>(r.yMax())) + ")";
}

void CheckShape(const SceneCase& c, const Shape& shape) {
  SCOPED_TRACE(std::string(c.scene) + " at " + shape.name + " (" + std::to_string(shape.width) +
               "x" + std::to_string(shape.height) + ")");
  engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  const Rect screen(0.0f, 0.0f, static_cast<float>(shape.width), static_cast<float>(shape.height));

  // The backdrop (the background layer and the ground) reaches every edge: no point of the
  // picture shows the bare background colour.
  std::vector<engine::Renderer*> backdrop;
  for (engine::Renderer* r : engine::FindObjectsOfType<engine::Renderer>()) {
    const std::string material = r->sharedMaterial() ? r->sharedMaterial()->name() : "";
    if (r->isActiveAndEnabled() &&
        (r->sortingLayerName() == "Background" || material == "Soil" || material == "Grass"))
      backdrop.push_back(r);
  }
  int bare = 0;
  std::string firstBare;
  for (int i = 0; i <= 16; ++i)
    for (int j = 0; j <= 16; ++j) {
      const Vector3 p =
          camera->ScreenToWorldPoint({(0.002f + 0.996f * i / 16.0f) * shape.width,
                                      (0.002f + 0.996f * j / 16.0f) * shape.height, 10.0f});
      const bool covered = std::any_of(backdrop.begin(), backdrop.end(), [&](engine::Renderer* r) {
        const engine::Bounds b = r->bounds();
        return p.x >= b.min().x && p.x <= b.max().x && p.y >= b.min().y && p.y <= b.max().y;
      });
      if (!covered && bare++ == 0)
        firstBare = "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
    }
  EXPECT_EQ(bare, 0) << "points of the picture without backdrop, the first at " << firstBare;

  std::vector<std::pair<std::string, Rect>> overlays;
  for (const char* path : c.overlays) {
    GameObject* go = Find(path);
    ASSERT_NE(go, nullptr) << path;
    if (go->activeInHierarchy()) overlays.emplace_back(path, UiOnScreen(*go));
  }
  auto check = [&](const std::string& what, const Rect& r) {
    EXPECT_GT(r.width, 0.0f) << what << " draws nothing";
    EXPECT_TRUE(r.xMin() >= -1.0f && r.yMin() >= -1.0f && r.xMax() <= screen.xMax() + 1.0f &&
                r.yMax() <= screen.yMax() + 1.0f)
        << what << " at " << Describe(r) << " is not wholly on the screen";
    for (const auto& [name, over] : overlays)
      EXPECT_TRUE(name == what || !Overlap(r, over))
          << what << " at " << Describe(r) << " lies under " << name << " at " << Describe(over);
  };
  for (const char* path : c.world) {
    GameObject* go = Find(path);
    ASSERT_NE(go, nullptr) << path;
    check(path, WorldObjectOnScreen(*camera, *go));
  }
  for (const char* path : c.ui) {
    GameObject* go = Find(path);
    ASSERT_NE(go, nullptr) << path;
    check(path, UiOnScreen(*go));
  }
}

// Runs the scene headless, holds each shape for a few frames and checks it.
void RunShapes(const SceneCase& c) {
  const int kSettle = c.settleFrames;
  constexpr int kPerShape = 3;
  const int shapes = static_cast<int>(std::size(kShapes));
  test::ProgramRun run;
  run.persistentDir = engine::test::FreshTestFolder(std::string("bm_fit_") + c.scene) / "save";
  run.args = {"--headless",
              "--scene",
              c.scene,
              "--seed",
              "1",
              "--frames",
              std::to_string(kSettle + shapes * kPerShape + 1)};
  engine::ScriptedInput scripted;
  int checked = 0;
  run.beforeFrame = [&](std::int64_t frame) {
    if (frame == 0) {
      engine::Runtime::current().GetSystem<engine::InputSystem>().SetBackend(&scripted);
      scripted.SetDeviceType(engine::DeviceType::Desktop);
    }
    const std::int64_t step = frame - kSettle;
    if (step < 0) {
      scripted.SetScreenSize(1280, 720);
      return;
    }
    const std::int64_t index = step / kPerShape;
    if (step % kPerShape == 0 && index > 0) {
      CheckShape(c, kShapes[index - 1]);
      ++checked;
    }
    if (index < shapes) scripted.SetScreenSize(kShapes[index].width, kShapes[index].height);
  };
  run.afterLastFrame = [&] {
    engine::Runtime::current().GetSystem<engine::InputSystem>().SetBackend(nullptr);
  };
  ASSERT_EQ(run(), 0) << run.error;
  EXPECT_EQ(checked, shapes);
}

TEST(ScreenFitTest, TheMainMenuShowsItsSignsAndTitleClearOfItsMenuOnEveryShape) {
  RunShapes({"00_mainMenu",
             6,
             {"Campaign", "Battle Royal", "BeachFatBalls", "Title/Text", "Title/Hint"},
             {"UIMain/StartMenu", "UIMain/Mute", "UIMain/Version"},
             {"UIMain/StartMenu", "UIMain/Mute", "UIMain/Version", "UIMain/FPS"}});
}

TEST(ScreenFitTest, TheIntroShowsItsStoryOnEveryShape) {
  RunShapes({"Episode1_IntroAnimationSequence",
             290,
             {"Narrator", "Mine", "Ship", "Speech bubble"},
             {"UI/Skip intro"},
             {"UI/Skip intro"}});
}

TEST(ScreenFitTest, TheOutroShowsItsStoryOnEveryShape) {
  RunShapes({"Episode1_OutroAnimationSequence",
             150,
             {"Narrator", "Mine", "Crowd", "Speech bubble"},
             {"UI/Skip"},
             {"UI/Skip"}});
}

TEST(ScreenFitTest, TheEndScreenShowsItsPartyAndItsThanksOnEveryShape) {
  RunShapes({"endScreen",
             6,
             {"Crowd"},
             {"Titles/Title", "Titles/Subtitle", "Titles/Hint", "UIMain/Mute"},
             {"UIMain/Mute", "UIMain/Reset holder", "UIMain/BackToMenuPanel"}});
}

}  // namespace
}  // namespace app
