#include "game/core/GameCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/input/SystemInfo.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/AudioManager.h"
#include "game/core/Attractor.h"
#include "game/core/LiquidManager.h"
#include "game/core/MainUi.h"
#include "game/core/MultiCursor.h"
#include "game/core/TemplateLookup.h"
#include "game/flow/TransitionManager.h"
#include "game/progress/LvlOrder.h"
#include "game/progress/PlayerDataLoader.h"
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
  // With no controller in the scene the answer is an empty asset, so callers must be ready for
  // one.
  return core != nullptr ? core->defaultPhysicsMaterial
                         : engine::Asset<engine::PhysicsMaterial2D>{};
}

// Whether `scene` (or the active scene) already holds a main UI controller. The controller
// publishes MainUi::current only in its Start, after this scene-load hook has run, so the
// scene's objects are asked rather than the published slot.
bool SceneHoldsMainUi(const engine::Scene& scene) {
  const engine::Scene active = engine::SceneManager::GetActiveScene();
  bool found = false;
  // Inactive objects are searched too: a main UI that is merely switched off still counts, and no
  // second one is made beside it.
  engine::ForEachGameObject(engine::FindInactive::Include, [&](GameObject& go) {
    const engine::Scene own = go.scene();
    // Returning true carries the walk on to the next object; false, further down, ends it at the
    // first find.
    if (!(own == scene) && !(own == active)) return true;
    for (const auto& c : go.components()) {
      if (dynamic_cast<MainUi*>(c.get()) != nullptr) {
        found = true;
        return false;
      }
    }
    return true;
  });
  return found;
}

// The fat camera lives in the presentation layer, which stands on this one: it is known here by
// its type name only.
constexpr const char* kFatCamType = "FatCam";

engine::Component* FatCamIn(GameObject& go) {
  const engine::ComponentType* type = engine::ComponentTypes::Find(kFatCamType);
  if (type == nullptr) return nullptr;
  for (const auto& c : go.components())
    if (c->type().IsA(*type)) return c.get();
  return nullptr;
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
      .Field("fatCam", &GameCore::fatCam)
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
      .Operation("GoToMainMenu", &GameCore::GoToMainMenu)
      .Operation("StressReset", &GameCore::StressReset)
      .Operation("TriggerWinCondition",
                 static_cast<void (GameCore::*)()>(&GameCore::TriggerWinCondition))
      .Operation("TriggerLoseCondition", &GameCore::TriggerLoseCondition)
      .Operation("TriggerWinConditionBBB", &GameCore::TriggerWinConditionBBB)
      .Operation("TriggerWinConditionBattleRoyal", &GameCore::TriggerWinConditionBattleRoyal)
      .Operation("PlayExplo", &GameCore::PlayExplo);
}

void GameCore::Awake() {
  // The source is a free function that looks the controller up on each call. It holds no pointer
  // to this instance, so OnDestroy has nothing to undo for it.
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

  if (!fatCam) fatCam = FindFatCam();
  if (!fatCam && camOnFattyTemplate) {
    if (GameObject* made = engine::Instantiate(camOnFattyTemplate)) {
      made->SetActive(true);
      fatCam = FindFatCamBelow(*made);
    }
  }

  if (!ship) ship = GameObject::Find("Ship");

  modBattleRoyal = FindBattleRoyal();
}

engine::Component* GameCore::FindBattleRoyal() const {
  const engine::Scene own = gameObject()->scene();
  engine::Component* found = nullptr;
  engine::ForEachGameObject(engine::FindInactive::Exclude, [&](GameObject& go) {
    if (!(go.scene() == own)) return true;
    for (const auto& c : go.components()) {
      if (dynamic_cast<BattleRoyalMode*>(c.get()) != nullptr) {
        found = c.get();
        return false;
      }
    }
    return true;
  });
  return found;
}

BattleRoyalMode* GameCore::BattleRoyal() const {
  return dynamic_cast<BattleRoyalMode*>(modBattleRoyal.get());
}

engine::Component* GameCore::FindFatCam() {
  engine::Component* found = nullptr;
  engine::ForEachGameObject(engine::FindInactive::Exclude, [&](GameObject& go) {
    found = FatCamIn(go);
    return found == nullptr;
  });
  return found;
}

engine::Component* GameCore::FindFatCamBelow(GameObject& root) {
  if (engine::Component* own = FatCamIn(root)) return own;
  for (const auto& child : root.children())
    if (engine::Component* below = FindFatCamBelow(*child)) return below;
  return nullptr;
}

