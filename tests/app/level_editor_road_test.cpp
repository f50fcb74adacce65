// The level editor played headless through the program with a scripted pointer: a goal, a ship
// on it, a spawner, a crate moved and turned, a teleporter pair connected with the pointer; a
// test of the level that changes nothing of what was built; a save (and a refused name, and a
// save over the level that asks first); then the main menu's custom level chooser opens the
// level, the ship falls onto the goal, the level is won with its results and unlocks nothing,
// and the game goes back to the main menu.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/AtomicFile.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GameCore.h"
#include "game/editor/LevelEditor.h"
#include "game/editor/LineBetweenObjects.h"
#include "game/editor/file/CustomLevelFile.h"
#include "game/editor/file/SerializableSceneObject.h"
#include "game/flow/LevelButton.h"
#include "game/flow/LevelLoader.h"
#include "game/progress/LvlOrder.h"
#include "game/ui/DiegeticGenericMenu.h"
#include "game/ui/DiegeticMessage.h"
#include "game/ui/GenericMenuButton.h"
#include "game/ui/UIMainScript.h"
#include "support/EngineTest.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vector3;
using game::PlaceableObjectTypes;

std::string ActiveScene() {
  return engine::SceneManager::GetActiveScene().name();
}

game::PlaceableObjectTypes KindOf(const GameObject* go) {
  return go->GetComponent<game::SerializableSceneObject>()->placeableType;
}

std::vector<std::string> Messages() {
  std::vector<std::string> texts;
  for (game::DiegeticMessage* m : engine::FindObjectsOfType<game::DiegeticMessage>())
    if (m->text) texts.push_back(m->text->text());
  return texts;
}

