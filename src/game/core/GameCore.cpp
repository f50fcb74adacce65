#include "game/core/GameCore.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/input/SystemInfo.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/EventSystem.h"
#include "game/core/Attractor.h"
#include "game/core/LiquidManager.h"
#include "game/flow/TransitionManager.h"
#include "game/progress/ValueStore.h"

namespace game {

using engine::GameObject;
using engine::Input;
using engine::KeyCode;
using engine::Log;
using engine::Vector3;

namespace {

// The crowd may register its dudes before the controller has started, so the source looks for
// the scene's controller itself rather than trusting `it` alone.
engine::Asset<engine::PhysicsMaterial2D> LevelDefaultPhysicsMaterial() {
  GameCore* core = GameCore::it.get().get();
  if (core == nullptr) core = engine::FindObjectOfType<GameCore>();
  return core != nullptr ? core->defaultPhysicsMaterial
                         : engine::Asset<engine::PhysicsMaterial2D>{};
}

}  // namespace

void GameCore::Reflect(engine::TypeBuilder<GameCore>& t) {
  t.Field("ship", &GameCore::ship)
      .Field("shipContainer", &GameCore::shipContainer)
      .Field("attractorTemplate", &GameCore::attractorTemplate)
      .Field("disctractorTemplate", &GameCore::disctractorTemplate)
      .Field("canvas", &GameCore::canvas)
      .Field("destroyUponUserSpawn", &GameCore::destroyUponUserSpawn)
      .Field("bgTemplate", &GameCore::bgTemplate)
      .Field("camOnFattyTemplate", &GameCore::camOnFattyTemplate)
      .Field("templateFireworks", &GameCore::templateFireworks)
      .Field("canvasTemplate", &GameCore::canvasTemplate)
      .Field("templateSmoke", &GameCore::templateSmoke)
      .Field("levelTime", &GameCore::levelTime)
      .Field("levelGravity", &GameCore::levelGravity)
      .Field("defaultPhysicsMaterial", &GameCore::defaultPhysicsMaterial)
      .Field("attractorZ", &GameCore::attractorZ)
      .Field("explosionForce", &GameCore::explosionForce)
      .Field("burgerCooldown", &GameCore::burgerCooldown)
      .Field("appleCooldown", &GameCore::appleCooldown)
      .Field("burgerCounter", &GameCore::burgerCounter)
      .Field("appleCounter", &GameCore::appleCounter)
      .Field("timeForLevel", &GameCore::timeForLevel)
      .Field("hasWon", &GameCore::hasWon)
      .Field("nextLevelName", &GameCore::nextLevelName)
      .Field("burger2Star", &GameCore::burger2Star)
      .Field("burger3Star", &GameCore::burger3Star)
      .Field("apples2Star", &GameCore::apples2Star)
      .Field("apples3Star", &GameCore::apples3Star)
      .Field("time2Star", &GameCore::time2Star)
      .Field("time3Star", &GameCore::time3Star)
      .Field("combinedScore2Star", &GameCore::combinedScore2Star)
      .Field("combinedScore3Star", &GameCore::combinedScore3Star)
      .Field("burgerChosen", &GameCore::burgerChosen)
      .Field("isEditorInEditMode", &GameCore::isEditorInEditMode)
      .Field("OnAttractorSpawned", &GameCore::OnAttractorSpawned)
      .Field("OnDetractorSpawned", &GameCore::OnDetractorSpawned)
      .Field("timeSinceLastAppleSpawned", &GameCore::timeSinceLastAppleSpawned)
      .Field("timeSinceLastBurgerSpawned", &GameCore::timeSinceLastBurgerSpawned)
      .Operation("DestroyUponSpawn", &GameCore::DestroyUponSpawn)
      .Operation("CleanUpBurgersAndApples", &GameCore::CleanUpBurgersAndApples)
      .Operation("ResetLevel", &GameCore::ResetLevel)
      .Operation("BackToStartMenu", &GameCore::BackToStartMenu)
      .Operation("GoToMainMenu", &GameCore::GoToMainMenu);
}

void GameCore::Awake() {
  LiquidManager::defaultPhysicsMaterialSource = &LevelDefaultPhysicsMaterial;
  // Subscribed here so that the load of this controller's own scene is heard.
  engine::SceneManager::sceneLoaded().Add(this, &GameCore::OnSceneLoaded);
  sceneHookSubscribed_ = true;
}

void GameCore::Start() {
  if (LevelLoader* loader = LevelLoader::it.get().get()) {
    loader->OnLevelLoaded.Add(this, &GameCore::HandleOnSceneLoaded);
    levelLoaderSubscribed_ = loader;
  } else {
    Log::Warning("GameCore: no level loader, levels cannot be announced to this controller");
  }

  // Nothing spawns during the first cooldown.
  timeSinceLastAppleSpawned = timeSinceLastBurgerSpawned = engine::Time::time();
  it = this;
  engine::Physics2D::set_gravity(levelGravity);

  canvas = engine::FindObjectOfType<engine::Canvas>();
  if (!canvas && canvasTemplate) {
    if (GameObject* made = engine::Instantiate(canvasTemplate))
      canvas = made->GetComponentInChildren<engine::Canvas>(true);
  }

  // The fat camera (found, or made from camOnFattyTemplate) is taken here once it exists.

  if (!ship) ship = GameObject::Find("Ship");

  // The Battle Royal controller is found here once the party modes exist.
}

void GameCore::OnDestroy() {
  if (LevelLoader* loader = levelLoaderSubscribed_.get())
    loader->OnLevelLoaded.Remove(this, &GameCore::HandleOnSceneLoaded);
  levelLoaderSubscribed_ = nullptr;
  if (sceneHookSubscribed_)
    engine::SceneManager::sceneLoaded().Remove(this, &GameCore::OnSceneLoaded);
  sceneHookSubscribed_ = false;
  if (it.get().get() == this) it = nullptr;
}

void GameCore::Update() {
  if (shipContainer && engine::Time::timeSinceLevelLoad() >= levelTime) {
    engine::Destroy(shipContainer.get());
    shipContainer = nullptr;
  }

  if (!camMain.get()) camMain = engine::Camera::main();

  if (PointerMaySpawn()) {
    const float now = engine::Time::time();
    switch (engine::SystemInfo::deviceType()) {
      case engine::DeviceType::Handheld: {
        // The mouse button is the primary pointer where a device reports one; a touch is too.
        const bool held = Input::GetMouseButton(0) || Input::touchCount() > 0;
        if (held && burgerChosen && now - timeSinceLastBurgerSpawned >= burgerCooldown)
          SpawnFromTouches(true);
        if (held && disctractorTemplate && !burgerChosen &&
            now - timeSinceLastAppleSpawned >= appleCooldown)
          SpawnFromTouches(false);
        break;
      }
      case engine::DeviceType::Desktop: {
        if (camMain.get()) {
          Vector3 pointer = camMain.get()->ScreenToWorldPoint(Input::mousePosition());
          pointer.z = attractorZ;
          if (Input::GetMouseButton(0) && now - timeSinceLastBurgerSpawned >= burgerCooldown) {
            CreateAttractorByPos(pointer);
            timeSinceLastBurgerSpawned = now;
          }
          if (Input::GetMouseButton(1) && disctractorTemplate &&
              now - timeSinceLastAppleSpawned >= appleCooldown) {
            CreateDistractorByPos(pointer);
            timeSinceLastAppleSpawned = now;
          }
        }
        break;
      }
      default:
        break;
    }
  }

  HandleShortcutKeys();
}

bool GameCore::PointerMaySpawn() const {
  // A focused button, field or slider owns the pointer.
  const engine::EventSystem* events = engine::EventSystem::current();
  if (events != nullptr && events->currentSelectedGameObject() != nullptr) return false;
  // In controller mode only the cursors spawn; the cursor manager's isVantorActiv is read here
  // once the cursors exist.
  return !isEditorInEditMode;
}

void GameCore::SpawnFromTouches(bool burgers) {
  // The cooldown was tested once for the frame: every touch of it spawns.
  for (const engine::Touch& touch : Input::touches()) {
    if (!camMain.get()) return;
    Vector3 at = camMain.get()->ScreenToWorldPoint({touch.position.x, touch.position.y, 0.0f});
    at.z = attractorZ;
    if (burgers) {
      CreateAttractorByPos(at);
      timeSinceLastBurgerSpawned = engine::Time::time();
    } else {
      CreateDistractorByPos(at);
      timeSinceLastAppleSpawned = engine::Time::time();
    }
  }
}

void GameCore::HandleShortcutKeys() {
  const bool c = Input::GetKeyDown(KeyCode::C);
  if (c && Input::GetKeyDown(KeyCode::R)) {
    if (engine::SceneManager::GetActiveScene().name() == "endScreen")
      BackToStartMenu();
    else
      ResetLevel();
  }
  // C+W (the quick win) calls TriggerWinCondition here once winning exists.
  if (Input::GetKeyDown(KeyCode::Escape)) GoToMainMenu();
}

Attractor* GameCore::Spawn(const engine::Template& food, const Vector3& pos, const char* name,
                           int& counter, engine::Event<>& spawned, const char* totalId,
                           const char* levelId) {
  if (!food) return nullptr;
  GameObject* go = engine::Instantiate(food);
  if (go == nullptr) return nullptr;
  go->transform()->set_position(pos);
  go->transform()->SetParent(transform());
  go->set_name(name);
  counter += 1;
  if (burgerCounter + appleCounter == 1) DestroyUponSpawn();
  spawned.Invoke();
  ValueStore::It().IncrementValue(totalId, 1);
  ValueStore::It().IncrementValue(levelId, 1);
  return go->GetComponent<Attractor>();
}

Attractor* GameCore::CreateAttractorByPos(const Vector3& pos) {
  return Spawn(attractorTemplate, pos, "AttractorByClick", burgerCounter, OnAttractorSpawned,
               "BurgersSpawned", "BurgersSpawnedInLevel");
}

Attractor* GameCore::CreateAttractorByPos(float x, float y) {
  return CreateAttractorByPos(Vector3{x, y, attractorZ});
}

Attractor* GameCore::CreateDistractorByPos(const Vector3& pos) {
  return Spawn(disctractorTemplate, pos, "DistractorByClick", appleCounter, OnDetractorSpawned,
               "ApplesSpawned", "ApplesSpawnedInLevel");
}

Attractor* GameCore::CreateDistractorByPos(float x, float y) {
  return CreateDistractorByPos(Vector3{x, y, attractorZ});
}

void GameCore::DestroyUponSpawn() {
  for (const auto& go : destroyUponUserSpawn)
    if (go) engine::Destroy(go.get());
  destroyUponUserSpawn.clear();
}

void GameCore::CleanUpBurgersAndApples() {
  for (Attractor* food : gameObject()->GetComponentsInChildren<Attractor>(true))
    engine::Destroy(food->gameObject());
}

void GameCore::ResetLevel() {
  Log::Info("ResetLevel");
  if (LevelLoader* loader = LevelLoader::it.get().get())
    loader->ResetLevel();
  else
    Log::Warning("GameCore: no level loader to reset the level");
}

void GameCore::BackToStartMenu() {
  TransitionManager::TransitionToScene("00_mainMenu");
}

void GameCore::GoToMainMenu() {
  TransitionManager::TransitionToScene("00_mainMenu");
}

void GameCore::HandleOnSceneLoaded(std::shared_ptr<LevelData> level) {
  ValueStore& store = ValueStore::It();
  store.GetOrCreateValue<int>("ApplesSpawnedInLevel");
  const int burgers = store.GetOrCreateValue<int>("BurgersSpawnedInLevel");
  if (burgers == 0) {
    if (level) {
      auto cleared =
          store.GetOrCreateValue<std::shared_ptr<StoreList>>("LevelsClearedWithOnlyApples");
      if (!cleared) cleared = std::make_shared<StoreList>();
      if (std::find(cleared->begin(), cleared->end(), level->LevelName) == cleared->end())
        cleared->push_back(level->LevelName);
      store.StoreValue("LevelsClearedWithOnlyApples", cleared);
    } else {
      // An announcement without an entry has no name to book; the counters still restart.
      Log::Warning("GameCore: a level was announced without its data");
    }
  }
  store.StoreValue("CollideWithLoseObjectInLevel", 0);
  store.StoreValue("ApplesSpawnedInLevel", 0);
  store.StoreValue("BurgersSpawnedInLevel", 0);
}

void GameCore::OnSceneLoaded(engine::Scene, engine::LoadSceneMode) {
  Log::Info("<color=blue>GameCore on Level Load!</color>");
  // The main UI (the template registered under "uiMain" in TemplateLookup) is made here when the
  // scene lacks one, once the main UI controller exists.
}

}  // namespace game
