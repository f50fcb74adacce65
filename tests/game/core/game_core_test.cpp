// GameCore: pointer and touch spawning with its cooldowns, the first-spawn clean-up, the store
// counters, UI selection against spawning and the shortcut keys, and the level-loaded
// bookkeeping of apples-only levels.
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Touch.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/core/Attractor.h"
#include "game/core/GameCore.h"
#include "game/core/LiquidManager.h"
#include "game/flow/FlowTest.h"
#include "game/flow/LevelLoader.h"
#include "game/progress/ValueStore.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

// Runs GameCore in an opened level with scripted pointer, touch and key input, and judges it by
// its spawned children, its counters and the value store. Configure chooses a fresh data folder,
// SetUp opens lvl1 as a desktop with the pointer at (400, 300), and Core returns a controller that
// has already run one frame. From there a test sets input, steps time past the spawn cooldown and
// looks at the children through Spawned. TearDown lets the base finish before it deletes the
// folder that the runtime was given.
class GameCoreTest : public test::FlowTest {
 protected:
  void Configure(engine::RuntimeSettings& settings) override {
    folder = engine::test::FreshTestFolder("bm_gamecore");
    settings.persistentDataPath = folder;
  }
  void SetUp() override {
    FlowTest::SetUp();
    RegisterScene("lvl1");
    Open("lvl1");
    scripted.SetDeviceType(engine::DeviceType::Desktop);
    scripted.SetMousePosition({400.0f, 300.0f});
  }
  void TearDown() override {
    FlowTest::TearDown();
    std::filesystem::remove_all(folder);
  }

  // The builder captures by value, so it can run after this function has returned. For the name
  // that copies the pointer and not the text; the callers pass literals, which outlive it.
  static engine::Template Food(const char* name, bool distractor) {
    return engine::Template(engine::Templates::BuildInStore([name, distractor] {
      GameObject* go = GameObject::Create(name);
      go->AddComponent<Attractor>()->forceDistractor = distractor;
      return go;
    }));
  }

  // A started controller with a burger and an apple template.
  GameCore* Core() {
    GameObject* go = GameObject::Create("GameCore");
    auto* core = go->AddComponent<GameCore>();
    core->attractorTemplate = Food("Burger", false);
    core->disctractorTemplate = Food("Apple", true);
    // The templates are set before this step, so they are in place when the controller starts.
    Step();
    return core;
  }

  // Spawned food is parented to the controller, so its direct children are searched. The result
  // keeps child order, which the touch test relies on to match food with touches.
  static std::vector<GameObject*> Spawned(GameCore* core, const std::string& name) {
    std::vector<GameObject*> found;
    for (int i = 0; i < core->transform()->childCount(); ++i) {
      GameObject* child = core->transform()->GetChild(i)->gameObject();
      if (child->name() == name) found.push_back(child);
    }
    return found;
  }

  ValueStore& store() { return ValueStore::It(); }

  std::filesystem::path folder;
};

TEST_F(GameCoreTest, StartPublishesItSetsGravityAndFindsTheShip) {
  GameObject* ship = GameObject::Create("Ship");
  GameObject* go = GameObject::Create("GameCore");
  auto* core = go->AddComponent<GameCore>();
  core->levelGravity = {1.0f, -2.0f};
  // Gravity is set on the component before this step because Start copies it into the global
  // physics setting.
  Step();
  EXPECT_EQ(GameCore::it.get().get(), core);
  EXPECT_EQ(core->ship.get(), ship);
  EXPECT_FLOAT_EQ(engine::Physics2D::gravity().x, 1.0f);
  EXPECT_FLOAT_EQ(engine::Physics2D::gravity().y, -2.0f);
}

// The container outlives the first 0.5 s and is gone after 1.1 s, on either side of a levelTime of
// 1. The reference in the controller is empty afterwards as well.
TEST_F(GameCoreTest, TheShipContainerGoesOnceTheLevelHasRunLevelTime) {
  GameCore* core = Core();
  core->levelTime = 1.0f;
  core->shipContainer = GameObject::Create("Container");
  StepSeconds(0.5);
  EXPECT_NE(GameObject::Find("Container"), nullptr);
  StepSeconds(0.6);
  EXPECT_EQ(GameObject::Find("Container"), nullptr);
  EXPECT_FALSE(core->shipContainer);
}

