// The menus and story scenes on every screen shape, run headless through the program: for each
// shape the picture is filled with the scene's backdrop to its edges, what the scene is about
// shows whole, and none of it lies under the interface drawn over it.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "ScreenLayout.h"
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

using Shape = test::ScreenShape;
using test::Describe;
using test::Find;
using test::Overlap;
using test::UiOnScreen;
using test::WorldObjectOnScreen;
constexpr const auto& kShapes = test::kScreenShapes;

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
  // What the player does just before the shapes are checked.
  std::function<void()> prepare = {};
};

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
    if (step == -1 && c.prepare) c.prepare();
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

TEST(ScreenFitTest, TheLevelChooserFitsEveryShape) {
  // A first run's campaign opens the chooser: its second entry is unlocked from the start.
  RunShapes({"00_mainMenu", 6, {}, {"UIMain/Campaign chooser/Panel"}, {}, [] {
               game::UIMainScript::it.get()->GoToCampaign();
             }});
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
