// GameCore's end of a level: the campaign win's bookkeeping, the quick win, the celebration
// with the results screen, the loss, the party banners, the explosion into pieces, the reset
// panel's pulse and the main UI made for scenes without one.
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GameCore.h"
#include "game/core/RecordingMainUi.h"
#include "game/core/ShipCheckIfOnScreen.h"
#include "game/core/TemplateLookup.h"
#include "game/flow/FlowTest.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/TransitionManager.h"
#include "game/progress/LvlOrder.h"
#include "game/progress/ValueStore.h"

namespace game {
namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Vector3;
using test::RecordingMainUi;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Plays levels to their end in simulated time and checks what each ending leaves behind: unlocked
// stage entries, the current level index, stored values, the active scene, log lines and the calls
// a recording UI collected. The fixture opens a scene with a loader in place; a test then adds a
// GameCore, steps a frame so that it starts, triggers an ending and steps past the waits and the
// curtain. The stage, the level index and the store outlive a scene change, so loops over cases
// set or clear what they depend on. Two derived fixtures add ships to explode and scenes lacking a
// UI.
class GameCoreWinTest : public test::FlowTest {
 protected:
  void Configure(engine::RuntimeSettings& settings) override {
    // Both data paths point into one fresh folder, so a file found there was written during this
    // test.
    folder = engine::test::FreshTestFolder("bm_gamecore_win");
    settings.persistentDataPath = folder;
    settings.dataPath = folder;
  }
  void SetUp() override {
    FlowTest::SetUp();
    // A stage of five entries, the first three unlocked.
    auto stage = std::make_shared<LevelList>();
    // Entry i has index i - 1: "s1" to "s3" (indices 0 to 2) start open, and index 3, "s4", is the
    // first locked one.
    for (int i = 1; i <= 5; ++i) {
      const std::string scene = "s" + std::to_string(i);
      stage->push_back(std::make_shared<LevelData>(i <= 3, scene, "Level " + std::to_string(i)));
      RegisterScene(scene);
    }
    // The stage is shared by pointer, so an entry unlocked in one pass of a loop stays unlocked in
    // the next.
    LvlOrder::CurrentStage() = stage;
    RegisterScene(LevelLoader::kMainMenuScene);
    Open("s1");
    MakeManager(4);
    // The loader is still reached through LevelLoader::it after later calls of Open, so a test
    // does not make another.
    GameObject* go = GameObject::Create("LevelLoader");
    go->AddComponent<LevelLoader>();
    Step();
  }
  void TearDown() override {
    FlowTest::TearDown();
    std::filesystem::remove_all(folder);
  }

  // The new controller does its start work in the next stepped frame. That leaves room to set its
  // templates, or to create the ship it looks for, before calling Step.
  static GameCore* Core() { return GameObject::Create("GameCore")->AddComponent<GameCore>(); }
  static RecordingMainUi* Ui() { return GameObject::Create("UI")->AddComponent<RecordingMainUi>(); }
  static LevelList& Stage() { return *LvlOrder::CurrentStage(); }
  static std::string Scene() { return engine::SceneManager::GetActiveScene().name(); }
  ValueStore& store() { return ValueStore::It(); }

