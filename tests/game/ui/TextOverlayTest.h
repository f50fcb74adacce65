#pragma once
// A headless world for the text and overlay effects: a scripted pointer, scenes made in code
// with a main camera each, and objects kept across their loads.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "support/ScriptedScreenTest.h"

namespace game::test {

class TextOverlayTest : public engine::test::ScriptedScreenTest {
 protected:

  // A scene holding only its main camera, named "<scene> camera".
  static void RegisterScene(const std::string& name) {
    engine::SceneManager::Register(name, [name] {
      engine::GameObject* camera = engine::GameObject::Create(name + " camera");
      camera->set_tag("MainCamera");
      camera->transform()->set_position({0.0f, 0.0f, -10.0f});
      camera->AddComponent<engine::Camera>();
    });
  }

  // Loads the scene directly and runs its first frame.
  void Open(const std::string& name, double dt = 0.02) {
    engine::SceneManager::LoadScene(name);
    Step(1, dt);
  }

  // A root object kept across scene loads, as the services' objects are.
  static engine::GameObject* Kept(const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    engine::DontDestroyOnLoad(go);
    return go;
  }

  static engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform());
    return go;
  }
};

}  // namespace game::test
