// The goal and the hazards of a level: the mine, the lose object, the fall-out and off-screen
// checks, the teleporter, the part that falls off when upside down, and the spawner.
#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scenefile/Content.h"
#include "game/core/FallOffOnRotation.h"
#include "game/core/GameCore.h"
#include "game/core/LiquidManager.h"
#include "game/core/LoseObject.h"
#include "game/core/Mine.h"
#include "game/core/OutOfScreen.h"
#include "game/core/RecordingMainUi.h"
#include "game/core/ShipCheckIfOnScreen.h"
#include "game/core/Spawner.h"
#include "game/core/Teleporter.h"
#include "game/flow/FlowTest.h"
#include "game/progress/ValueStore.h"

namespace game {
namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Vector3;

// Runs an action inside the next frame's updates, where scene loads wait for the frame's end
// as they do in play.
class InFrame : public engine::Component {
  BM_COMPONENT(InFrame, engine::Component)

 public:
  void Update() override {
    if (!action) return;
    // Takes the action out and nulls the field before running it, since a moved-from std::function
    // may hold anything. An action thus runs once, and one that sets a new action leaves it for a
    // later frame.
    auto run = std::move(action);
    action = nullptr;
    run();
  }
  std::function<void()> action;
};

void InFrame::Reflect(engine::TypeBuilder<InFrame>&) {}

class GoalsTest : public test::FlowTest {
 protected:
  void Configure(engine::RuntimeSettings& settings) override {
    // The path is kept in a member because TearDown has to delete the same folder that the
    // settings point the game's saved data at.
    folder = engine::test::FreshTestFolder("bm_goals");
    settings.persistentDataPath = folder;
  }
  void SetUp() override {
    FlowTest::SetUp();
    // The layer "Ship" and the fat-dude tags come from the project file.
    engine::scenefile::Content::Register(BM_CONTENT_DIR);
    // A fatal failure in SetUp makes GoogleTest skip the test body. Without the layer, Ship()
    // would build a body that counts as no ship, and the tests would fail for a misleading reason.
    ASSERT_GE(engine::LayerMask::NameToLayer("Ship"), 0);
    RegisterScene("lvl1");
    RegisterScene("LevelEditor");
    Open("lvl1");
  }
  void TearDown() override {
    FlowTest::TearDown();
    // Deleted after the base fixture is done, so that anything written while it shuts down goes
    // with the folder.
    std::filesystem::remove_all(folder);
  }

  static GameCore* Core() { return GameObject::Create("GameCore")->AddComponent<GameCore>(); }
  // A body on the layer "Ship" that stays where it is put. Not named "Ship", so that the
  // controller does not take it for the ship that its win explodes: the tests hold its collider.
  static engine::CircleCollider2D* Ship(Vector3 at = {}) {
    GameObject* go = GameObject::Create("Boat");
    go->set_layer(engine::LayerMask::NameToLayer("Ship"));
    go->transform()->set_position(at);
    // Without gravity the body does not sink between steps, so the fall-out checks and the
    // distances chosen in the tests keep their meaning.
    go->AddComponent<engine::Rigidbody2D>()->set_gravityScale(0.0f);
    // The collider is what OnTriggerEnter2D takes, so a test can hand it straight to a mine or a
    // hazard without waiting for a physics contact.
    return go->AddComponent<engine::CircleCollider2D>();
  }
  // Builds an object with a trigger circle and then adds the behaviour under test. The behaviour
  // comes last, so the position and the collider are already there when it is created.
  template <class T>
  static T* Trigger(const char* name, Vector3 at = {}) {
    GameObject* go = GameObject::Create(name);
    go->transform()->set_position(at);
    go->AddComponent<engine::CircleCollider2D>()->set_isTrigger(true);
    return go->AddComponent<T>();
  }
  static std::string Scene() { return engine::SceneManager::GetActiveScene().name(); }
  // Counts lines that match the whole text. The count, unlike a plain "contains", lets a test
  // prove that something was logged once and not twice.
  std::size_t Lines(LogLevel level, const std::string& text) const {
    std::size_t n = 0;
    for (const auto& line : log.Lines(level))
      if (line == text) ++n;
    return n;
  }
  ValueStore& store() { return ValueStore::It(); }