  std::filesystem::path folder;
};

// The cases run on one stage and build on each other. Index 1 leads to an entry that is already
// open, so the count becomes 3; index 2 opens index 3 and the count becomes 4; index 4 has no
// successor and still sees the entry opened by the case before it.
TEST_F(GameCoreWinTest, ACampaignWinUnlocksTheNextEntryAndCountsTheUnlockedOnes) {
  struct Case {
    int index;
    int levelsCleared;
    std::vector<bool> unlocked;
  };
  // At the last entry nothing is unlocked and the count is left as it was (7).
  for (const Case& c :
       {Case{1, 3, {true, true, true, false, false}}, Case{2, 4, {true, true, true, true, false}},
        Case{4, 7, {true, true, true, true, false}}}) {
    SCOPED_TRACE(c.index);
    Open("s1");
    // A file from the previous case would satisfy the existence check at the end, so it goes
    // first.
    std::filesystem::remove(folder / "playerdata.fat");
    store().StoreValue("LevelsCleared", 7);
    LvlOrder::CurrentLevel = c.index;
    GameCore* core = Core();
    // Playing for a known time before the win gives the level timer a value to compare; the
    // tolerance absorbs whole frames.
    StepSeconds(2.5);
    core->TriggerWinCondition(false);
    EXPECT_TRUE(core->hasWon);
    EXPECT_NEAR(core->timeForLevel, 2.5f, 0.05f);
    EXPECT_EQ(store().GetValue<int>("LevelsCleared"), c.levelsCleared);
    EXPECT_FLOAT_EQ(store().GetValue<float>("CurrentLevelTimeCompleted"), core->timeForLevel);
    std::vector<bool> unlocked;
    for (const auto& entry : Stage()) unlocked.push_back(entry->IsUnlocked);
    EXPECT_EQ(unlocked, c.unlocked);
    EXPECT_TRUE(std::filesystem::exists(folder / "playerdata.fat")) << "saved by this win";
  }
}

// The quick win does its bookkeeping in the frame that sees both keys: the next entry is open and
// the index has moved on after one step, while the UI has not been called. A celebrated win moves
// the index only after its waits.
TEST_F(GameCoreWinTest, CAndWWinAtOnceAndTheNextLevelLoadsWithoutRatings) {
  LvlOrder::CurrentLevel = 0;
  GameCore* core = Core();
  RecordingMainUi* ui = Ui();
  Step();
  scripted.TapKey(engine::KeyCode::C);
  scripted.TapKey(engine::KeyCode::W);
  Step();
  EXPECT_TRUE(core->hasWon);
  EXPECT_TRUE(Stage()[1]->IsUnlocked);
  EXPECT_EQ(LvlOrder::CurrentLevel.get(), 1);
  EXPECT_THAT(ui->calls, IsEmpty());
  // Seven seconds cover the curtain and the scene load behind it.
  StepSeconds(7.0);
  EXPECT_EQ(Scene(), "s2");
  EXPECT_FALSE(log.Contains(LogLevel::Info, "Show Ratings"));
}

TEST_F(GameCoreWinTest, OnlyALevelWonWithApplesAndNoBurgerGoesOnTheApplesOnlyList) {
  struct Case {
    const char* name;
    int burgers;
    int apples;
    bool quickWin;
    bool booked;
  };
  const std::vector<Case> cases = {
      {"apples only", 0, 2, false, true},
      {"apples only, won with C and W", 0, 1, true, true},
      // Neither this level nor the next, entered with its counters at 0, is booked.
      {"nothing at all, won with C and W", 0, 0, true, false},
      {"apples and a burger", 1, 3, false, false},
  };
  // An empty object is enough as food, because the booking depends on how many were created and
  // not on what they are.
  const engine::Template food =
      engine::Template(engine::Templates::BuildInStore([] { return GameObject::Create("Food"); }));
  // The next level has its controller, which hears the level announced.
  engine::SceneManager::Register("s2", [] { Core(); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A list left by the previous case would break the check that nothing was booked.
    store().Clear();
    Open("s1");
    LvlOrder::CurrentLevel = 0;
    GameCore* core = Core();
    core->attractorTemplate = food;
    core->disctractorTemplate = food;
    Step();
    // Burgers are made through the attractor call and apples through the distractor call, which is
    // how the controller tells the two counts apart.
    for (int i = 0; i < c.burgers; ++i) core->CreateAttractorByPos(0.0f, 0.0f);
    for (int i = 0; i < c.apples; ++i) core->CreateDistractorByPos(0.0f, 0.0f);
    // The keys are read during a frame, so this way of winning needs a step before hasWon can be
    // checked; the direct call sets it at once.
    if (c.quickWin) {
      scripted.TapKey(engine::KeyCode::C);
      scripted.TapKey(engine::KeyCode::W);
      Step();
    } else {
      core->TriggerWinCondition(false);
    }
    ASSERT_TRUE(core->hasWon);
    // Long enough for the slower route, the celebration followed by the curtain. The list is read
    // only after the next level has started, so a wrong booking by that level would show as well.
    StepSeconds(12.0);
    ASSERT_EQ(Scene(), "s2") << "the next level has been entered";
    const auto list = store().GetValue<std::shared_ptr<StoreList>>("LevelsClearedWithOnlyApples");
    if (c.booked) {
      ASSERT_NE(list, nullptr);
      EXPECT_THAT(*list, ElementsAre("Level 1"));
    } else {
      EXPECT_FALSE(store().Contains("LevelsClearedWithOnlyApples"));
    }
  }
}

TEST_F(GameCoreWinTest, AnApplesOnlyWinIsBookedOnceUnderTheNameOfTheLevelPlayed) {
  const engine::Template food =
      engine::Template(engine::Templates::BuildInStore([] { return GameObject::Create("Food"); }));
  // Plays one whole win in the scene that is open: a new controller, a frame to start it, one
  // apple and no burger, then the trigger. The name it is booked under comes from what the caller
  // set up before.
  const auto winWithAnApple = [&] {
    GameCore* core = Core();
    core->disctractorTemplate = food;
    Step();
    core->CreateDistractorByPos(0.0f, 0.0f);
    core->TriggerWinCondition(false);
  };
  // Reloaded after a loss: the level is the campaign's current entry.
  Open("s3");
  LvlOrder::CurrentLevel = 2;
  winWithAnApple();
  Open("s3");
  winWithAnApple();
  // A custom level, reloaded after a loss: the level the loader builds in its scene.
  ASSERT_TRUE(LevelLoader::it->Save({}, "My Bridge"));
  engine::SceneManager::Register(LevelLoader::kCustomLevelScene, [] { Core(); });
  // The custom level is announced by the loader here, once. The reload after the loss below does
  // not go through the loader, so the name has to survive it.
  LevelLoader::it->GoToLevel(std::make_shared<LevelData>(true, "", "My Bridge"));
  StepSeconds(7.0);
  ASSERT_EQ(Scene(), LevelLoader::kCustomLevelScene);
  GameCore::it->TriggerLoseCondition();
  Step(2);
  // The loss has replaced the scene and its controller, so the pointer is fetched again rather
  // than kept from before.
  GameCore* custom = GameCore::it.get().get();
  ASSERT_NE(custom, nullptr);
  custom->disctractorTemplate = food;
  custom->CreateDistractorByPos(0.0f, 0.0f);
  custom->TriggerWinCondition(false);
  // Started by a name no entry has and never announced: nothing to book it under.
  RegisterScene("sandbox");
  Open("sandbox");
  winWithAnApple();

  const auto list = store().GetValue<std::shared_ptr<StoreList>>("LevelsClearedWithOnlyApples");
  ASSERT_NE(list, nullptr);
  // Four wins give two names, in the order they were first won: the second win in "s3" adds no
  // duplicate and the sandbox win adds nothing.
  EXPECT_THAT(*list, ElementsAre("Level 3", "My Bridge"));
}

TEST_F(GameCoreWinTest, TheShortcutKeysStartNoSecondSceneChange) {
  using engine::KeyCode;
  // The expected loads and announcements are complete lists, so a second scene change fails the
  // case even if it ends in the right scene. The last field tells whether a completion time was
  // stored, which is the trace a win leaves.
  struct Case {
    const char* name;
    std::vector<std::vector<KeyCode>> presses;  // each down for a frame, then up for one
    std::string reached;
    std::vector<std::string> loads;
    std::vector<std::string> announced;
    bool won = false;
  };
  const std::vector<Case> cases = {
      {"Escape twice", {{KeyCode::Escape}, {KeyCode::Escape}}, "00_mainMenu", {"00_mainMenu"}, {}},
      // A level being left is not won on the way out.
      {"Escape, then C and W",
       {{KeyCode::Escape}, {KeyCode::C, KeyCode::W}},
       "00_mainMenu",
       {"00_mainMenu"},
       {}},
      {"C and W, then Escape",
       {{KeyCode::C, KeyCode::W}, {KeyCode::Escape}},
       "s2",
       {"s2"},
       {"Level 2"},
       true},
      {"C and R five times",
       {{KeyCode::C, KeyCode::R},
        {KeyCode::C, KeyCode::R},
        {KeyCode::C, KeyCode::R},
        {KeyCode::C, KeyCode::R},
        {KeyCode::C, KeyCode::R}},
       "s1",
       {"s1"},
       {"Level 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store().Clear();
    LvlOrder::CurrentLevel = 0;
    // The level's controller as the scene file makes it, so that a reloaded level has one again.
    engine::SceneManager::Register("s1", [] { Core(); });
    Open("s1");
    std::vector<std::string> loads;
    // Subscribed after Open, so that the load that sets the case up is not among those recorded.
    const auto token = engine::SceneManager::sceneLoaded().Add(
        [&](engine::Scene scene, engine::LoadSceneMode) { loads.push_back(scene.name()); });
    std::vector<std::string> announced;
    const auto announcing = LevelLoader::it->OnLevelLoaded.Add(
        [&](std::shared_ptr<LevelData> level) { announced.push_back(level->LevelName); });
    // The keys of one press are tapped before any step and so go down in the same frame, as a
    // combination needs; the second frame releases them before the next press.
    for (const auto& keys : c.presses) {
      for (KeyCode key : keys) scripted.TapKey(key);
      Step(2);
    }
    // Waits past the end of the first change, so that a second one waiting behind it would have
    // time to show.
    StepSeconds(8.0);
    EXPECT_EQ(Scene(), c.reached);
    EXPECT_EQ(loads, c.loads);
    EXPECT_EQ(announced, c.announced);
    EXPECT_EQ(store().Contains("CurrentLevelTimeCompleted"), c.won);
    // Both handlers write to vectors local to this pass. Left subscribed, they would write to
    // destroyed vectors during the next one.
    engine::SceneManager::sceneLoaded().Remove(token);
    LevelLoader::it->OnLevelLoaded.Remove(announcing);
  }
}

TEST_F(GameCoreWinTest, AWinWhileTheCurtainStillLeavesTheLevelGoesOnOnceItHasGone) {
  // The level's controller and a results screen with nothing to reveal, as a scene makes them:
  // the celebration takes two and a half seconds, less than the curtain's flight off.
  engine::SceneManager::Register("s1", [] {
    Core();
    Ui()->revealAtOnce = true;
  });
  LvlOrder::CurrentLevel = 0;
  LevelLoader::it->GoToLevel(Stage()[0]);
  // Stops at a moment when the scene has been swapped but the curtain is still moving; the two
  // assertions below confirm that the test really is in that window.
  StepSeconds(3.6);
  ASSERT_EQ(Scene(), "s1");
  ASSERT_TRUE(TransitionManager::IsTransitionRunning());
  GameCore::it->TriggerWinCondition(false);
  // The celebration is over after 2.5 of these 2.6 seconds, so the index would already be 1 if the
  // win did not wait for the curtain.
  StepSeconds(2.6);
  EXPECT_EQ(LvlOrder::CurrentLevel.get(), 0) << "the curtain is still leaving";
  StepSeconds(10.0);
  EXPECT_EQ(Scene(), "s2");
  EXPECT_EQ(LvlOrder::CurrentLevel.get(), 1);
}

// The timeline under test: ratings about one second after the win, hidden one second after the
// reveal is reported, the next level half a second later. With an instant reveal that is roughly
// 1.0, 2.0 and 2.5 seconds, and the steps below stop just before or after these points.
TEST_F(GameCoreWinTest, TheCelebrationWaitsForTheRevealThenHidesTheRatingsAndGoesOn) {
  for (bool atOnce : {false, true}) {
    SCOPED_TRACE(atOnce);
    Open("s1");
    // The previous pass ended with the index at 1, so it is set back.
    LvlOrder::CurrentLevel = 0;
    GameCore* core = Core();
    RecordingMainUi* ui = Ui();
    ui->revealAtOnce = atOnce;
    Step();
    core->TriggerWinCondition(false);
    StepSeconds(1.1);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Show Ratings"));
    EXPECT_THAT(ui->calls, ElementsAre("ShowRatings"));
    if (!atOnce) {
      // The results screen takes its time; nothing goes on meanwhile.
      StepSeconds(5.0);
      EXPECT_THAT(ui->calls, ElementsAre("ShowRatings"));
      EXPECT_EQ(LvlOrder::CurrentLevel.get(), 0);
      // Calls the function the controller handed to the results screen, standing in for a screen
      // that has finished its animation.
      ui->revealed();
    }
    StepSeconds(0.9);
    EXPECT_THAT(ui->calls, ElementsAre("ShowRatings"));
    StepSeconds(0.2);
    EXPECT_THAT(ui->calls, ElementsAre("ShowRatings", "HideRatings"));
    EXPECT_EQ(LvlOrder::CurrentLevel.get(), 0);
    StepSeconds(0.5);
    EXPECT_EQ(LvlOrder::CurrentLevel.get(), 1);
    StepSeconds(7.0);
    EXPECT_EQ(Scene(), "s2");
  }
}

TEST_F(GameCoreWinTest, ARevealReportedAfterTheSceneIsGoneIsHarmless) {
  GameCore* core = Core();
  RecordingMainUi* ui = Ui();
  Step();
  core->TriggerWinCondition(false);
  StepSeconds(1.1);
  // The function is copied because the UI that holds it is destroyed with the scene. Calling the
  // copy then reaches code whose controller is gone too.
  std::function<void()> revealed = ui->revealed;
  ASSERT_TRUE(revealed);
  Open("s3");
  revealed();
  // Gives a celebration that wrongly resumed the time to move on to another level.
  StepSeconds(3.0);
  EXPECT_EQ(Scene(), "s3");
}

// With no screen to report a reveal, waiting for one would hold the campaign in this level for
// good, so the celebration has to skip that wait.
TEST_F(GameCoreWinTest, WithoutAMainUiTheCelebrationSaysSoAndGoesOn) {
  LvlOrder::CurrentLevel = 0;
  GameCore* core = Core();
  Step();
  core->TriggerWinCondition(false);
  StepSeconds(3.0);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "GameCore: no main UI, the ratings are not shown"));
  EXPECT_EQ(LvlOrder::CurrentLevel.get(), 1);
}

TEST_F(GameCoreWinTest, ALossReloadsTheSceneDirectlyUnlessTheLevelIsWon) {
  for (bool won : {false, true}) {
    SCOPED_TRACE(won);
    Open("s2");
    GameCore* core = Core();
    // The scene's name is the same before and after a reload. The marker tells the two apart: it
    // is not part of the registered scene, so it disappears when the scene is built again.
    GameObject::Create("Marker");
    Step();
    // Setting the flag directly leaves out the rest of a win, so no celebration or scene change
    // can blur the result.
    core->hasWon = won;
    core->TriggerLoseCondition();
    // Two frames are enough only because the reload uses no curtain.
    Step(2);
    EXPECT_EQ(Scene(), "s2");
    EXPECT_EQ(GameObject::Find("Marker") != nullptr, won);
  }
}

// The banner must be up for its whole time and gone right after it. For a winner the checks fall
// at 2.9 and 3.1 seconds, for the pop-up at 2.1 and 2.3.
TEST_F(GameCoreWinTest, PartyWinnersAndPopUpsAreShownForTheirTimeThenHidden) {
  struct Case {
    const char* name;
    std::function<void(GameCore&)> start;
    std::string logLine;
    std::vector<std::string> shown;
    float hideAfter;
    std::string sceneAfter;
  };
  const std::vector<Case> cases = {
      {"BBB",
       [](GameCore& c) { c.TriggerWinConditionBBB("Blue"); },
       "Show Score",
       {"ShowWinner Blue"},
       3.0f,
       LevelLoader::kMainMenuScene},
      {"BattleRoyal",
       [](GameCore& c) { c.TriggerWinConditionBattleRoyal("Red"); },
       "Show Score",
       {"ShowWinner Red"},
       3.0f,
       LevelLoader::kMainMenuScene},
      {"PopUp",
       [](GameCore& c) { c.StartRoutine(c.ShowGenericPopupRoutine("Red scored!")); },
       "Show generic popup with text: Red scored!",
       {"ShowGenericPopUp Red scored!"},
       2.2f,
       "s1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open("s1");
    GameCore* core = Core();
    RecordingMainUi* ui = Ui();
    Step();
    log.Clear();
    c.start(*core);
    // No frame has been stepped yet: the routine runs up to its first wait inside the starting
    // call, so the banner and the log line are there immediately.
    EXPECT_TRUE(log.Contains(LogLevel::Info, c.logLine));
    EXPECT_EQ(ui->calls, c.shown);
    StepSeconds(c.hideAfter - 0.1);
    EXPECT_EQ(ui->calls.size(), 1u);
    StepSeconds(0.2);
    EXPECT_EQ(ui->calls.size(), 2u);
    // Leaves time for the curtain: a party win returns to the main menu, whereas a pop-up must
    // leave the level running.
    StepSeconds(8.0);
    EXPECT_EQ(Scene(), c.sceneAfter);
  }
}

// Adds small builders for a ship's drawing parts and for the effects an explosion clones.
class ExplodeTest : public GameCoreWinTest {
 protected:
  static GameObject* Child(GameObject* parent, const char* name, engine::Vector2 size) {
    GameObject* go = GameObject::Create(name);
    // Passing false keeps the child's local pose, so the part sits at the parent's position
    // wherever the parent is.
    go->transform()->SetParent(parent->transform(), false);
    auto* shape = go->AddComponent<engine::MeshRenderer>();
    shape->set_shape(engine::MeshShape::Box);
    shape->set_size(size);
    return go;
  }
  // Clones carry the given name with "(Clone)" added, which the tests search for. Fireworks need
  // the particle system because MakeFireworks returns that component.
  static engine::Template Named(const char* name, bool particles) {
    return engine::Template(engine::Templates::BuildInStore([name, particles] {
      GameObject* go = GameObject::Create(name);
      if (particles) go->AddComponent<engine::ParticleSystem>();
      return go;
    }));
  }
};

TEST_F(ExplodeTest, EachDrawingPartFliesOffWithTheRadiusOfItsNarrowerSide) {
  GameCore* core = Core();
  core->templateSmoke = Named("Smoke", false);
  core->templateFireworks = Named("Fireworks", true);
  GameObject* ship = GameObject::Create("Ship");
  ship->transform()->set_position({3.0f, 4.0f, 5.0f});
  // A kinematic body is not pulled by gravity, so the ship is still at (3, 4, 5) when it explodes
  // a frame later.
  ship->AddComponent<engine::Rigidbody2D>()->set_bodyType(engine::RigidbodyType2D::Kinematic);
  ship->AddComponent<engine::CircleCollider2D>();
  ship->AddComponent<ShipCheckIfOnScreen>();
  // The radius is half the shorter side: 0.6 / 2 = 0.3 for the hull and 0.4 / 2 = 0.2 for the
  // mast. The mast is taller than wide, so taking the height for both would be noticed.
  Child(ship, "Hull", {1.0f, 0.6f});
  Child(ship, "Mast", {0.4f, 1.6f});
  Step();

  core->Explode(ship);

  // No frame is stepped after the explosion, so the pieces are still where they started although
  // they already have their speed.
  GameObject* exploded = GameObject::Find("exploded_Ship");
  ASSERT_NE(exploded, nullptr);
  ASSERT_EQ(exploded->transform()->childCount(), 2);
  const std::vector<std::pair<std::string, float>> expected = {{"Hull", 0.3f}, {"Mast", 0.2f}};
  for (int i = 0; i < 2; ++i) {
    GameObject* piece = exploded->transform()->GetChild(i)->gameObject();
    SCOPED_TRACE(piece->name());
    EXPECT_EQ(piece->name(), expected[i].first);
    EXPECT_NEAR(piece->transform()->position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(piece->transform()->position().y, 4.0f, 1e-4f);
    auto* circle = piece->GetComponent<engine::CircleCollider2D>();
    ASSERT_NE(circle, nullptr);
    EXPECT_NEAR(circle->radius(), expected[i].second, 1e-5f);
    auto* body = piece->GetComponent<engine::Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    // The push is an impulse, which makes the speed force divided by mass. The direction is left
    // open, so only the magnitude is compared.
    EXPECT_NEAR(body->velocity().magnitude(), core->explosionForce / body->mass(), 1e-3f);
    ASSERT_EQ(piece->transform()->childCount(), 1);
    GameObject* smoke = piece->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(smoke->name(), "Smoke(Clone)");
    EXPECT_NEAR(smoke->transform()->localPosition().magnitude(), 0.0f, 1e-6f);
  }
  // The ship keeps only its transform, and is hidden.
  EXPECT_FALSE(ship->activeSelf());
  // The components are gone within the same call, not at the end of a frame, so the hidden ship
  // takes no further part in physics.
  EXPECT_EQ(ship->GetComponent<engine::Rigidbody2D>(), nullptr);
  EXPECT_EQ(ship->GetComponent<engine::CircleCollider2D>(), nullptr);
  EXPECT_EQ(ship->GetComponent<ShipCheckIfOnScreen>(), nullptr);

  GameObject* fireworks = GameObject::Find("Fireworks(Clone)");
  ASSERT_NE(fireworks, nullptr);
  EXPECT_FLOAT_EQ(fireworks->transform()->position().x, 3.0f);
  EXPECT_FLOAT_EQ(fireworks->transform()->position().y, 4.0f);
  // The fireworks take x and y from the ship but not its depth, which was 5.
  EXPECT_FLOAT_EQ(fireworks->transform()->position().z, -13.0f);
}

TEST_F(ExplodeTest, FireworksNeedTheirTemplate) {
  GameCore* core = Core();
  Step();
  // Without a template the call returns null instead of failing, so callers have to expect null.
  EXPECT_EQ(core->MakeFireworks({1.0f, 2.0f, 3.0f}), nullptr);
  core->templateFireworks = Named("Fireworks", true);
  engine::ParticleSystem* made = core->MakeFireworks({1.0f, 2.0f, 3.0f});
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->name(), "Fireworks(Clone)");
}

// The ship is created after the controller and is still found, because the search happens in the
// first frame. The win then explodes it within the trigger call, here with neither smoke nor
// fireworks templates set.
TEST_F(ExplodeTest, TheCelebrationExplodesTheShip) {
  GameCore* core = Core();
  GameObject* ship = GameObject::Create("Ship");
  Child(ship, "Hull", {1.0f, 0.6f});
  Step();
  EXPECT_EQ(core->ship.get(), ship);
  core->TriggerWinCondition(false);
  EXPECT_NE(GameObject::Find("exploded_Ship"), nullptr);
  EXPECT_FALSE(ship->activeSelf());
}

TEST_F(GameCoreWinTest, TheResetPanelPulsesBetween100And130PercentThroughTheMainUi) {
  GameCore* core = Core();
  Step();
  core->StressReset();
  core->StressReset();
  // Two calls without a UI must leave one line in the log. A panel pulsing frame after frame would
  // otherwise flood it.
  std::size_t skipped = 0;
  for (const auto& line : log.Lines(LogLevel::Info))
    if (line == "GameCore: no main UI, the reset panel does not pulse") ++skipped;
  EXPECT_EQ(skipped, 1u);

  RecordingMainUi* ui = Ui();
  Step();
  for (int i = 0; i < 30; ++i) {
    core->StressReset();
    Step();
  }
  ASSERT_EQ(ui->resetPanelHeights.size(), 30u);
  // The starting values lie outside the allowed range on the wrong sides, so the first height
  // replaces both.
  float low = 200.0f, high = 0.0f;
  for (float h : ui->resetPanelHeights) {
    low = std::min(low, h);
    high = std::max(high, h);
  }
  EXPECT_GE(low, 100.0f);
  EXPECT_LE(high, 130.0f);
  // A panel stuck at one height would pass the two range checks; the spread shows that it moves.
  EXPECT_GT(high - low, 10.0f);
}

// Builds scenes through the scene registry, since the UI is made as part of a level load.
class MainUiCreationTest : public GameCoreWinTest {
 protected:
  // A scene with the level controller and a lookup whose "uiMain" is an inactive root.
  static void RegisterLevel(const std::string& name, bool withUi) {
    engine::SceneManager::Register(name, [withUi] {
      GameObject::Create("GameCore")->AddComponent<GameCore>();
      auto* lookup = GameObject::Create("Lookup")->AddComponent<TemplateLookup>();
      lookup->templates.push_back({"uiMain", engine::Template(engine::Templates::BuildInStore([] {
                                     GameObject* go = GameObject::Create("MadeUi");
                                     // The template is inactive, so finding the clone active
                                     // proves that the controller switched it on.
                                     go->SetActive(false);
                                     return go;
                                   }))});
      if (withUi) GameObject::Create("UI")->AddComponent<RecordingMainUi>();
    });
  }
};

TEST_F(MainUiCreationTest, ASceneWithoutAMainUiGetsOneFromTheLookup) {
  RegisterLevel("bare", false);
  RegisterLevel("withUi", true);
  for (const auto& [scene, made] :
       std::vector<std::pair<std::string, bool>>{{"bare", true}, {"withUi", false}}) {
    SCOPED_TRACE(scene);
    Open(scene);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "<color=blue>GameCore on Level Load!</color>"));
    // The suffix marks an instantiated copy. In the second scene the recording UI already serves
    // as the main UI, so no copy may appear.
    GameObject* ui = GameObject::Find("MadeUi(Clone)");
    EXPECT_EQ(ui != nullptr, made);
    if (ui != nullptr) {
      EXPECT_TRUE(ui->activeSelf());
    }
  }
}

}  // namespace
}  // namespace game