// The cooldown also runs from the start of the level, so a button held from the first frame has to
// wait like any other. Spawns fall on frames, which puts each gap between 0.2 and 0.22 s: at most
// 1 / 0.2 = 5 in the held second and at least 4.
TEST_F(GameCoreTest, AHeldButtonSpawnsOnePerCooldownAndNotDuringTheFirst) {
  struct Case {
    int button;
    const char* name;
  };
  constexpr float kFrame = 0.02f;
  // Allows for rounding in the accumulated float time.
  constexpr float kSlack = 1e-4f;
  for (const Case& c : {Case{0, "AttractorByClick"}, Case{1, "DistractorByClick"}}) {
    SCOPED_TRACE(c.name);
    GameCore* core = Core();
    const float started = engine::Time::time();
    std::vector<float> at;
    auto record = [&at] { at.push_back(engine::Time::time()); };
    // Both events feed one list, so a spawn of the wrong kind would show up too, first as an extra
    // time and then in the count by name.
    core->OnAttractorSpawned.Add(record);
    core->OnDetractorSpawned.Add(record);
    scripted.SetMouseButton(c.button, true);
    StepSeconds(1.0);
    scripted.SetMouseButton(c.button, false);
    Step();
    // One spawn in the first frame past each cooldown of 0.2 s.
    ASSERT_GE(at.size(), 4u);
    ASSERT_LE(at.size(), 5u);
    EXPECT_GE(at[0] - started, 0.2f - kSlack);
    EXPECT_LE(at[0] - started, 0.2f + kFrame + kSlack);
    for (std::size_t i = 1; i < at.size(); ++i) {
      EXPECT_GE(at[i] - at[i - 1], 0.2f - kSlack);
      EXPECT_LE(at[i] - at[i - 1], 0.2f + kFrame + kSlack);
    }
    EXPECT_EQ(Spawned(core, c.name).size(), at.size());
    EXPECT_EQ(static_cast<std::size_t>(core->burgerCounter + core->appleCounter), at.size());

    // The frame in which exactly the cooldown has passed spawns: a cooldown as long as the time
    // since the last spawn, and a frame of no time.
    StepSeconds(0.5);
    const float since =
        c.button == 0 ? core->timeSinceLastBurgerSpawned : core->timeSinceLastAppleSpawned;
    // Makes the cooldown equal to the time already passed, to the last bit. The next frame takes
    // no time, so elapsed and cooldown are equal when compared, and a strict greater-than would
    // spawn nothing.
    core->burgerCooldown = core->appleCooldown = engine::Time::time() - since;
    at.clear();
    scripted.SetMouseButton(c.button, true);
    Step(1, 0.0);
    scripted.SetMouseButton(c.button, false);
    EXPECT_EQ(at.size(), 1u) << "a cooldown is over once that much time has passed";
    engine::DestroyImmediate(core->gameObject());
  }
}

// The two kinds have separate cooldowns, so one does not hold up the other. One frame past 0.2 s
// is enough for a first spawn of each and too short for a second.
TEST_F(GameCoreTest, BothButtonsSpawnBothKindsAtThePointerInOneFrame) {
  GameCore* core = Core();
  scripted.SetMouseButton(0, true);
  scripted.SetMouseButton(1, true);
  StepSeconds(0.2);
  Step();
  ASSERT_EQ(Spawned(core, "AttractorByClick").size(), 1u);
  ASSERT_EQ(Spawned(core, "DistractorByClick").size(), 1u);
  const Vector3 expected = engine::Camera::main()->ScreenToWorldPoint({400.0f, 300.0f, 0.0f});
  const Vector3 at = Spawned(core, "AttractorByClick")[0]->transform()->position();
  EXPECT_FLOAT_EQ(at.x, expected.x);
  EXPECT_FLOAT_EQ(at.y, expected.y);
  // x and y come from the camera, but the depth is a fixed 79.07 and not what ScreenToWorldPoint
  // returns.
  EXPECT_FLOAT_EQ(at.z, 79.07f);
  EXPECT_TRUE(Spawned(core, "DistractorByClick")[0]->GetComponent<Attractor>()->forceDistractor);
}