  std::filesystem::path folder;
};

TEST_F(GoalsTest, TheShipEnteringAMineWinsTheLevelAndBreaksApart) {
  GameCore* core = Core();
  // Mine and ship share the origin, so the physics step itself reports the contact. Most other
  // tests here place things apart and call the trigger method by hand.
  Trigger<Mine>("Mine", {0.0f, 0.0f, 0.0f});
  // The level's own ship: the win's explosion takes its body and collider away in the middle
  // of the trigger contacts that reported it.
  engine::CircleCollider2D* hull = Ship({0.0f, 0.0f, 0.0f});
  GameObject* ship = hull->gameObject();
  ship->set_name("Ship");
  GameObject* look = GameObject::Create("Look");
  look->transform()->SetParent(ship->transform(), false);
  look->AddComponent<engine::MeshRenderer>();
  Step(3);
  EXPECT_EQ(Lines(LogLevel::Info, "Win!"), 1u);
  EXPECT_TRUE(core->hasWon);
  EXPECT_NE(GameObject::Find("exploded_Ship"), nullptr);
  // The ship is switched off rather than destroyed, which is why its pointer can still be read
  // here.
  EXPECT_FALSE(ship->activeSelf());
}

TEST_F(GoalsTest, OnlyTheShipTriggersAMineOrALoseObject) {
  GameCore* core = Core();
  auto* mine = Trigger<Mine>("Mine");
  auto* hazard = Trigger<LoseObject>("Hazard");
  // The dude has a collider but stays off the layer "Ship". Handing its collider to both trigger
  // methods shows that the layer decides, not the mere contact.
  GameObject* dude = GameObject::Create("Dude");
  auto* other = dude->AddComponent<engine::CircleCollider2D>();
  Step();
  mine->OnTriggerEnter2D(*other);
  hazard->OnTriggerEnter2D(*other);
  EXPECT_FALSE(core->hasWon);
  EXPECT_FALSE(mine->destroyTriggered);
  EXPECT_FALSE(hazard->destroyTriggered);
  EXPECT_EQ(Lines(LogLevel::Info, "Win!"), 0u);
  EXPECT_EQ(Lines(LogLevel::Info, "Lose!"), 0u);
}

TEST_F(GoalsTest, ASecondMineTriggerDoesNothing) {
  Core();
  // The mines lie 20 and 30 units from the ship at x = -10, so no physics contact interferes and
  // the direct calls below are the whole input.
  auto* mine = Trigger<Mine>("Mine", {10.0f, 0.0f, 0.0f});
  auto* second = Trigger<Mine>("Mine2", {20.0f, 0.0f, 0.0f});
  auto* ship = Ship({-10.0f, 0.0f, 0.0f});
  Step();
  mine->OnTriggerEnter2D(*ship);
  EXPECT_TRUE(mine->destroyTriggered);
  // The mine's own destroyTriggered flag is already set, so this repeat must end inside the mine
  // and add no second "Win!" line.
  mine->OnTriggerEnter2D(*ship);
  EXPECT_EQ(Lines(LogLevel::Info, "Win!"), 1u);
  // Another mine reaches the controller, which has already won.
  second->OnTriggerEnter2D(*ship);
  // The ratings appear some time after the win, so the test waits before counting. A second win
  // accepted by the controller would show them twice.
  StepSeconds(1.5);
  EXPECT_EQ(Lines(LogLevel::Info, "Show Ratings"), 1u);
}

TEST_F(GoalsTest, AHazardAfterTheWinDoesNothing) {
  GameCore* core = Core();
  auto* mine = Trigger<Mine>("Mine", {10.0f, 0.0f, 0.0f});
  auto* hazard = Trigger<LoseObject>("Hazard", {20.0f, 0.0f, 0.0f});
  auto* ship = Ship({-10.0f, 0.0f, 0.0f});
  // A plain object of the loaded level. A reload would destroy it, so finding it again after some
  // frames proves that the late hazard did not restart the level.
  GameObject::Create("Marker");
  Step();
  mine->OnTriggerEnter2D(*ship);
  hazard->OnTriggerEnter2D(*ship);
  Step(3);
  EXPECT_TRUE(core->hasWon);
  EXPECT_NE(GameObject::Find("Marker"), nullptr);
}

TEST_F(GoalsTest, InTheLevelEditorMinesDoNothingAndHazardsStillAct) {
  Open("LevelEditor");
  GameCore* core = Core();
  auto* mine = Trigger<Mine>("Mine", {10.0f, 0.0f, 0.0f});
  auto* hazard = Trigger<LoseObject>("Hazard", {20.0f, 0.0f, 0.0f});
  auto* ship = Ship({-10.0f, 0.0f, 0.0f});
  GameObject::Create("Marker");
  Step();
  // Starts the counter from a known 0, so the 1 read further down is the single touch.
  store().StoreValue("CollideWithLoseObjectInLevel", 0);

  mine->OnTriggerEnter2D(*ship);
  EXPECT_FALSE(core->hasWon);
  EXPECT_FALSE(mine->destroyTriggered);
  EXPECT_EQ(Lines(LogLevel::Info, "Win!"), 0u);

  hazard->OnTriggerEnter2D(*ship);
  EXPECT_EQ(Lines(LogLevel::Info, "Lose!"), 1u);
  EXPECT_EQ(store().GetValue<int>("CollideWithLoseObjectInLevel"), 1);
  Step(2);
  // The scene has the same name as before, which alone would also fit "nothing happened". The
  // vanished marker is what shows that the editor scene was loaded anew.
  EXPECT_EQ(Scene(), "LevelEditor");
  EXPECT_EQ(GameObject::Find("Marker"), nullptr);
}

TEST_F(GoalsTest, ACampaignHazardCountsOnlyTheFirstTouch) {
  Core();
  auto* hazard = Trigger<LoseObject>("Hazard", {20.0f, 0.0f, 0.0f});
  auto* ship = Ship({-10.0f, 0.0f, 0.0f});
  Step();
  store().StoreValue("CollideWithLoseObjectInLevel", 0);
  // Both touches happen inside one update, before the scene load asked for by the first can take
  // the hazard away. The lambda refers to locals of this test, which is fine because it runs in
  // the Step just below.
  GameObject::Create("Probe")->AddComponent<InFrame>()->action = [&] {
    hazard->OnTriggerEnter2D(*ship);
    hazard->OnTriggerEnter2D(*ship);
  };
  Step();
  // Read from the store and the log, which outlive the reload. The hazard and the ship are not
  // used again after the step.
  EXPECT_EQ(store().GetValue<int>("CollideWithLoseObjectInLevel"), 1);
  EXPECT_EQ(Lines(LogLevel::Info, "Lose!"), 1u);
}

TEST_F(GoalsTest, DebugSwitchesActOnceAndClearThemselves) {
  GameCore* core = Core();
  auto* mine = Trigger<Mine>("Mine", {10.0f, 0.0f, 0.0f});
  auto* hazard = Trigger<LoseObject>("Hazard", {20.0f, 0.0f, 0.0f});
  Step();
  // There is no ship in this level, so the win and the loss can come from nothing but the two
  // switches, which the components read in their own updates.
  mine->dbgWin = true;
  hazard->dbgLose = true;
  Step();
  EXPECT_FALSE(mine->dbgWin);
  EXPECT_FALSE(hazard->dbgLose);
  EXPECT_TRUE(core->hasWon);
  EXPECT_EQ(Lines(LogLevel::Info, "Win!"), 1u);
  EXPECT_EQ(Lines(LogLevel::Info, "Lose!"), 1u);
}

TEST_F(GoalsTest, AFallenMineIsNotedOnce) {
  Core();
  auto* mine = Trigger<Mine>("Mine", {0.0f, -6.0f, 0.0f});
  int writes = 0;
  // Listens before the first step, so that the creation of the value is counted as well as its
  // change to true.
  store().OnValueChanged.Add([&](const std::string& id) {
    if (id == "MineOutsideLevel") ++writes;
  });
  Step(5);
  EXPECT_TRUE(store().GetValue<bool>("MineOutsideLevel"));
  // Created false, then set true; never again while it stays true.
  EXPECT_EQ(writes, 2);
  (void)mine;
}

TEST_F(GoalsTest, TheMinePulsesBetweenItsColoursWhileThereIsALevelController) {
  for (bool withCore : {true, false}) {
    SCOPED_TRACE(withCore);
    // Opening the level again drops the controller of the first pass, so the second pass really
    // runs without one, and the level time starts over.
    Open("lvl1");
    if (withCore) Core();
    auto* mine = Trigger<Mine>("Mine", {10.0f, 0.0f, 0.0f});
    GameObject* look = GameObject::Create("Look");
    auto* shape = look->AddComponent<engine::MeshRenderer>();
    mine->visual = shape;
    mine->colorPulseTimeMul = 2.0f;
    StepSeconds(0.3);
    // The mine takes its renderer from the object set as visual. Without this match the colour
    // checks below would look at a renderer that the mine does not use.
    ASSERT_EQ(mine->rend.get(), shape);
    // The weight swings between -0.5 and 1.5. At 0.3 s it is sin(0.6) + 0.5, about 1.06. The same
    // Lerp computes the expected colour, so weights outside 0 to 1 are treated alike on both
    // sides.
    const float t = std::sin(engine::Time::timeSinceLevelLoad() * 2.0f) + 0.5f;
    const engine::Color expected = engine::Color::Lerp(engine::Color::white, engine::Color::red, t);
    // The renderer's own material is asked for only if it exists already, so that reading the
    // colour cannot influence the hasOwnMaterial check of the pass without a controller.
    const engine::Color shown =
        shape->hasOwnMaterial() ? shape->material().GetColor("_Color") : engine::Color::white;
    if (withCore) {
      EXPECT_NEAR(shown.g, expected.g, 1e-4f);
      EXPECT_NEAR(shown.b, expected.b, 1e-4f);
      EXPECT_LT(shown.g, 1.0f);
    } else {
      EXPECT_FALSE(shape->hasOwnMaterial());
    }
  }
}

TEST_F(GoalsTest, TheShipFallingOutOfTheLevelIsNotedOnceAndTheCheckStops) {
  GameObject* ship = GameObject::Create("Ship");
  auto* check = ship->AddComponent<ShipCheckIfOnScreen>();
  Step(3);
  // Unlike the mine's value, which is first created as false, the ship's value must not exist at
  // all until the ship has fallen.
  EXPECT_FALSE(store().Contains("ShipOutsideLevel"));
  EXPECT_TRUE(check->enabled());
  ship->transform()->set_position({0.0f, -5.5f, 0.0f});
  Step();
  EXPECT_TRUE(store().GetValue<bool>("ShipOutsideLevel"));
  // The check switches itself off after the note, so later frames cannot write the value again.
  EXPECT_FALSE(check->enabled());
}

TEST_F(GoalsTest, AnImportantThingOffScreenWritesAndPulsesEveryFrameUntilItIsBack) {
  Core();
  auto* ui = GameObject::Create("UI")->AddComponent<test::RecordingMainUi>();
  GameObject* thing = GameObject::Create("Thing");
  auto* watch = thing->AddComponent<OutOfScreen>();
  watch->thisIsAnImportantThing = true;
  watch->StoreInValueStoreWhenOffScreen = true;
  watch->ValueStoreId = "ThingOffScreen";
  Step();
  EXPECT_TRUE(ui->resetPanelHeights.empty());
  EXPECT_FALSE(store().Contains("ThingOffScreen"));

  thing->transform()->set_position({1000.0f, 0.0f, 0.0f});
  for (int frame = 1; frame <= 3; ++frame) {
    // Set back to false before each step, so the true found afterwards must have been written in
    // that very frame. The panel count rises in the same rhythm: 1, 2, 3.
    store().StoreValue("ThingOffScreen", false);
    Step();
    EXPECT_TRUE(store().GetValue<bool>("ThingOffScreen"));
    EXPECT_EQ(ui->resetPanelHeights.size(), static_cast<std::size_t>(frame));
  }
  thing->transform()->set_position({0.0f, 0.0f, 0.0f});
  // Cleared once more, now with the thing back at the origin: it has to stay false and the count
  // has to stay at 3.
  store().StoreValue("ThingOffScreen", false);
  Step(2);
  EXPECT_FALSE(store().GetValue<bool>("ThingOffScreen"));
  EXPECT_EQ(ui->resetPanelHeights.size(), 3u);
}

TEST_F(GoalsTest, ATeleporterMovesWhatEntersToItsExit) {
  for (bool resetForce : {true, false}) {
    SCOPED_TRACE(resetForce);
    Open("lvl1");
    GameObject* exit = GameObject::Create("Exit");
    exit->transform()->set_position({7.0f, 8.0f, 9.0f});
    auto* teleporter = Trigger<Teleporter>("Teleporter", {-5.0f, 0.0f, 0.0f});
    teleporter->teleportOut = exit->transform();
    teleporter->resetForce = resetForce;
    GameObject* dude = GameObject::Create("Dude");
    dude->transform()->set_position({-5.0f, 0.0f, 2.0f});
    auto* body = dude->AddComponent<engine::Rigidbody2D>();
    body->set_gravityScale(0.0f);
    auto* collider = dude->AddComponent<engine::CircleCollider2D>();
    Step();
    // The motion is set after the step and right before the call, so the checks see what the
    // teleporter did to it and not what a simulated frame or an earlier contact did.
    body->set_velocity({3.0f, 0.0f});
    body->set_angularVelocity(90.0f);
    teleporter->OnTriggerEnter2D(*collider);
    EXPECT_FLOAT_EQ(dude->transform()->position().x, 7.0f);
    EXPECT_FLOAT_EQ(dude->transform()->position().y, 8.0f);
    // The exit lies at z = 9, but the dude keeps its own 2: only x and y are taken over, so its
    // depth does not change.
    EXPECT_FLOAT_EQ(dude->transform()->position().z, 2.0f);
    EXPECT_FLOAT_EQ(body->velocity().x, resetForce ? 0.0f : 3.0f);
    EXPECT_NEAR(body->angularVelocity(), resetForce ? 0.0f : 90.0f, 1e-3f);
  }
}

TEST_F(GoalsTest, APartFallsOffOnlyAfterStayingUpsideDownWithoutABreak) {
  GameObject* hat = GameObject::Create("Hat");
  auto* body = hat->AddComponent<engine::Rigidbody2D>();
  auto* falling = hat->AddComponent<FallOffOnRotation>();
  falling->ValueStoreId = "HatHasFallenOff";
  Step();
  // The body is out of the simulation while the part is attached, so physics does not disturb the
  // angles set below.
  EXPECT_FALSE(body->simulated());

  constexpr double kFrame = 0.1;
  hat->transform()->set_eulerAngles({0.0f, 0.0f, 170.0f});
  StepSeconds(4.9, kFrame);
  // One frame at 150 degrees is the break. It puts the timer back to 0, although 4.9 s had been
  // gathered.
  hat->transform()->set_eulerAngles({0.0f, 0.0f, 150.0f});
  Step(1, kFrame);
  EXPECT_FLOAT_EQ(falling->timeInRotation, 0.0f);
  hat->transform()->set_eulerAngles({0.0f, 0.0f, 170.0f});
  // Without the reset, about 9.65 s would have been gathered by now and the part would have
  // fallen. Counted from the break, 4.75 s are too few, while the further 0.4 s make about 5.15 s
  // and are enough.
  StepSeconds(4.75, kFrame);
  EXPECT_FALSE(falling->HasFallenOff);
  EXPECT_FALSE(body->simulated());
  StepSeconds(0.4, kFrame);
  EXPECT_TRUE(falling->HasFallenOff);
  EXPECT_TRUE(body->simulated());
  EXPECT_TRUE(store().GetValue<bool>("HatHasFallenOff"));
  EXPECT_FALSE(falling->enabled());
}

TEST_F(GoalsTest, ThePartFallOffWindowIsOpenAtBothEnds) {
  struct Case {
    float degrees;
    bool counts;
  };
  // 161 and 199 degrees let the timer run, while 160 and 200 exactly do not. The upright case at 0
  // guards against a timer that runs at any angle.
  for (const Case& c : {Case{160.0f, false}, Case{161.0f, true}, Case{199.0f, true},
                        Case{200.0f, false}, Case{0.0f, false}}) {
    SCOPED_TRACE(c.degrees);
    Open("lvl1");
    GameObject* hat = GameObject::Create("Hat");
    hat->AddComponent<engine::Rigidbody2D>();
    auto* falling = hat->AddComponent<FallOffOnRotation>();
    hat->transform()->set_eulerAngles({0.0f, 0.0f, c.degrees});
    Step(3);
    EXPECT_EQ(falling->timeInRotation > 0.0f, c.counts);
  }
}

TEST_F(GoalsTest, APartWithoutABodySaysSo) {
  GameObject::Create("Hat")->AddComponent<FallOffOnRotation>();
  Step();
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "Please add a rigidbody in order for this object to fall off"));
}