void GameCore::OnDestroy() {
  if (LevelLoader* loader = levelLoaderSubscribed_.get())
    loader->OnLevelLoaded.Remove(this, &GameCore::HandleOnSceneLoaded);
  levelLoaderSubscribed_ = nullptr;
  if (sceneHookSubscribed_)
    engine::SceneManager::sceneLoaded().Remove(this, &GameCore::OnSceneLoaded);
  sceneHookSubscribed_ = false;
  // Cleared only while it still names this controller: the next scene's controller may have
  // published itself before this one is destroyed, and its entry must stay.
  if (it.get().get() == this) it = nullptr;
}

void GameCore::Update() {
  // Clearing the reference makes this happen once; later frames fail the first test.
  if (shipContainer && engine::Time::timeSinceLevelLoad() >= levelTime) {
    engine::Destroy(shipContainer.get());
    shipContainer = nullptr;
  }

  // The camera is cached and looked up again only while there is none, for example after a scene
  // change has destroyed the old one.
  if (!camMain.get()) camMain = engine::Camera::main();

  if (PointerMaySpawn()) {
    // Despite their names, the two timeSince fields hold the clock time of the last spawn, so the
    // difference to now is the time that has passed. A burger at 10.0 with a cooldown of 0.5
    // allows the next one from 10.5 on.
    const float now = engine::Time::time();
    // A handheld has one kind of pointer, so burgerChosen decides what it drops; on a desktop the
    // left button drops burgers and the right one apples. Other device kinds spawn nothing.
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
          // The conversion's own depth is discarded: food has to lie in the plane attractorZ
          // whatever the camera's distance.
          pointer.z = attractorZ;
          // GetMouseButton stays true while the button is down, so holding it keeps spawning at
          // the pace of the cooldown.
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

  // Outside the pointer test on purpose of reach: the shortcuts work even while a UI element has
  // the focus or the level editor is in edit mode.
  HandleShortcutKeys();
}

bool GameCore::PointerMaySpawn() const {
  // A focused button, field or slider owns the pointer.
  const engine::EventSystem* events = engine::EventSystem::current();
  if (events != nullptr && events->currentSelectedGameObject() != nullptr) return false;
  // In controller mode only the cursors spawn.
  if (const MultiCursor* cursors = MultiCursor::current.get(); cursors && cursors->IsVantorActive())
    return false;
  return !isEditorInEditMode;
}

// Converts each touch to a world place and spawns there. An empty touch list spawns nothing and
// leaves the cooldown as it was; three touches in one frame give three pieces of food for a single
// cooldown.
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
  // One scene change at a time: a second one would load a second scene behind the first
  // curtain, or win a level that is being left.
  if (LevelLoader::SceneChangeUnderWay()) return;
  const bool c = Input::GetKeyDown(KeyCode::C);
  if (c && Input::GetKeyDown(KeyCode::R)) {
    if (engine::SceneManager::GetActiveScene().name() == "endScreen")
      BackToStartMenu();
    else
      ResetLevel();
  }
  if (c && Input::GetKeyDown(KeyCode::W)) TriggerWinCondition(true);
  if (Input::GetKeyDown(KeyCode::Escape)) GoToMainMenu();
}

// The common path for burgers and apples. `counter` refers to burgerCounter or appleCounter, and
// the two ids name the matching entries in the store. An empty template or a failed copy returns
// null before anything is counted or announced.
Attractor* GameCore::Spawn(const engine::Template& food, const Vector3& pos, const char* name,
                           int& counter, engine::Event<>& spawned, const char* totalId,
                           const char* levelId) {
  if (!food) return nullptr;
  GameObject* go = engine::Instantiate(food);
  if (go == nullptr) return nullptr;
  go->transform()->set_position(pos);
  // Hanging the food under the controller is what lets CleanUpBurgersAndApples find it again among
  // the children.
  go->transform()->SetParent(transform());
  go->set_name(name);
  counter += 1;
  // The sum is 1 only for the very first food of either kind, 1 + 0 or 0 + 1, so the counter has
  // to be raised before this test. The second spawn makes it 2 and the list is left alone.
  if (burgerCounter + appleCounter == 1) DestroyUponSpawn();
  // Listeners run after the controller's counters have gone up but before the store's, so a
  // handler that reads the store here still sees the previous numbers.
  spawned.Invoke();
  // The first entry keeps running across levels as far as this controller is concerned; the second
  // goes back to zero in HandleOnSceneLoaded.
  ValueStore::It().IncrementValue(totalId, 1);
  ValueStore::It().IncrementValue(levelId, 1);
  // Null when the template carries no Attractor on its root object, although the object exists and
  // has been counted.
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
  // Emptied so that a further call, which is also open to content as an operation, finds nothing
  // to destroy.
  destroyUponUserSpawn.clear();
}

