/*
 * Sets up a world in which drawing code can be tested without a window, and tears it down in
 * reverse. Setup registers types, assets and content, then connects a scripted input source that
 * also supplies the screen size. The static makers add configured objects to that world, and tests
 * then change them or step frames.
 */
#pragma once
// Shared helpers of the drawing tests: a headless world with the drawing module's types and
// assets, the project's content registered, a scripted screen of a known size, and a few
// ready-made objects.

#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scenefile/Content.h"
#include "support/EngineTest.h"

namespace engine {

// GoogleTest finds these printers through the argument's namespace, so they must stay in engine
// rather than move into test.
[[maybe_unused]] inline void PrintTo(const Vector3& v, std::ostream* os) {
  *os << v.ToString();
}
[[maybe_unused]] inline void PrintTo(const Vector2& v, std::ostream* os) {
  *os << v.ToString();
}
[[maybe_unused]] inline void PrintTo(const Color& c, std::ostream* os) {
  *os << c.ToString();
}
[[maybe_unused]] inline void PrintTo(const Color32& c, std::ostream* os) {
  *os << fmt::format("Color32({}, {}, {}, {})", c.r, c.g, c.b, c.a);
}

namespace test {

class RenderTest : public EngineTest {
 protected:
  // The screen size is read here, so a derived fixture that wants another one must assign the two
  // fields before calling this.
  void SetUp() override {
    EngineTest::SetUp();
    RegisterRenderTypes();
    RegisterRenderAssets();
    scenefile::Content::Register(BM_CONTENT_DIR);
    input_.SetScreenSize(screenWidth_, screenHeight_);
    runtime().GetSystem<InputSystem>().SetBackend(&input_);
  }
  void TearDown() override {
    // The input system was given the address of a fixture member, so it is detached while that
    // member still exists and before the engine goes down.
    runtime().GetSystem<InputSystem>().SetBackend(nullptr);
    EngineTest::TearDown();
  }

  // Steps one frame, so that Screen reports the new size.
  void SetScreen(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
    input_.SetScreenSize(width, height);
    Step();
  }

  static RenderSystem& render() { return RenderSystem::Get(); }

  // The tag is set whatever name is passed, so an extra camera made here carries the main camera's
  // tag as well.
  static Camera* MakeCamera(const Vector3& position = {0.0f, 0.0f, -10.0f}, float size = 5.0f,
                            const std::string& name = "Main Camera") {
    GameObject* go = GameObject::Create(name);
    go->set_tag("MainCamera");
    go->transform()->set_position(position);
    auto* camera = go->AddComponent<Camera>();
    camera->set_orthographicSize(size);
    return camera;
  }

  // A plain white sprite of `pixels` square at 100 pixels per unit, shared under `name`.
  static Asset<Sprite> WhiteSprite(int pixels = 100, const std::string& name = "test white",
                                   Vector2 pivot = {0.5f, 0.5f}) {
    // The side in world units is pixels / 100: the default 100 gives a 1 by 1 square, 50 would
    // give 0.5. Each call creates a new texture and sprite, even under a name used before.
    auto sprite = Sprite::Create(Texture2D::Create(pixels, pixels), {}, pivot, 100.0f);
    return Asset<Sprite>(name, sprite);
  }

  static SpriteRenderer* MakeSprite(const Vector3& position, const Color& color = Color::white,
                                    int pixels = 100, const std::string& name = "sprite") {
    GameObject* go = GameObject::Create(name);
    go->transform()->set_position(position);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->set_sprite(WhiteSprite(pixels));
    r->set_color(color);
    return r;
  }

  // A circle on the liquid layer (8, "MetaBalls"; 9 with `touched`).
  static MeshRenderer* MakeBlob(const Vector3& position, float radius = 0.25f, bool touched = false,
                                const std::string& name = "dude") {
    GameObject* go = GameObject::Create(name);
    // The same flag picks layer and material, so the two stay in step: 9 goes with LiquidTouched,
    // 8 with Liquid.
    go->set_layer(touched ? 9 : 8);
    go->transform()->set_position(position);
    auto* r = go->AddComponent<MeshRenderer>();
    r->set_radius(radius);
    std::string error;
    r->set_sharedMaterial(Asset<Material>::Load(touched ? "LiquidTouched" : "Liquid", error));
    return r;
  }

  // Lent to the input system by address from SetUp to TearDown.
  ScriptedInput input_;
  int screenWidth_ = 800;
  int screenHeight_ = 600;
};

}  // namespace test
}  // namespace engine