// An empty template stops the spawn before it is counted, so the counter stays at 0 for the whole
// held second.
TEST_F(GameCoreTest, WithoutAnAppleTemplateTheSecondaryButtonSpawnsNothing) {
  GameCore* core = Core();
  core->disctractorTemplate = engine::Template();
  scripted.SetMouseButton(1, true);
  StepSeconds(1.0);
  EXPECT_EQ(core->appleCounter, 0);
  EXPECT_EQ(core->transform()->childCount(), 0);
}

// Whether the first spawn has happened is remembered per controller, hence a new one for each
// round. Burger and apple share that memory: after either, a spawn of the other kind leaves the
// list alone as well.
TEST_F(GameCoreTest, TheFirstSpawnOfEitherKindClearsTheHintsAndLaterOnesLeaveTheList) {
  for (bool appleFirst : {false, true}) {
    SCOPED_TRACE(appleFirst ? "apple first" : "burger first");
    GameCore* core = Core();
    GameObject* hint = GameObject::Create("Hint");
    core->destroyUponUserSpawn = {hint};
    if (appleFirst)
      core->CreateDistractorByPos(1.0f, 2.0f);
    else
      core->CreateAttractorByPos(1.0f, 2.0f);
    // The list is emptied at once, while the hint object itself is looked for after a step.
    EXPECT_TRUE(core->destroyUponUserSpawn.empty());
    Step();
    EXPECT_EQ(GameObject::Find("Hint"), nullptr);

    GameObject* late = GameObject::Create("Late");
    core->destroyUponUserSpawn = {late};
    core->CreateAttractorByPos(1.0f, 2.0f);
    core->CreateDistractorByPos(1.0f, 2.0f);
    Step();
    EXPECT_EQ(core->destroyUponUserSpawn.size(), 1u);
    EXPECT_NE(GameObject::Find("Late"), nullptr);
    engine::DestroyImmediate(late);
    engine::DestroyImmediate(core->gameObject());
  }
}

// Each spawn raises two store values, the running total and the one for the level. The overload
// that takes a Vector3 keeps its z of 5, while the one with two floats places the food at 79.07.
TEST_F(GameCoreTest, SpawningCountsInTheStoreAndReturnsTheFood) {
  GameCore* core = Core();
  Attractor* burger = core->CreateAttractorByPos(Vector3{3.0f, 4.0f, 5.0f});
  ASSERT_NE(burger, nullptr);
  EXPECT_EQ(burger->transform()->parent(), core->transform());
  EXPECT_FLOAT_EQ(burger->transform()->position().z, 5.0f);
  EXPECT_FLOAT_EQ(core->CreateDistractorByPos(1.0f, 1.0f)->transform()->position().z, 79.07f);
  core->CreateDistractorByPos(1.0f, 1.0f);
  EXPECT_EQ(store().GetValue<int>("BurgersSpawned"), 1);
  EXPECT_EQ(store().GetValue<int>("BurgersSpawnedInLevel"), 1);
  EXPECT_EQ(store().GetValue<int>("ApplesSpawned"), 2);
  EXPECT_EQ(store().GetValue<int>("ApplesSpawnedInLevel"), 2);

  core->attractorTemplate = engine::Template();
  EXPECT_EQ(core->CreateAttractorByPos(0.0f, 0.0f), nullptr);
  // The failed attempt returns null and leaves the count at the one burger made before.
  EXPECT_EQ(core->burgerCounter, 1);

  core->CleanUpBurgersAndApples();
  Step();
  EXPECT_EQ(core->transform()->childCount(), 0);
}

