#pragma once
// A headless 800x600 world for the cursors of both pairs: a main camera at the origin showing
// 10 units of height, scripted pads and mouse, a cursor template with a sprite and a trail, and
// Vantor devices reported through a linker client that never connects (its lines are fed in).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "fake_linker/FakeLinker.h"
#include "game/core/GameCore.h"
#include "game/input/CustomCursor.h"
#include "game/input/MgrMultiCursor.h"
#include "game/vantor/ControlInput.h"
#include "game/vantor/CustomCursor.h"
#include "game/vantor/MgrMultiCursor.h"
#include "game/vantor/VantorPlugin.h"
#include "support/EngineTest.h"

namespace game::test {

// The platform layer's pair and the game's, for tests of what both do alike.
struct PlatformPair {
  using Cursor = vantor::CustomCursor;
  using Manager = vantor::MgrMultiCursor;
  static constexpr bool kGame = false;
};
struct GamePair {
  using Cursor = CustomCursor;
  using Manager = MgrMultiCursor;
  static constexpr bool kGame = true;
};

class CursorWorld : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scripted.SetScreenSize(800, 600);
    scripted.SetDeviceType(engine::DeviceType::Desktop);
    runtime().GetSystem<engine::InputSystem>().SetBackend(&scripted);
    engine::GameObject* camera = engine::GameObject::Create("Main Camera");
    camera->set_tag("MainCamera");
    camera->transform()->set_position({0.0f, 0.0f, -10.0f});
    this->camera = camera->AddComponent<engine::Camera>();
    this->camera->set_orthographicSize(5.0f);
    GameCore::camMain = this->camera;

    engine::GameObject* go = engine::GameObject::Create("VantorPlugin");
    linkerClient = go->AddComponent<vantor::VantorPlugin>();
    linkerClient->connectToLinker = false;
    linkerClient->enableLog = true;
    linkerClient->debugShowData = false;
    for (const std::string& name : fakelinker::DefaultInputNames()) {
      auto* input = go->AddComponent<vantor::ControlInput>();
      input->controlName = name;
      input->isMultiInput = true;
    }
    Step();
  }
  void TearDown() override {
    runtime().GetSystem<engine::InputSystem>().SetBackend(nullptr);
    EngineTest::TearDown();
  }

  // What the linker would report for these devices; their inputs exist from the next frame on.
  void Report(const std::vector<fakelinker::Device>& devices) {
    linkerClient->UpdateValues({fakelinker::ValuesLine(devices)});
  }

  // A cursor: a root with the cursor, a child sprite and a child trail.
  template <class Cursor>
  static engine::Template CursorTemplate(bool useVantor = true) {
    return engine::Template(engine::Templates::BuildInStore([useVantor] {
      engine::GameObject* root = engine::GameObject::Create("Cursor");
      auto* cursor = root->AddComponent<Cursor>();
      cursor->useVantor = useVantor;
      engine::GameObject* picture = engine::GameObject::Create("Picture");
      picture->transform()->SetParent(root->transform());
      cursor->cursorSprite = picture->AddComponent<engine::SpriteRenderer>();
      engine::GameObject* trail = engine::GameObject::Create("Trail");
      trail->transform()->SetParent(root->transform());
      cursor->cursorTrail = trail->AddComponent<engine::TrailRenderer>();
      return root;
    }));
  }

  // A started cursor of its own (not made by a manager) at the origin.
  template <class Cursor>
  Cursor* LoneCursor(bool useVantor = true) {
    engine::GameObject* go = engine::Instantiate(CursorTemplate<Cursor>(useVantor));
    auto* cursor = go->GetComponent<Cursor>();
    Step();
    return cursor;
  }

  template <class Manager, class Cursor>
  Manager* MakeManager() {
    auto* manager = engine::GameObject::Create("Cursors")->AddComponent<Manager>();
    manager->cursorTemplate = CursorTemplate<Cursor>();
    return manager;
  }

  static engine::Vector3 At(const engine::Component* c) { return c->transform()->position(); }

  engine::ScriptedInput scripted;
  engine::Camera* camera = nullptr;
  vantor::VantorPlugin* linkerClient = nullptr;
};

}  // namespace game::test
