#pragma once
// A headless world with a scripted screen and pointer, for the presentation components.

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "support/EngineTest.h"

namespace game::test {

class PresentationTest : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scripted.SetScreenSize(800, 600);
    runtime().GetSystem<engine::InputSystem>().SetBackend(&scripted);
    Step();
  }
  void TearDown() override {
    runtime().GetSystem<engine::InputSystem>().SetBackend(nullptr);
    EngineTest::TearDown();
  }

  static engine::Camera* MakeMainCamera(const char* name = "Main Camera") {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->set_tag("MainCamera");
    go->transform()->set_position({0.0f, 0.0f, -10.0f});
    return go->AddComponent<engine::Camera>();
  }

  engine::ScriptedInput scripted;
};

}  // namespace game::test