// Includes inactive food. Only the objects go: burgerCounter, appleCounter and the store keep
// their values, so food that was cleaned up still counts as spawned.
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
  // The counters still hold the play before the announcement (the level left behind, or the
  // one being reset), which is no win: nothing is booked here.
  if (level)
    announcedLevel_ = std::move(level);
  else
    Log::Warning("GameCore: a level was announced without its data");
  ValueStore& store = ValueStore::It();
  store.StoreValue("CollideWithLoseObjectInLevel", 0);
  store.StoreValue("ApplesSpawnedInLevel", 0);
  store.StoreValue("BurgersSpawnedInLevel", 0);
}

void GameCore::OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode) {
  Log::Info("<color=blue>GameCore on Level Load!</color>");
  // Also keeps repeated scene loads from stacking up UIs: as soon as one is present, this handler
  // makes no other.
  if (SceneHoldsMainUi(scene)) return;
  const TemplateLookup* lookup = TemplateLookup::it.get().get();
  const engine::Template uiMain =
      lookup != nullptr ? lookup->GetTemplate("uiMain") : engine::Template{};
  if (!uiMain) {
    Log::Warning("GameCore: the scene has no main UI and no template \"uiMain\" to make one");
    return;
  }
  // Switched on explicitly, so that the new UI shows whatever state its template is in.
  if (GameObject* made = engine::Instantiate(uiMain)) made->SetActive(true);
}

void GameCore::StressReset() {
  MainUi* ui = MainUi::current.get();
  if (ui == nullptr) {
    if (!stressResetSkipLogged_) Log::Info("GameCore: no main UI, the reset panel does not pulse");
    // Logged once per controller, as this method may be called on every frame while the reset
    // control is held.
    stressResetSkipLogged_ = true;
    return;
  }
  // The absolute sine swings between 0 and 30, giving heights from 100 to 130 percent. At 0.52 s
  // the angle is about 1.57, the sine is 1 and the height 130; the pulse repeats about every 1.05
  // s. Real time keeps it moving when the game clock is stopped.
  const float swing = std::abs(30.0f * std::sin(3.0f * engine::Time::realtimeSinceStartup()));
  ui->SetResetPanelHeightPercentage(100.0f + swing);
}

// ---- win and lose ---------------------------------------------------------------------------

void GameCore::TriggerWinCondition() {
  TriggerWinCondition(false);
}

void GameCore::TriggerWinCondition(bool quickWin) {
  if (BattleRoyalMode* mode = BattleRoyal()) {
    ScorePartyGoal(*mode, PartySide::Red);
    return;
  }
  if (hasWon) return;
  hasWon = true;
  timeForLevel = engine::Time::timeSinceLevelLoad();

  ValueStore& store = ValueStore::It();
  // A store id holding another kind (a scene's own id set to one of the game's) costs that
  // value only: the unlock is saved and the celebration goes on whatever the store does.
  const auto book = [](const char* storeId, const auto& write) {
    try {
      write();
    } catch (const std::exception& e) {
      Log::Error(std::string("GameCore: the win is not counted in \"") + storeId +
                 "\": " + e.what());
    }
  };
  const std::shared_ptr<LevelList>& stage = LvlOrder::CurrentStage();
  const int next = LvlOrder::CurrentLevel.get() + 1;
  // A custom level is not a campaign entry: its win unlocks nothing and leaves the count as it
  // is. A negative index would point before the stage; such a win unlocks nothing either.
  if (!InCustomLevel() && stage && next >= 0 && next < static_cast<int>(stage->size())) {
    if (const auto& entry = (*stage)[static_cast<std::size_t>(next)]) entry->IsUnlocked = true;
    book("LevelsCleared", [&] {
      store.StoreValue("LevelsCleared", 0);
      for (const auto& entry : *stage)
        if (entry && entry->IsUnlocked) store.IncrementValue("LevelsCleared", 1);
    });
  }
  book("CurrentLevelTimeCompleted",
       [&] { store.StoreValue("CurrentLevelTimeCompleted", timeForLevel); });
  book("LevelsClearedWithOnlyApples", [this] { BookApplesOnlyWin(); });
  PlayerDataLoader::SavePlayerData();

  if (quickWin)
    GoToNextLevel();
  else
    StartRoutine(WinRoutine());
}