// The selection is checked for spawning but not for keys. The frame of the press spawns nothing
// either, because the first cooldown of 0.2 s is still running.
TEST_F(GameCoreTest, ASelectedUiElementBlocksSpawningButNotTheShortcutKeys) {
  GameCore* core = Core();
  auto* events = GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  GameObject* field = GameObject::Create("Field");
  // Pressed first: a press on empty space would itself clear the selection.
  scripted.SetMouseButton(0, true);
  scripted.SetMouseButton(1, true);
  Step();
  events->SetSelectedGameObject(field);
  ASSERT_EQ(events->currentSelectedGameObject(), field);
  StepSeconds(1.0);
  // Checked again after the second has passed: had the selection been lost on the way, the zero
  // below would not show what blocked the spawns.
  ASSERT_EQ(events->currentSelectedGameObject(), field);
  EXPECT_EQ(core->burgerCounter + core->appleCounter, 0);

  engine::LogCapture log;
  scripted.TapKey(engine::KeyCode::C);
  scripted.TapKey(engine::KeyCode::R);
  // Both taps fall into this one frame, which is what makes them the shortcut.
  Step();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "ResetLevel"));

  // C alone, or C and R in different frames, is no shortcut.
  log.Clear();
  scripted.TapKey(engine::KeyCode::C);
  Step();
  scripted.TapKey(engine::KeyCode::R);
  Step();
  EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "ResetLevel"));

  events->SetSelectedGameObject(nullptr);
  // The buttons are still held from the start of the test, so clearing the selection is enough and
  // no new press is needed.
  StepSeconds(0.3);
  EXPECT_GT(core->burgerCounter, 0);
  EXPECT_GT(core->appleCounter, 0);
}

// C with R resets a level, but on the end screen the same keys lead to the main menu. Escape leads
// there from a level.
TEST_F(GameCoreTest, ShortcutKeysLeadToTheMainMenuFromTheEndScreenAndOnEscape) {
  struct Case {
    const char* scene;
    std::vector<engine::KeyCode> keys;
  };
  RegisterScene("endScreen");
  RegisterScene("00_mainMenu");
  MakeManager();
  const std::vector<Case> cases = {
      {"endScreen", {engine::KeyCode::C, engine::KeyCode::R}},
      {"lvl1", {engine::KeyCode::Escape}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Open(c.scene);
    // Made after the scene is opened, so the controller starts in the scene under test.
    Core();
    for (engine::KeyCode key : c.keys) scripted.TapKey(key);
    StepSeconds(8.0);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "00_mainMenu");
  }
}

// The button is held for five cooldowns' worth of time, so the zero is due to edit mode and not to
// waiting.
TEST_F(GameCoreTest, EditModeBlocksPointerSpawning) {
  GameCore* core = Core();
  core->isEditorInEditMode = true;
  scripted.SetMouseButton(0, true);
  StepSeconds(1.0);
  EXPECT_EQ(core->burgerCounter, 0);
}

// The cooldown is checked per frame and not per touch: three touches in one frame give three
// pieces of food. burgerChosen decides the kind, since a touch has no second button.
TEST_F(GameCoreTest, OnAHandheldEveryTouchOfTheFrameSpawnsTheChosenFood) {
  struct Case {
    bool burgerChosen;
    const char* name;
  };
  for (const Case& c : {Case{true, "AttractorByClick"}, Case{false, "DistractorByClick"}}) {
    SCOPED_TRACE(c.name);
    scripted.SetDeviceType(engine::DeviceType::Handheld);
    GameCore* core = Core();
    core->burgerChosen = c.burgerChosen;
    // Lets the first cooldown pass, so the touches of the next frame can spawn.
    StepSeconds(0.2);
    const std::vector<engine::Vector2> where{{100.0f, 100.0f}, {400.0f, 300.0f}, {700.0f, 500.0f}};
    std::vector<engine::Touch> touches;
    for (int i = 0; i < 3; ++i) {
      engine::Touch touch;
      touch.fingerId = i;
      touch.position = where[static_cast<std::size_t>(i)];
      touches.push_back(touch);
    }
    scripted.SetTouches(touches);
    Step();
    scripted.SetTouches({});
    const std::vector<GameObject*> food = Spawned(core, c.name);
    ASSERT_EQ(food.size(), 3u);
    EXPECT_EQ(core->burgerCounter + core->appleCounter, 3);
    for (std::size_t i = 0; i < 3; ++i) {
      const Vector3 expected =
          engine::Camera::main()->ScreenToWorldPoint({where[i].x, where[i].y, 0.0f});
      EXPECT_FLOAT_EQ(food[i]->transform()->position().x, expected.x);
      EXPECT_FLOAT_EQ(food[i]->transform()->position().y, expected.y);
    }
    // With the touches lifted, another frame adds nothing.
    Step();
    EXPECT_EQ(Spawned(core, c.name).size(), 3u);
    engine::DestroyImmediate(core->gameObject());
  }
}

