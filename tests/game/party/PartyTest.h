#pragma once
// A headless party arena: the cursors' world (camera, scripted pads and mouse, a linker client
// that never connects) with the project's tags and layers, a level controller with the game's
// burger and apple, a main UI that records what it is asked, score texts found by name, a ship
// on the layer "Ship" and the ship's spawn points.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioTypes.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderTypes.h"
#include "engine/scenefile/Content.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/core/GameCore.h"
#include "game/core/RecordingMainUi.h"
#include "game/input/CursorTest.h"
#include "game/party/ModBattleRoyal.h"

namespace game::test {

class PartyWorld : public CursorWorld {
 protected:
  void Configure(engine::RuntimeSettings& settings) override {
    folder = engine::test::FreshTestFolder("bm_party");
    settings.persistentDataPath = folder;
  }
  void SetUp() override {
    CursorWorld::SetUp();
    // The layer "Ship", the side tags and "ShipSpawn" come from the project file; the food and
    // the dudes are the game's own templates.
    engine::RegisterCoreTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    engine::RegisterAudioTypes();
    RegisterGameTypes();
    engine::RegisterRenderAssets();
    engine::RegisterAudioAssets();
    engine::scenefile::Content::Register(BM_CONTENT_DIR);
    engine::scenefile::Content::RegisterRecordAssets<engine::PhysicsMaterial2D>(
        std::filesystem::path(BM_CONTENT_DIR) / "physics_materials");
    ASSERT_GE(engine::LayerMask::NameToLayer("Ship"), 0);
  }
  void TearDown() override {
    CursorWorld::TearDown();
    std::filesystem::remove_all(folder);
  }

  static engine::Template Content(const std::string& name) {
    std::string error;
    engine::Template found = engine::Template::Find(name, error);
    EXPECT_TRUE(found) << name << ": " << error;
    return found;
  }

  // The level controller, started, in a world without gravity unless asked.
  GameCore* Level(engine::Vector2 gravity = {0.0f, 0.0f}) {
    ui = engine::GameObject::Create("UI")->AddComponent<RecordingMainUi>();
    core = engine::GameObject::Create("Level")->AddComponent<GameCore>();
    core->attractorTemplate = Content("burger");
    core->disctractorTemplate = Content("apple");
    core->levelGravity = gravity;
    return core;
  }

  // A UI text named `name`, as the main UI's score panel has them.
  static engine::Text* ScoreText(const char* name) {
    return engine::GameObject::Create(name)->AddComponent<engine::Text>();
  }

  static engine::GameObject* Ship(engine::Vector3 at = {0.0f, 0.0f, 0.0f}) {
    engine::GameObject* go = engine::GameObject::Create("Ship");
    go->set_layer(engine::LayerMask::NameToLayer("Ship"));
    go->transform()->set_position(at);
    go->AddComponent<engine::Rigidbody2D>()->set_gravityScale(0.0f);
    go->AddComponent<engine::BoxCollider2D>()->set_size({2.4f, 1.2f});
    return go;
  }

  static engine::GameObject* Spawn(float x, float y) {
    engine::GameObject* go = engine::GameObject::Create("Spawn");
    go->set_tag("ShipSpawn");
    go->transform()->set_position({x, y, 0.0f});
    return go;
  }

  // A Battle Royal match over `ship`, not yet started.
  static ModBattleRoyal* Match(engine::GameObject* ship, int winScore = 5) {
    auto* match = engine::GameObject::Create("Match")->AddComponent<ModBattleRoyal>();
    match->ship = ship;
    match->winScore = winScore;
    return match;
  }

  std::filesystem::path folder;
  GameCore* core = nullptr;
  RecordingMainUi* ui = nullptr;
};

}  // namespace game::test
