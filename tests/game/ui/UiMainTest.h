/*
 * Brings up a runtime on scripted input and builds, in code, the object tree that UIMainScript is
 * tested on. SetUp registers component types first, then makes three templates in the template
 * store, and runs a frame last. Open registers a scene under a name, loads it, steps once and
 * returns the controller. The scene's builder makes the camera, a GameCore if asked for, and then
 * the UI, whose controller receives the templates made in SetUp. The builders capture the fixture,
 * so a scene has to be loaded while the fixture is alive.
 */
#pragma once
// A headless world with a scripted 800x600 desktop screen, a fresh folder as both data folders,
// and
// scenes that hold a main camera and a small main UI: a canvas with the controller, its panels,
// the two result bars (500 x 50 UI units) and the generic menu's templates made in code.

#include <unistd.h>
#include <filesystem>
#include <string>

#include "engine/audio/AudioTypes.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITypes.h"
#include "game/core/GameCore.h"
#include "game/ui/BackButton.h"
#include "game/ui/DiegeticGenericMenu.h"
#include "game/ui/GenericMenuButton.h"
#include "game/ui/UIMainScript.h"
#include "support/EngineTest.h"

namespace game::test {

class UiMainTest : public engine::test::EngineTest {
 protected:
  void Configure(engine::RuntimeSettings& settings) override {
    // A folder chosen earlier is kept, so configuring again within one test leads to the same
    // files and not to an empty folder.
    if (folder.empty()) folder = engine::test::FreshTestFolder("bm_ui_main");
    settings.persistentDataPath = folder;
    settings.dataPath = folder;
  }

  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterCoreTypes();
    engine::RegisterUITypes();
    engine::RegisterAudioTypes();
    // The components used by the templates and the scenes are registered before anything is built
    // from them.
    engine::ComponentTypes::Add(engine::ComponentTypeOf<UIMainScript>());
    engine::ComponentTypes::Add(engine::ComponentTypeOf<DiegeticGenericMenu>());
    engine::ComponentTypes::Add(engine::ComponentTypeOf<GenericMenuButton>());
    engine::ComponentTypes::Add(engine::ComponentTypeOf<BackButton>());
    scripted.SetScreenSize(800, 600);
    scripted.SetDeviceType(engine::DeviceType::Desktop);
    runtime().GetSystem<engine::InputSystem>().SetBackend(&scripted);
    // The templates are made before any scene is loaded, because BuildUi hands these members to
    // the controller.
    menuTemplate = MenuTemplate();
    buttonTemplate = ButtonTemplate();
    textTemplate = TextTemplate();
    Step();
  }
  void TearDown() override {
    // The input system holds a pointer to a member of this fixture, so it lets go of it before the
    // runtime and the member go away.
    runtime().GetSystem<engine::InputSystem>().SetBackend(nullptr);
    EngineTest::TearDown();
    // The folder goes last, so files written during the base teardown are removed as well.
    std::filesystem::remove_all(folder);
  }

