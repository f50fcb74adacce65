// Food landing on an in-world button: the press, and where the button's name leads (the main
// UI's menu entries, the reset panel's restart behind the curtain).
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/UITypes.h"
#include "game/core/Attractor.h"
#include "game/core/MainUi.h"
#include "game/flow/FlowTest.h"
#include "game/flow/LevelLoader.h"
#include "game/ui/ButtonGeneric.h"
#include "game/ui/FoodButtonRouting.h"

namespace game::test {
namespace {

using engine::GameObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records the calls level play makes on the main UI.
class FakeMainUi final : public MainUi {
 public:
  // Only the name of the call is kept; arguments are dropped and the callback is never run. Tests
  // compare the list, so a call too many shows up as well as one missing.
  void ShowRatings(std::function<void()>) override { calls.push_back("ShowRatings"); }
  void HideRatings() override { calls.push_back("HideRatings"); }
  void ShowWinner(const std::string&) override { calls.push_back("ShowWinner"); }
  void HideWinner() override { calls.push_back("HideWinner"); }
  void ShowGenericPopUp(const std::string&) override { calls.push_back("ShowGenericPopUp"); }
  void HideGenericPopUp() override { calls.push_back("HideGenericPopUp"); }
  void GoToCampaign() override { calls.push_back("GoToCampaign"); }
  void GoToBattleRoyal() override { calls.push_back("GoToBattleRoyal"); }
  void GoToBeachFatBalls() override { calls.push_back("GoToBeachFatBalls"); }
  void SetResetPanelHeightPercentage(float) override { calls.push_back("SetResetPanel"); }

  // Names in the order of the calls.
  std::vector<std::string> calls;
};

// Puts a recording main UI behind the routing and opens a small scene, so that a test needs only
// an entry and a piece of food.
class FoodButtonRoutingTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    engine::RegisterPhysicsTypes();
    engine::RegisterUITypes();
    engine::ComponentTypes::Add(engine::ComponentTypeOf<Attractor>());
    engine::ComponentTypes::Add(engine::ComponentTypeOf<ButtonGeneric>());
    RegisterScene("00_mainMenu");
    Open("00_mainMenu");
    // Points at a member of the fixture. A test for the absence of a main UI sets it to null
    // itself.
    MainUi::current = &ui;
  }

  // An in-world menu entry: a trigger box of 2 x 2 at the origin with a Button and, unless
  // told otherwise, a ButtonGeneric; its clicks are counted in `clicks`.
  engine::BoxCollider2D* Entry(const std::string& name, bool withButton = true) {
    GameObject* go = GameObject::Create(name);
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->set_size({2.0f, 2.0f});
    // As a trigger the box reports food that overlaps it without pushing it away.
    box->set_isTrigger(true);
    // All entries of a test add to the same counter, so tests with several cases set it back to 0.
    go->AddComponent<engine::Button>()->onClick().Add([this] { ++clicks; });
    // With an empty group name no activation sound is started, which keeps sound out of these
    // tests.
    if (withButton) go->AddComponent<ButtonGeneric>()->sndsOnEnter = "";
    return box;
  }

  // A burger on the entry that does not act on the crowd.
  static Attractor* Burger() {
    GameObject* go = GameObject::Create("Burger");
    // Within the entry's box, which reaches 1 unit to each side of the origin.
    go->transform()->set_position({0.3f, 0.2f, 0.0f});
    auto* food = go->AddComponent<Attractor>();
    food->isActivated = false;
    return food;
  }

  FakeMainUi ui;
  int clicks = 0;
};

TEST_F(FoodButtonRoutingTest, TheFirstButtonThatWakesInstallsTheRouting) {
  EXPECT_EQ(Attractor::uiInteraction.get(), nullptr) << "each run starts without it";
  Entry("Campaign");
  Step();
  // Creating the entry isn't what is checked here: it is the frame in which its ButtonGeneric
  // wakes that puts the function in place.
  EXPECT_EQ(Attractor::uiInteraction.get(), &RouteFoodToButton);
}

TEST_F(FoodButtonRoutingTest, YoungFoodPressesTheButtonAndGoesWhereItsNameLeads) {
  struct Case {
    const char* entry;
    // Age of the food in seconds when it meets the entry.
    float lifetime;
    // False leaves a plain Button without ButtonGeneric.
    bool withButton;
    int clicks;
    std::vector<std::string> calls;
  };
  // The age limit lies between 0.49, which still presses, and 0.6, which no longer does. "Credits"
  // is pressed but leads nowhere in the main UI, and an entry without ButtonGeneric isn't pressed
  // at all, even under a name that has a route.
  const std::vector<Case> cases = {
      {"Campaign", 0.3f, true, 1, {"GoToCampaign"}},
      {"Campaign", 0.6f, true, 0, {}},
      {"Battle Royal", 0.0f, true, 1, {"GoToBattleRoyal"}},
      {"BeachFatBalls", 0.49f, true, 1, {"GoToBeachFatBalls"}},
      {"Credits", 0.1f, true, 1, {}},
      {"Campaign", 0.1f, false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " at " + std::to_string(c.lifetime));
    engine::BoxCollider2D* box = Entry(c.entry, c.withButton);
    Attractor* food = Burger();
    Step();
    // Installed by hand, so that the case without a ButtonGeneric doesn't depend on an earlier
    // case having done it.
    InstallFoodButtonRouting();
    ui.calls.clear();
    clicks = 0;
    // Set after the frame has run, so that the age tested is exactly the one in the table.
    food->lifetime = c.lifetime;
    food->CheckForUIInteraction(*box);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(ui.calls, c.calls);
    // Both objects go at once, or the next case would have two entries at the origin.
    engine::DestroyImmediate(box->gameObject());
    engine::DestroyImmediate(food->gameObject());
  }
}

