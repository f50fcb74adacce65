#pragma once
// A headless world with a scripted 800x600 screen, a main camera per scene, and a small curtain:
// a TransitionManager over a hand-built figure (a body, a collider and a shape in a child).

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/TransitionManager.h"
#include "support/EngineTest.h"

namespace game::test {

class FlowTest : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scripted.SetScreenSize(800, 600);
    runtime().GetSystem<engine::InputSystem>().SetBackend(&scripted);
    curtainMaterial =
        engine::Asset<engine::Material>("Curtain", std::make_shared<engine::Material>());
    Step();
  }
  void TearDown() override {
    runtime().GetSystem<engine::InputSystem>().SetBackend(nullptr);
    EngineTest::TearDown();
  }

  // A scene with a main camera at x = `cameraX` and a root object named after the scene.
  static void RegisterScene(const std::string& name, float cameraX = 0.0f) {
    engine::SceneManager::Register(name, [name, cameraX] {
      engine::GameObject* camera = engine::GameObject::Create("Main Camera");
      camera->set_tag("MainCamera");
      camera->transform()->set_position({cameraX, 0.0f, -10.0f});
      camera->AddComponent<engine::Camera>();
      engine::GameObject::Create(name);
    });
  }

  // Loads the scene directly and runs its first frame.
  void Open(const std::string& name) {
    engine::SceneManager::LoadScene(name);
    Step();
  }

  static engine::Template FigureTemplate() {
    return engine::Template(engine::Templates::BuildInStore([] {
      engine::GameObject* figure = engine::GameObject::Create("Figure");
      figure->AddComponent<engine::Rigidbody2D>();
      figure->AddComponent<engine::CircleCollider2D>();
      engine::GameObject* look = engine::GameObject::Create("Look");
      look->transform()->SetParent(figure->transform());
      look->AddComponent<engine::MeshRenderer>();
      return figure;
    }));
  }

  // A manager woken with these settings, on a root object of its own.
  TransitionManager* MakeManager(int figures = 20, int mobileFigures = 5,
                                 float defaultTime = 1.0f) {
    engine::GameObject* go = engine::GameObject::Create("Transitions");
    go->SetActive(false);
    auto* manager = go->AddComponent<TransitionManager>();
    manager->NumberOfFatsoTransitors = figures;
    manager->MobileNumberOfFatsoTransitors = mobileFigures;
    manager->defaultTransitionTime = defaultTime;
    manager->FatsoTemplate = FigureTemplate();
    manager->FatsoMaterial = curtainMaterial;
    go->SetActive(true);
    return manager;
  }

  static int ActiveFigures(const TransitionManager& manager) {
    int active = 0;
    for (const auto& figure : manager.FatsoTransitors)
      if (figure && figure->activeSelf()) ++active;
    return active;
  }

  // Every object of the loaded and kept scenes, inactive ones included.
  static std::vector<engine::ObjectId> AllObjects() {
    std::vector<engine::ObjectId> ids;
    engine::ForEachGameObject(engine::FindInactive::Include, [&](engine::GameObject& go) {
      ids.push_back(go.instanceId());
      return true;
    });
    return ids;
  }

  engine::ScriptedInput scripted;
  engine::Asset<engine::Material> curtainMaterial;
};

}  // namespace game::test