TEST(LevelEditorRoadTest, BuildTestSaveAndWinACustomLevelFromTheChooser) {
  const fs::path root = engine::test::FreshTestFolder("bm_editor_road");
  test::ProgramRun run;
  run.persistentDir = root / "save";
  run.args = {
      "--headless", "--scene", "LevelEditor", "--seed", "1", "--data-dir", (root / "data").string(),
      "--frames",   "7200"};

  engine::ScriptedInput scripted;
  game::LevelEditor* editor = nullptr;
  const auto pointAt = [&](Vector3 world) {
    const Vector3 at = engine::Camera::main()->WorldToScreenPoint(world);
    scripted.SetMousePosition({at.x, at.y});
  };
  const auto placed = [&] {
    std::vector<GameObject*> gos;
    for (const auto& go : editor->levelObjects)
      if (go) gos.push_back(go.get());
    return gos;
  };

  const Vector3 goal{6.0f, -3.9f, 0.0f}, ship{6.0f, -2.2f, 0.0f}, spawner{-8.0f, 2.0f, 0.0f};
  const Vector3 exit{-2.0f, 5.0f, 0.0f}, entry{-11.0f, -3.0f, 0.0f};
  const Vector3 crate{0.0f, 0.0f, 0.0f}, crateMoved{2.0f, -2.0f, 0.0f};

  // One scripted step per frame, after the scene's first half second.
  std::vector<std::function<void()>> steps;
  const auto wait = [&](int frames) {
    for (int i = 0; i < frames; ++i) steps.push_back([] {});
  };
  const auto click = [&](Vector3 at) {
    steps.push_back([&, at] {
      pointAt(at);
      scripted.SetMouseButton(0, true);
    });
    steps.push_back([&] { scripted.SetMouseButton(0, false); });
  };
  // Press the pick button, carry the new object over from elsewhere and let it go at `at`.
  const auto pick = [&](void (game::LevelEditor::*pressed)(), Vector3 at) {
    steps.push_back([&, pressed, at] {
      if (!editor->isInMainMenu) editor->MainMenuPressed();
      pointAt({at.x - 1.0f, at.y + 1.0f, 0.0f});
      (editor->*pressed)();
    });
    steps.push_back([&, at] { pointAt(at); });
    click(at);
  };

  pick(&game::LevelEditor::PickGoalMovablePressed, goal);
  pick(&game::LevelEditor::PickShipPressed, ship);
  pick(&game::LevelEditor::PickFattySpawnerPressed, spawner);
  pick(&game::LevelEditor::PickTeleportOutPressed, exit);
  pick(&game::LevelEditor::PickTeleportInPressed, entry);
  // Connect: the entry is selected; a click on the ship does not connect, one on the exit does.
  steps.push_back([&] { editor->ConnectTeleporterPressed(); });
  click(ship);
  steps.push_back([&] { EXPECT_TRUE(editor->isConnectingTeleporter) << "still connecting"; });
  click(exit);
  pick(&game::LevelEditor::Pick1by1CratePressed, crate);
  // Hold "Move" on the crate, drag it and let go; then hold "Turn" and point to the right.
  steps.push_back([&] {
    pointAt(crate);
    scripted.SetMouseButton(0, true);
    editor->MoveItemDown();
  });
  for (int i = 1; i <= 5; ++i)
    steps.push_back([&, i] { pointAt(crate + (crateMoved - crate) * (i / 5.0f)); });
  steps.push_back([&] { scripted.SetMouseButton(0, false); });
  steps.push_back([&] {
    scripted.SetMouseButton(0, true);
    editor->TurnItemDown();
  });
  steps.push_back([&] { pointAt(crateMoved + Vector3{3.0f, 0.0f, 0.0f}); });
  steps.push_back([&] { scripted.SetMouseButton(0, false); });

  // What was built, as the editor holds it.
  std::vector<PlaceableObjectTypes> builtKinds;
  steps.push_back([&] {
    for (GameObject* go : placed()) builtKinds.push_back(KindOf(go));
    ASSERT_EQ(builtKinds.size(), 6u);
    GameObject* crateGo = placed()[5];
    EXPECT_NEAR(crateGo->transform()->position().x, crateMoved.x, 1e-3f);
    EXPECT_NEAR(crateGo->transform()->position().y, crateMoved.y, 1e-3f);
    EXPECT_NEAR(crateGo->transform()->eulerAngles().z, 270.0f, 0.1f);
    EXPECT_EQ(game::CustomLevelFile::ExitOf(*placed()[4]), placed()[3]);
    EXPECT_EQ(engine::FindObjectsOfType<game::LineBetweenObjects>().size(), 1u);
    EXPECT_TRUE(editor->isInItemMenu) << "the item menu opens at the turned crate";
  });

  // A test: everything runs, then leaving it brings the level back as it was saved.
  steps.push_back([&] { editor->MainMenuPressed(); });
  steps.push_back([&] { editor->TestLevelPressed(); });
  steps.push_back([&] {
    EXPECT_TRUE(editor->isTesting);
    EXPECT_FALSE(game::GameCore::it->isEditorInEditMode) << "the pointer drops food in a test";
  });
  wait(150);
  steps.push_back([&] {
    EXPECT_LT(placed()[1]->transform()->position().y, ship.y - 0.1f) << "the ship fell";
    EXPECT_EQ(ActiveScene(), "LevelEditor") << "a goal does not win in the editor";
    editor->MainMenuPressed();
  });
  wait(2);
  steps.push_back([&] {
    EXPECT_FALSE(editor->isTesting);
    const std::vector<GameObject*> back = placed();
    ASSERT_EQ(back.size(), 6u);
    // Exits first, then the plain objects in their order, then the entry.
    EXPECT_EQ(KindOf(back[0]), PlaceableObjectTypes::TeleportOut);
    EXPECT_EQ(KindOf(back[1]), PlaceableObjectTypes::GoalMovable);
    EXPECT_EQ(KindOf(back[2]), PlaceableObjectTypes::Ship);
    EXPECT_EQ(KindOf(back[5]), PlaceableObjectTypes::TeleportIn);
    EXPECT_NEAR(back[2]->transform()->position().y, ship.y, 1e-3f) << "as it was before the test";
    EXPECT_EQ(game::CustomLevelFile::ExitOf(*back[5]), back[0]);
    EXPECT_EQ(engine::FindObjectsOfType<game::LineBetweenObjects>().size(), 1u);
  });

  // Saving: a name that would leave the folder is refused; an existing level asks first.
  const fs::path levels = root / "data" / "levels";
  steps.push_back([&] {
    editor->saveLevelInput->set_text("../Escape");
    editor->SaveLevelPressed();
  });
  steps.push_back([&] {
    EXPECT_THAT(Messages(), ::testing::Contains(::testing::HasSubstr("Cannot save")));
    EXPECT_FALSE(engine::AtomicFile::Exists(root / "data" / "Escape.xml"));
    editor->saveLevelInput->set_text("My Level");
    editor->SaveLevelPressed();
  });
  steps.push_back([&] {
    EXPECT_TRUE(engine::AtomicFile::Exists(levels / "My Level.xml"));
    editor->SaveLevelPressed();
  });
  steps.push_back([&] {
    game::UIMainScript* ui = game::UIMainScript::it.get().get();
    ASSERT_TRUE(ui && ui->genericMenu);
    EXPECT_EQ(ui->genericMenu->titleText->text(), "Replace?");
    auto buttons =
        ui->genericMenu->gameObject()->GetComponentsInChildren<game::GenericMenuButton>();
    ASSERT_EQ(buttons.size(), 2u);
    buttons[0]->btn->onClick().Invoke();
  });
  steps.push_back([&] {
    EXPECT_THAT(Messages(), ::testing::Contains(std::string("Saved \"My Level\"")));
    game::GameCore::it->GoToMainMenu();
  });

  std::size_t step = 0;
  std::int64_t editorStart = -1, chooserFrame = -1;
  bool chose = false, won = false, results = false, backInMenu = false;
  std::vector<std::string> listed;
  std::vector<bool> unlockedBefore, unlockedAfter;

  run.beforeFrame = [&](std::int64_t frame) {
    if (frame == 0) {
      engine::Runtime::current().GetSystem<engine::InputSystem>().SetBackend(&scripted);
      scripted.SetScreenSize(1280, 720);
      scripted.SetDeviceType(engine::DeviceType::Desktop);
    }
    const std::string scene = ActiveScene();
    if (scene == "LevelEditor") {
      if (editor == nullptr) editor = engine::FindObjectOfType<game::LevelEditor>();
      if (editorStart < 0) editorStart = frame;
      if (frame - editorStart >= 30 && step < steps.size()) steps[step++]();
      return;
    }
    if (scene == "00_mainMenu" && !chose) {
      if (chooserFrame < 0) chooserFrame = frame;
      // Once the curtain has left the menu.
      if (frame - chooserFrame < 420) return;
      game::UIMainScript::it->CustomLevelPressed();
      game::LevelButton* mine = nullptr;
      for (game::LevelButton* b : engine::FindObjectsOfType<game::LevelButton>()) {
        if (!b->LevelData || !b->gameObject()->activeInHierarchy()) continue;
        listed.push_back(b->LevelData->LevelName);
        if (b->LevelData->LevelName == "My Level") mine = b;
      }
      for (const auto& level : *game::LvlOrder::CurrentStage())
        unlockedBefore.push_back(level->IsUnlocked);
      ASSERT_NE(mine, nullptr);
      mine->GetComponent<engine::Button>()->onClick().Invoke();
      chose = true;
      return;
    }
    if (scene == "CustomLevel") {
      game::GameCore* core = game::GameCore::it.get().get();
      if (core && core->hasWon && !won) {
        won = true;
        for (const auto& level : *game::LvlOrder::CurrentStage())
          unlockedAfter.push_back(level->IsUnlocked);
      }
      if (game::UIMainScript* ui = game::UIMainScript::it.get().get())
        if (ui->ratings && ui->ratings->gameObject()->activeInHierarchy()) results = true;
      return;
    }
    if (scene == "00_mainMenu" && won) backInMenu = true;
  };
  run.afterLastFrame = [&] {};

  EXPECT_EQ(run(), 0) << run.error;
  EXPECT_EQ(step, steps.size()) << "the editor's script ran to its end";
  EXPECT_THAT(listed, ::testing::UnorderedElementsAre("My Level", "Test918273645"));
  EXPECT_TRUE(won) << "the ship fell onto the goal";
  EXPECT_TRUE(results) << "the results are shown as after a campaign level";
  EXPECT_EQ(unlockedAfter, unlockedBefore) << "a custom level unlocks nothing";
  EXPECT_TRUE(backInMenu);
  fs::remove_all(root);
}

}  // namespace
}  // namespace app