void GameCore::TriggerLoseCondition() {
  if (BattleRoyalMode* mode = BattleRoyal()) {
    ScorePartyGoal(*mode, PartySide::Blue);
    return;
  }
  if (hasWon) return;
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name());
}

void GameCore::ScorePartyGoal(BattleRoyalMode& mode, PartySide side) {
  // Once a side has won, the banner is up and the match over: a late goal would put its pop-up
  // over the winner's banner.
  if (mode.MatchDecided()) return;
  mode.AddGoal(side);
  mode.SpawnShipRandom();
  mode.ResetBalls();
  const int score = mode.Score(side);
  const int winScore = mode.WinScore();
  if (score >= winScore) return;
  const std::string text = side == PartySide::Red
                               ? "Red scored!\n Now " + std::to_string(score) + "; " +
                                     std::to_string(winScore) + " to win!"
                               : "Blue scored!\n Now " + std::to_string(score) + ";\n" +
                                     std::to_string(winScore) + " to win!";
  StartRoutine(ShowGenericPopupRoutine(text));
}

// Starts only the celebration: unlike an ordinary win, it unlocks and saves nothing here and does
// not touch hasWon.
void GameCore::TriggerWinConditionBBB(const std::string& winner) {
  StartRoutine(WinRoutineBBB(winner));
}

void GameCore::TriggerWinConditionBattleRoyal(const std::string& winner) {
  StartRoutine(WinRoutineBattleRoyal(winner));
}

bool GameCore::InCustomLevel() {
  return engine::SceneManager::GetActiveScene().name() == LevelLoader::kCustomLevelScene;
}

std::shared_ptr<LevelData> GameCore::PlayedLevel() const {
  if (announcedLevel_) return announcedLevel_;
  // Reloaded after a reset or a loss, or started by name: the loader announced nothing to this
  // controller.
  if (InCustomLevel()) {
    const LevelLoader* loader = LevelLoader::it.get().get();
    return loader != nullptr ? loader->PlayingCustomLevel() : nullptr;
  }
  const std::shared_ptr<LevelList>& stage = LvlOrder::CurrentStage();
  const int index = LvlOrder::CurrentLevel.get();
  if (!stage || index < 0 || index >= static_cast<int>(stage->size())) return nullptr;
  const std::shared_ptr<LevelData>& entry = (*stage)[static_cast<std::size_t>(index)];
  if (!entry || entry->SceneName != engine::SceneManager::GetActiveScene().name()) return nullptr;
  return entry;
}

void GameCore::BookApplesOnlyWin() {
  if (burgerCounter != 0 || appleCounter == 0) return;
  const std::shared_ptr<LevelData> level = PlayedLevel();
  if (!level) {
    Log::Info("GameCore: won with apples only, but in a level that no entry names");
    return;
  }
  ValueStore& store = ValueStore::It();
  auto cleared = store.GetOrCreateValue<std::shared_ptr<StoreList>>("LevelsClearedWithOnlyApples");
  if (!cleared) cleared = std::make_shared<StoreList>();
  if (std::find(cleared->begin(), cleared->end(), level->LevelName) != cleared->end()) return;
  cleared->push_back(level->LevelName);
  store.StoreValue("LevelsClearedWithOnlyApples", cleared);
}

void GameCore::GoToNextLevel() {
  // After a custom level the campaign's next entry is no reward the player earned (it may be
  // locked): the player goes back to the menu that the custom levels are chosen from.
  if (InCustomLevel()) {
    GoToMainMenu();
    return;
  }
  if (LevelLoader* loader = LevelLoader::it.get().get())
    loader->GoToNextLevel();
  else
    Log::Warning("GameCore: no level loader to go on to the next level");
}

// ---- celebrations ---------------------------------------------------------------------------