class SpawnerTest : public GoalsTest {
 protected:
  static engine::Template Dude(const char* tag) {
    return engine::Template(engine::Templates::BuildInStore([tag] {
      GameObject* go = GameObject::Create("Dude");
      go->set_tag(tag);
      // The far x and y would show at once if the spawner failed to replace them, and z = 4 is the
      // value that spawned dudes must keep.
      go->transform()->set_position({100.0f, 100.0f, 4.0f});
      return go;
    }));
  }
};

TEST_F(SpawnerTest, EachFrameSpawnsTheShareOfWhatRemainsThatTheTimeLeftAllows) {
  // The counts fit the dudes left divided by the time left plus one second, measured after the
  // frame. For 0.5 s and frames of 0.25: 10 / 1.25 = 8, then 2 / 1 = 2. For 2 s and frames of 0.5:
  // 10 / 2.5 = 4, 6 / 2 = 3, 3 / 1.5 = 2, 1 / 1 = 1.
  struct Case {
    float spawnDuration;
    float frame;
    std::vector<int> perFrame;
  };
  // Frames of half a second are longer than the frame loop's clamp, so the steps are taken
  // directly.
  for (const Case& c : {Case{0.5f, 0.25f, {8, 2, 0}}, Case{2.0f, 0.5f, {4, 3, 2, 1, 0}}}) {
    SCOPED_TRACE(c.spawnDuration);
    Open("lvl1");
    GameObject* go = GameObject::Create("Spawner");
    go->transform()->set_position({1.0f, 2.0f, 0.0f});
    auto* spawner = go->AddComponent<Spawner>();
    spawner->spawnDuration = c.spawnDuration;
    Step();
    // Given after the step, so that step spawns nothing and all ten dudes come from the direct
    // calls.
    spawner->templateToSpawn = Dude("Untagged");
    std::vector<int> perFrame;
    for (std::size_t i = 0; i < c.perFrame.size(); ++i) {
      const int before = go->transform()->childCount();
      spawner->SpawnForFrame(c.frame);
      perFrame.push_back(go->transform()->childCount() - before);
    }
    EXPECT_EQ(perFrame, c.perFrame);
    EXPECT_TRUE(spawner->spawnedAll);
    EXPECT_FALSE(spawner->isSpawning);
    EXPECT_EQ(spawner->alreadySpawned, 10);
    for (int i = 0; i < go->transform()->childCount(); ++i) {
      const Vector3 at = go->transform()->GetChild(i)->position();
      // Each dude lands within half a unit of the spawner at (1, 2) on either axis.
      EXPECT_LE(std::abs(at.x - 1.0f), 0.5f);
      EXPECT_LE(std::abs(at.y - 2.0f), 0.5f);
      EXPECT_FLOAT_EQ(at.z, 4.0f);
    }
  }
}