  static engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
  }
  // Callers that pass no size get 100 x 100; the ratings panel and the two bars pass their own.
  static engine::RectTransform* Panel(engine::GameObject* parent, const std::string& name,
                                      float width = 100.0f, float height = 100.0f) {
    engine::RectTransform& rect = engine::RectTransform::Of(*Child(parent, name));
    rect.set_sizeDelta({width, height});
    return &rect;
  }
  static engine::Text* Label(engine::GameObject* parent, const std::string& name) {
    return Child(parent, name)->AddComponent<engine::Text>();
  }

  // The generic menu: a title, a footer and a vertical container, at z = 5.
  static engine::Template MenuTemplate() {
    // The lambda returns the root of the tree it built; the menu's fields point to parts of that
    // same tree.
    return engine::Template(engine::Templates::BuildInStore([] {
      engine::GameObject* root = engine::GameObject::Create("GenericMenu");
      root->transform()->set_position({0.0f, 0.0f, 5.0f});
      auto* menu = root->AddComponent<DiegeticGenericMenu>();
      menu->titleText = Label(root, "Title");
      menu->footerText = Label(root, "Footer");
      menu->buttonsContainer = Child(root, "Buttons")->AddComponent<engine::VerticalLayoutGroup>();
      return root;
    }));
  }
  static engine::Template ButtonTemplate() {
    return engine::Template(engine::Templates::BuildInStore([] {
      engine::GameObject* root = engine::GameObject::Create("MenuButton");
      auto* entry = root->AddComponent<GenericMenuButton>();
      // The Button shares the root with the entry, while the label sits on a child.
      entry->btn = root->AddComponent<engine::Button>();
      entry->text = Label(root, "Label");
      return root;
    }));
  }
  static engine::Template TextTemplate() {
    return engine::Template(engine::Templates::BuildInStore([] {
      engine::GameObject* root = engine::GameObject::Create("MenuText");
      engine::RectTransform::Of(*root).set_sizeDelta({400.0f, 50.0f});
      // The root carries only its 400 x 50 rectangle and the Text is on a child, so code that
      // fills it in has to look below the root.
      Label(root, "Text");
      return root;
    }));
  }

  // Registers a scene with a main camera at (3, 4, -10) and the main UI; a level scene also
  // holds a level controller.
  void RegisterScene(const std::string& name, bool level) {
    // The lambda is stored under the name and runs at load, so level is copied into it while the
    // templates are read through this at that moment.
    engine::SceneManager::Register(name, [this, level] {
      engine::GameObject* camera = engine::GameObject::Create("Main Camera");
      camera->set_tag("MainCamera");
      camera->transform()->set_position({3.0f, 4.0f, -10.0f});
      camera->AddComponent<engine::Camera>();
      if (level) engine::GameObject::Create("Level")->AddComponent<GameCore>();
      BuildUi();
    });
  }
  // Registers and loads the scene, then runs its first frame.
  UIMainScript* Open(const std::string& name, bool level = true) {
    RegisterScene(name, level);
    engine::SceneManager::LoadScene(name);
    Step();
    // The pointer comes from the script's own static handle and is read after the first frame.
    return UIMainScript::it.get().get();
  }

  // The references are set right after the component is added, before Open steps the first frame.
  void BuildUi() {
    engine::GameObject* root = engine::GameObject::Create("UI");
    root->AddComponent<engine::Canvas>();
    auto* ui = root->AddComponent<UIMainScript>();
    ui->startMenu = Panel(root, "StartMenu");
    ui->resetPanel = Panel(root, "ResetPanel");
    ui->backToMenuPanel = Panel(root, "BackToMenuPanel");
    ui->ratings = Panel(root, "Ratings", 600.0f, 300.0f);
    // The rating labels and bars are children of the ratings panel, so hiding that panel hides
    // them too.
    ui->ratingBurger = Label(ui->ratings->gameObject(), "RatingBurger");
    ui->ratingTime = Label(ui->ratings->gameObject(), "RatingTime");
    ui->ratingBurgerQuantityBar = Panel(ui->ratings->gameObject(), "BurgerBar", 500.0f, 50.0f);
    ui->ratingTimeQuantityBar = Panel(ui->ratings->gameObject(), "TimeBar", 500.0f, 50.0f);
    ui->winnerContainer = Panel(root, "Winner");
    ui->winnerBBB = Label(ui->winnerContainer->gameObject(), "WinnerText");
    ui->muteButtonText = Label(root, "MuteLabel");
    ui->SwitcherApple = Child(root, "SwitcherApple");
    ui->SwitcherBurger = Child(root, "SwitcherBurger");
    ui->templateGenericMenu = menuTemplate;
    ui->templateGenericMenuButton = buttonTemplate;
    ui->templateGenericMenuText = textTemplate;
  }

  // Only the part's own flag is read, so a label inside a hidden panel still counts as shown; a
  // null part counts as not shown.
  static bool Shown(const engine::Component* part) {
    return part != nullptr && part->gameObject()->activeSelf();
  }

  engine::ScriptedInput scripted;
  engine::Template menuTemplate;
  engine::Template buttonTemplate;
  engine::Template textTemplate;
  std::filesystem::path folder;
};

}  // namespace game::test
