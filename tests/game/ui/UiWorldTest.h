#pragma once
// A headless world for the in-world buttons and messages: sound groups made in code, the UI
// types, a fresh persistent folder for the value store, and frames of a quarter or half second
// so that real-time gaps between hits are exact.

#include <unistd.h>
#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Template.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITypes.h"
#include "game/audio/AudioManagerTest.h"
#include "game/ui/ButtonGeneric.h"
#include "game/ui/DiegeticMessage.h"

namespace game::test {

class UiWorldTest : public AudioManagerTest {
 protected:
  void Configure(engine::RuntimeSettings& settings) override {
    folder = engine::test::FreshTestFolder("bm_ui");
    settings.persistentDataPath = folder;
  }
  void SetUp() override {
    AudioManagerTest::SetUp();
    engine::RegisterPhysicsTypes();
    engine::RegisterUITypes();
    engine::ComponentTypes::Add(engine::ComponentTypeOf<ButtonGeneric>());
    engine::ComponentTypes::Add(engine::ComponentTypeOf<DiegeticMessage>());
    Mute(false);
  }
  void TearDown() override {
    AudioManagerTest::TearDown();
    std::filesystem::remove_all(folder);
  }

  // An in-world button named `name` with a Button beside it, started.
  ButtonGeneric* MakeButton(const std::string& name = "Button") {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->AddComponent<engine::Button>();
    auto* button = go->AddComponent<ButtonGeneric>();
    Step(1, 0.25);
    return button;
  }

  // A message template: a DiegeticMessage whose text is a Text on the same object.
  static engine::Template MessageTemplate() {
    return engine::Template(engine::Templates::BuildInStore([] {
      engine::GameObject* go = engine::GameObject::Create("Msg");
      auto* message = go->AddComponent<DiegeticMessage>();
      message->text = go->AddComponent<engine::Text>();
      return go;
    }));
  }

  static bool Playing(const engine::GameObject* group) { return Member(group)->isPlaying(); }

  std::filesystem::path folder;
};

}  // namespace game::test