engine::Routine GameCore::WinRoutine() {
  if (ship) Explode(ship.get());
  PlayExplo();
  PlayRatingsOpen();
  co_await engine::WaitSeconds(1.0f);

  Log::Info("Show Ratings");
  if (MainUi* ui = MainUi::current.get()) {
    // Shared with the callback, which the results screen may call after this routine has
    // ended with its scene.
    auto displaying = std::make_shared<bool>(true);
    ui->ShowRatings([displaying] { *displaying = false; });
    while (*displaying) co_await engine::NextFrame{};
    co_await engine::WaitSeconds(1.0f);
    if (MainUi* still = MainUi::current.get()) still->HideRatings();
  } else {
    // Nobody could report the reveal: waiting would never end.
    Log::Warning("GameCore: no main UI, the ratings are not shown");
    co_await engine::WaitSeconds(1.0f);
  }
  co_await engine::WaitSeconds(0.5f);
  // A quick celebration may end while the curtain that brought the level still leaves: the way
  // on waits for it instead of being dropped (a change the player asked for meanwhile ends this
  // routine with its scene).
  while (LevelLoader::SceneChangeUnderWay()) co_await engine::NextFrame{};
  GoToNextLevel();
}

engine::Routine GameCore::WinRoutineBattleRoyal(std::string winner) {
  return PartyWinRoutine(std::move(winner));
}

engine::Routine GameCore::WinRoutineBBB(std::string winner) {
  return PartyWinRoutine(std::move(winner));
}

engine::Routine GameCore::PartyWinRoutine(std::string winner) {
  PlayExplo();
  PlayRatingsOpen();
  Log::Info("Show Score");
  if (MainUi* ui = MainUi::current.get())
    ui->ShowWinner(winner);
  else
    Log::Warning("GameCore: no main UI, the winner " + winner + " is not shown");
  co_await engine::WaitSeconds(3.0f);
  if (MainUi* ui = MainUi::current.get()) ui->HideWinner();
  co_await engine::WaitSeconds(0.5f);
  while (LevelLoader::SceneChangeUnderWay()) co_await engine::NextFrame{};
  GoToMainMenu();
}

// Takes 2.7 s in all and, unlike the win routines, ends without changing the scene, so play can go
// on afterwards.
engine::Routine GameCore::ShowGenericPopupRoutine(std::string text) {
  PlayExplo();
  PlayRatingsOpen();
  Log::Info("Show generic popup with text: " + text);
  if (MainUi* ui = MainUi::current.get())
    ui->ShowGenericPopUp(text);
  else
    Log::Warning("GameCore: no main UI, the pop-up is not shown");
  co_await engine::WaitSeconds(2.2f);
  if (MainUi* ui = MainUi::current.get()) ui->HideGenericPopUp();
  co_await engine::WaitSeconds(0.5f);
}

void GameCore::PlayRatingsOpen() {
  AudioManager* audio = AudioManager::it.get().get();
  if (audio == nullptr) return;
  // Two sounds from the same group overlap: the first starts without delay, the second follows 0.2
  // s later.
  StartRoutine(audio->PlayRndDelayed("sndsRatingsOpen", 0.4f, 0.0f, 0.0f, true));
  StartRoutine(audio->PlayRndDelayed("sndsRatingsOpen", 0.6f, 0.1f, 0.2f, true));
}

void GameCore::PlayExplo() {
  AudioManager* audio = AudioManager::it.get().get();
  // Seven explosions: the first two go off at once, and the other five are spread over the time
  // from 0.2 to 0.5 s. Each call therefore takes exactly five numbers from the random sequence.
  for (int i = 0; i < 7; ++i) {
    // Drawn with or without a sound manager, so that the scene's random sequence does not
    // depend on whether it can make sounds.
    const float delay = i < 2 ? 0.0f : engine::Random::Range(0.2f, 0.5f);
    if (audio != nullptr)
      StartRoutine(audio->PlayRndDelayed("sndsExplosions", 0.5f, 0.2f, delay, true));
  }
}

engine::ParticleSystem* GameCore::MakeFireworks(const Vector3& inPos) {
  // The sounds do not depend on the template: without one they still play and the result is null.
  PlayExplo();
  if (!templateFireworks) return nullptr;
  GameObject* fireworks = engine::Instantiate(templateFireworks);
  if (fireworks == nullptr) return nullptr;
  // Only x and y come from the caller; the depth is fixed, so a camera position can be passed in
  // as it is.
  fireworks->transform()->set_position({inPos.x, inPos.y, -13.0f});
  return fireworks->GetComponentInChildren<engine::ParticleSystem>(true);
}