TEST_F(SpawnerTest, TheFrameLoopSpawnsFromTheFirstFrameOn) {
  GameObject* go = GameObject::Create("Spawner");
  auto* spawner = go->AddComponent<Spawner>();
  spawner->templateToSpawn = Dude("Untagged");
  // The first update already spawns: 10 / 1.25 = 8, the same as in the direct calls above.
  Step(1, 0.25);
  EXPECT_EQ(go->transform()->childCount(), 8);
  Step(1, 0.25);
  EXPECT_EQ(go->transform()->childCount(), 10);
  EXPECT_TRUE(spawner->spawnedAll);
}

TEST_F(SpawnerTest, SpawnedFatDudesJoinTheCrowdAndMayBeRenamed) {
  // The registry must exist before the spawner runs, since spawned fat dudes are entered there.
  GameObject::Create("Liquid")->AddComponent<LiquidManager>();
  GameObject* go = GameObject::Create("Spawner");
  auto* spawner = go->AddComponent<Spawner>();
  spawner->amount = 3;
  spawner->templateToSpawn = Dude("FatDude");
  spawner->overrideName = "Extra";
  StepSeconds(2.0);
  ASSERT_EQ(go->transform()->childCount(), 3);
  EXPECT_EQ(LiquidManager::it.get()->fatDudes.size(), 3u);
  // Registering names a dude by its number, so "Extra" shows that the override is applied last.
  // Such a dude can no longer be looked up by its name.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(go->transform()->GetChild(i)->gameObject()->name(), "Extra");
}

