#pragma once
// A headless world with a scripted screen and pointer, for the presentation components.

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "support/ScriptedScreenTest.h"

namespace game::test {

class PresentationTest : public engine::test::ScriptedScreenTest {
 protected:

  static engine::Camera* MakeMainCamera(const char* name = "Main Camera") {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->set_tag("MainCamera");
    go->transform()->set_position({0.0f, 0.0f, -10.0f});
    return go->AddComponent<engine::Camera>();
  }
};

}  // namespace game::test