engine::ParticleSystem* GameCore::MakeFireworks() {
  // Falls back to a direct lookup because the cached camera is filled in Update and may still be
  // empty.
  engine::Camera* cam = camMain.get() ? camMain.get().get() : engine::Camera::main();
  if (cam == nullptr) {
    Log::Warning("GameCore: no main camera, the fireworks go off at the origin");
    return MakeFireworks(Vector3{});
  }
  return MakeFireworks(cam->transform()->position());
}

// Works in three passes: sort the components, remove all but the visuals and transforms, then give
// each visible object a body, a collider and a push of its own. Null is ignored.
void GameCore::Explode(GameObject* goToExplode) {
  if (goToExplode == nullptr) return;
  // Read before the hierarchy is taken apart; the fireworks at the end go off here.
  const Vector3 at = goToExplode->transform()->position();

  std::vector<engine::Ref<GameObject>> pieces;
  // Components are collected first and destroyed later, so the walk never meets a list that
  // changes under it. References are kept instead of plain pointers because removing one component
  // may take another with it; the loops below then skip the empty entry.
  std::vector<engine::Ref<engine::Component>> removed;
  std::vector<engine::Ref<engine::Component>> removedBodies;
  for (engine::Component* c : goToExplode->GetComponentsInChildren<engine::Component>()) {
    if (dynamic_cast<engine::Renderer*>(c) != nullptr) {
      GameObject* go = c->gameObject();
      // An object with several renderers is listed once, or it would receive several bodies and
      // pushes.
      const bool known = std::any_of(pieces.begin(), pieces.end(),
                                     [go](const auto& piece) { return piece.get() == go; });
      if (!known) pieces.emplace_back(go);
    } else if (dynamic_cast<engine::Transform*>(c) != nullptr ||
               dynamic_cast<engine::RectTransform*>(c) != nullptr) {
      continue;
    } else if (c == this) {
      // The controller on the exploding object runs this very call and its routines.
      continue;
    } else if (dynamic_cast<engine::Rigidbody2D*>(c) != nullptr) {
      removedBodies.emplace_back(c);
    } else {
      removed.emplace_back(c);
    }
  }
  // Removed at once, bodies last (so that their colliders do not fall back to static bodies
  // first), because each piece gets a fresh body and collider in this same call. The trigger
  // dispatch that may have led here holds ids, not the colliders themselves.
  for (const auto& c : removed)
    if (c) engine::DestroyImmediate(c.get());
  for (const auto& c : removedBodies)
    if (c) engine::DestroyImmediate(c.get());

  // The pieces move to a new root so that those which were children stay visible when the original
  // object is switched off at the end.
  GameObject* exploded = GameObject::Create("exploded_" + goToExplode->name());
  for (const auto& piece : pieces) {
    if (!piece) continue;
    // The second argument keeps the world pose, so the pieces start exactly where they were.
    piece->transform()->SetParent(exploded->transform(), true);

    // Starts at the largest float so that the first renderer replaces it. The smallest half-extent
    // wins: renderers of 0.8 by 0.5 and 0.6 by 0.9 give a radius of 0.5, which keeps the circle
    // within the narrowest side.
    float radius = std::numeric_limits<float>::max();
    for (const engine::Renderer* r : piece->GetComponents<engine::Renderer>()) {
      const engine::Bounds bounds = r->bounds();
      radius = std::min({radius, bounds.extents.x, bounds.extents.y});
    }

    auto* body = piece->AddComponent<engine::Rigidbody2D>();
    piece->AddComponent<engine::CircleCollider2D>()->set_radius(radius);
    // Normalising leaves only the direction to chance: a draw of (0.3, -0.4) becomes (0.6, -0.8),
    // so the push has the strength explosionForce however short the drawn vector was.
    const engine::Vector2 direction =
        engine::Vector2{engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f)}
            .normalized();
    body->AddForce(direction * explosionForce, engine::ForceMode2D::Impulse);
    body->AddTorque(explosionForce * engine::Random::Range(-1.0f, 1.0f),
                    engine::ForceMode2D::Force);

    if (templateSmoke) {
      // Made as a child of the piece, centred on it, so the smoke travels along with it.
      if (GameObject* smoke = engine::Instantiate(templateSmoke, piece->transform()))
        smoke->transform()->set_localPosition({0.0f, 0.0f, 0.0f});
    }
  }

  goToExplode->SetActive(false);
  MakeFireworks(at);
}

}  // namespace game