TEST_F(SpawnerTest, ResetStopsAndStartSpawningBeginsAgain) {
  GameObject* go = GameObject::Create("Spawner");
  auto* spawner = go->AddComponent<Spawner>();
  spawner->templateToSpawn = Dude("Untagged");
  StepSeconds(2.0);
  ASSERT_TRUE(spawner->spawnedAll);
  spawner->Reset();
  EXPECT_FALSE(spawner->spawnedAll);
  EXPECT_FALSE(spawner->isSpawning);
  EXPECT_EQ(spawner->alreadySpawned, 0);
  StepSeconds(1.0);
  // Still the first ten: Reset neither removes the children nor starts a new round by itself.
  EXPECT_EQ(go->transform()->childCount(), 10);
  spawner->StartSpawning();
  StepSeconds(2.0);
  EXPECT_EQ(go->transform()->childCount(), 20);
}

TEST_F(SpawnerTest, PastTheWholeSpawnTimeNothingMoreSpawns) {
  GameObject* go = GameObject::Create("Spawner");
  auto* spawner = go->AddComponent<Spawner>();
  Step();
  spawner->templateToSpawn = Dude("Untagged");
  // 1.5 s at once: the divisor reaches exactly 0; then it is negative.
  for (float frame : {1.5f, 0.5f}) {
    // With the default duration the divisor is 0.5 + 1 - 1.5 = 0 and in the next call -0.5.
    // Neither may turn into a huge or negative count, and the spawner must not claim to be
    // finished.
    spawner->SpawnForFrame(frame);
    EXPECT_EQ(go->transform()->childCount(), 0);
    EXPECT_FALSE(spawner->spawnedAll);
  }
}

}  // namespace
}  // namespace game