// The case of no burgers and two apples is the one that looks like an apples-only clear, and even
// that leaves the list untouched.
TEST_F(GameCoreTest, AnAnnouncedLevelRestartsTheLevelCountersAndIsNoWin) {
  // Whatever the play before it held (the intro, a level left or reset), entering a level books
  // nothing on the apples-only list: only a win does.
  struct Case {
    int burgers;
    int apples;
  };
  for (const Case& c : {Case{0, 0}, Case{0, 2}, Case{3, 4}}) {
    SCOPED_TRACE(c.apples);
    // The store outlives each round's objects, so values from the previous case are removed here.
    store().Clear();
    auto* loader = GameObject::Create("LevelLoader")->AddComponent<LevelLoader>();
    GameCore* core = Core();
    // Stored after the controller has started and with no step before the announcement, so the
    // zeros below can be put down to HandleLevelLoaded.
    store().StoreValue("BurgersSpawnedInLevel", c.burgers);
    store().StoreValue("ApplesSpawnedInLevel", c.apples);
    store().StoreValue("CollideWithLoseObjectInLevel", 1);
    loader->HandleLevelLoaded(std::make_shared<LevelData>(true, "lvl1", "Level One"));
    EXPECT_EQ(store().GetValue<int>("BurgersSpawnedInLevel"), 0);
    EXPECT_EQ(store().GetValue<int>("ApplesSpawnedInLevel"), 0);
    EXPECT_EQ(store().GetValue<int>("CollideWithLoseObjectInLevel"), 0);
    EXPECT_FALSE(store().Contains("LevelsClearedWithOnlyApples"));
    engine::DestroyImmediate(core->gameObject());
    engine::DestroyImmediate(loader->gameObject());
  }
}

// The controller is what resets the counters when a level is announced. With it destroyed the
// value stays at 2, which shows that the loader no longer calls it, and the static slot reads null
// instead of a dead pointer.
TEST_F(GameCoreTest, ADestroyedControllerLeavesTheLoaderAndItsSlot) {
  auto* loader = GameObject::Create("LevelLoader")->AddComponent<LevelLoader>();
  GameCore* core = Core();
  engine::DestroyImmediate(core->gameObject());
  EXPECT_EQ(GameCore::it.get().get(), nullptr);
  store().StoreValue("ApplesSpawnedInLevel", 2);
  loader->HandleLevelLoaded(std::make_shared<LevelData>(true, "lvl1", "Level One"));
  EXPECT_EQ(store().GetValue<int>("ApplesSpawnedInLevel"), 2);
}

// No step is run, so the source is already in place before the controller's first frame. It is a
// function and not a stored material, which is why it returns one that was assigned after the
// component was added.
TEST_F(GameCoreTest, TheCrowdTakesTheLevelsDefaultMaterial) {
  GameObject* go = GameObject::Create("GameCore");
  auto* core = go->AddComponent<GameCore>();
  auto material = engine::Asset<engine::PhysicsMaterial2D>(
      "Bouncy", std::make_shared<engine::PhysicsMaterial2D>());
  core->defaultPhysicsMaterial = material;
  ASSERT_NE(LiquidManager::defaultPhysicsMaterialSource.get(), nullptr);
  EXPECT_EQ(LiquidManager::defaultPhysicsMaterialSource.get()().get(), material.get());
}

}  // namespace
}  // namespace game