TEST_F(FoodButtonRoutingTest, ABurgerSpawnedOntoTheCampaignEntryGoesToTheCampaign) {
  Entry("Campaign");
  Step();
  Attractor* food = Burger();
  // Here nothing calls the check directly: a body and a collider let the physics step find the
  // overlap by itself.
  auto* body = food->gameObject()->AddComponent<engine::Rigidbody2D>();
  // Without gravity the burger stays on the entry for all the frames below.
  body->set_gravityScale(0.0f);
  food->gameObject()->AddComponent<engine::CircleCollider2D>()->set_radius(0.1f);
  // The overlap lasts for several frames, yet one burger may press only once.
  Step(3);
  EXPECT_THAT(ui.calls, ElementsAre("GoToCampaign"));
  EXPECT_EQ(clicks, 1);
}

TEST_F(FoodButtonRoutingTest, TheResetPanelRestartsTheActiveSceneBehindTheCurtain) {
  // The restart runs behind a transition, so its manager has to exist before the food lands.
  MakeManager();
  Step();
  int curtains = 0;
  TransitionManager::OnTransitionStart->Add([&] { ++curtains; });
  engine::BoxCollider2D* box = Entry("ResetPanel");
  Attractor* food = Burger();
  Step();
  // Holds on to an object of the old scene; the reference turns false once that object is
  // destroyed.
  engine::Ref<GameObject> before = GameObject::Find("00_mainMenu");
  food->lifetime = 0.1f;
  food->CheckForUIInteraction(*box);
  // The curtain starts within the call itself, before another frame has run.
  EXPECT_EQ(curtains, 1);
  EXPECT_EQ(clicks, 1);
  // Gives the curtain and the load behind it time to finish.
  StepSeconds(7.0);
  EXPECT_FALSE(before) << "the scene was loaded anew";
  EXPECT_NE(GameObject::Find("00_mainMenu"), nullptr);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "00_mainMenu");
  // The reset panel's name leads to a restart and not to an entry of the main UI.
  EXPECT_THAT(ui.calls, IsEmpty());
}

TEST_F(FoodButtonRoutingTest, FoodOnTheResetPanelStartsNoRestartWhileTheSceneChanges) {
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  // In the first case nothing is under way, so the first hit starts the curtain and the next two
  // find it running. In the second a reset is already waiting, so none of the three hits may start
  // one.
  const std::vector<Case> cases = {
      {"its own curtain", [] {}},
      {"a reset waiting to reload", [] { LevelLoader::it->ResetLevel(); }},
  };
  MakeManager();
  // The second case calls ResetLevel() through LevelLoader::it, so a loader has to be there before
  // the cases run.
  GameObject::Create("LevelLoader")->AddComponent<LevelLoader>();
  Step();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int curtains = 0;
    // The handler refers to a counter local to this round, so it is removed by its token before
    // the round ends.
    const auto token = TransitionManager::OnTransitionStart->Add([&] { ++curtains; });
    engine::BoxCollider2D* box = Entry("ResetPanel");
    Step();
    c.change();
    for (int hit = 0; hit < 3; ++hit) {
      Attractor* food = Burger();
      food->lifetime = 0.1f;
      food->CheckForUIInteraction(*box);
      // A frame between hits, so that they arrive one after another while the change is under way.
      Step();
    }
    EXPECT_EQ(clicks, 3) << "the panel itself is pressed every time";
    EXPECT_EQ(curtains, c.name == std::string("its own curtain") ? 1 : 0);
    // Lets the pending change run to its end, so that the next case doesn't start in the middle of
    // it.
    StepSeconds(8.0);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "00_mainMenu");
    EXPECT_FALSE(LevelLoader::SceneChangeUnderWay());
    TransitionManager::OnTransitionStart->Remove(token);
    // The counter belongs to the fixture and would otherwise carry the three hits into the next
    // case.
    clicks = 0;
  }
}

TEST_F(FoodButtonRoutingTest, WithoutAMainUiTheEntryIsPressedAndTheWayIsLogged) {
  // Undoes what SetUp() did. The press must not depend on a main UI being there; only the way
  // onward does.
  MainUi::current = nullptr;
  engine::BoxCollider2D* box = Entry("Campaign");
  Attractor* food = Burger();
  Step();
  food->lifetime = 0.1f;
  food->CheckForUIInteraction(*box);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Warning, "no main UI"));
  // The recorder still exists but is no longer the current main UI, so nothing may reach it.
  EXPECT_THAT(ui.calls, IsEmpty());
}

}  // namespace
}  // namespace game::test
