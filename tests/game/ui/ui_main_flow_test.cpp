// The scene-changing menu actions: one curtain per controller, and the campaign entry that
// opens the level chooser or starts the first level.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "UiMainTest.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "game/flow/LevelButton.h"
#include "game/flow/LevelChooser.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/TransitionManager.h"
#include "game/progress/LvlOrder.h"

namespace game::test {
namespace {

using engine::GameObject;

// Presses the menu's scene-changing actions and checks, by stepping frames, how many curtains
// start and which scene is active in the end. SetUp makes one persistent curtain, scenes with
// empty bodies and a button template; MainMenu adds a two-level stage and a menu with a hidden
// chooser. A press starts a curtain and the scene follows later, so each look at ActiveScene comes
// after stepped seconds. Curtain starts are counted through the shared OnTransitionStart event,
// which outlives the tests' local counters.
class SceneChangeTest : public UiMainTest {
 protected:
  void SetUp() override {
    UiMainTest::SetUp();
    // A curtain without figures still changes scenes on its usual timing.
    GameObject* curtain = GameObject::Create("Transitions");
    // Configured while inactive, so the count of 0 is in place before the component goes live.
    curtain->SetActive(false);
    curtain->AddComponent<TransitionManager>()->NumberOfFatsoTransitors = 0;
    curtain->SetActive(true);
    // The curtain has to outlive the scene changes it performs; a load would otherwise take it
    // away with the old scene's objects.
    engine::DontDestroyOnLoad(curtain);
    for (const char* scene : {"lvl1", "lvl2", "battle_royal", "battle_royalB", "LevelEditor"})
      engine::SceneManager::Register(scene, [] {});
    chooserButton = engine::Template(engine::Templates::BuildInStore([] {
      GameObject* root = GameObject::Create("LevelButton");
      root->AddComponent<LevelButton>();
      root->AddComponent<engine::Button>();
      return root;
    }));
  }

  // The main menu with a hidden campaign chooser, and a two-entry stage.
  UIMainScript* MainMenu(bool secondUnlocked) {
    // The first entry is open in each stage; the second entry's lock decides whether the campaign
    // starts a level or shows the chooser.
    auto stage = std::make_shared<LevelList>();
    stage->push_back(std::make_shared<LevelData>(true, "lvl1", "One"));
    stage->push_back(std::make_shared<LevelData>(secondUnlocked, "lvl2", "Two"));
    LvlOrder::CurrentStage() = stage;
    UIMainScript* ui = Open("00_mainMenu", false);
    GameObject* chooser = GameObject::Create("LevelChooserStage1");
    chooser->AddComponent<LevelChooser>()->LevelButtonTemplate = chooserButton;
    // Hidden from the start, so activeSelf tells whether a press opened it.
    chooser->SetActive(false);
    ui->LevelChooserStage1 = chooser;
    return ui;
  }

  static std::string ActiveScene() { return engine::SceneManager::GetActiveScene().name(); }

  engine::Template chooserButton;
};

TEST_F(SceneChangeTest, EachSceneActionStartsOneCurtainToItsScene) {
  struct Case {
    void (UIMainScript::*action)();
    const char* scene;
  };
  const Case cases[] = {{&UIMainScript::GoToBattleRoyal, "battle_royal"},
                        {&UIMainScript::GoToBeachFatBalls, "battle_royalB"},
                        {&UIMainScript::GoToLevelEditor, "LevelEditor"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    UIMainScript* ui = Open("00_mainMenu", false);
    int curtains = 0;
    const auto token = TransitionManager::OnTransitionStart->Add([&] { ++curtains; });
    (ui->*c.action)();
    (ui->*c.action)();
    // A different action is refused as well: the limit belongs to the controller, not to one
    // button.
    ui->GoToCampaign();
    EXPECT_EQ(curtains, 1);
    StepSeconds(8.0);
    EXPECT_EQ(ActiveScene(), c.scene);
    // The listener holds a reference to this round's counter; left in place, the next round's
    // curtain would write to a dead variable.
    TransitionManager::OnTransitionStart->Remove(token);
  }
}

TEST_F(SceneChangeTest, NoSceneActionStartsWhileTheCurtainThatBroughtTheMenuLeaves) {
  struct Case {
    void (UIMainScript::*action)();
    const char* scene;
  };
  const Case cases[] = {{&UIMainScript::GoToBattleRoyal, "battle_royal"},
                        {&UIMainScript::GoToCampaign, "lvl1"}};
  // A curtain with figures, which take their time.
  GameObject* curtain = GameObject::Create("Figured transitions");
  curtain->SetActive(false);
  auto* manager = curtain->AddComponent<TransitionManager>();
  manager->NumberOfFatsoTransitors = 5;
  manager->FatsoTemplate = engine::Template(
      engine::Templates::BuildInStore([] { return GameObject::Create("Figure"); }));
  curtain->SetActive(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    UIMainScript* ui = MainMenu(false);
    int curtains = 0;
    const auto token = TransitionManager::OnTransitionStart->Add([&] { ++curtains; });
    // Its halves last from one to two seconds each.
    TransitionManager::Transition(2.0f);
    // Even the shortest first half takes one second, so after 0.5 s the press still meets a
    // running curtain.
    StepSeconds(0.5);
    (ui->*c.action)();
    EXPECT_FALSE(ui->transitionInProgress) << "the menu stays open for the next press";
    // 4.5 s have now passed since the start, more than the longest curtain of two 2 s halves. A
    // count still at 1 shows that the refused press was dropped, not kept for later.
    StepSeconds(4.0);
    EXPECT_EQ(curtains, 1);
    EXPECT_EQ(ActiveScene(), "00_mainMenu");

    (ui->*c.action)();
    EXPECT_EQ(curtains, 2) << "the press after the curtain has gone";
    StepSeconds(8.0);
    EXPECT_EQ(ActiveScene(), c.scene);
    TransitionManager::OnTransitionStart->Remove(token);
  }
}

TEST_F(SceneChangeTest, TheCampaignStartsItsFirstLevelWhileTheSecondIsLocked) {
  GameObject::Create("LevelLoader")->AddComponent<LevelLoader>();
  UIMainScript* ui = MainMenu(false);
  // Left by an earlier run of the campaign: the first level starts the campaign afresh.
  LvlOrder::CurrentLevel = 1;
  ui->GoToCampaign();
  EXPECT_FALSE(ui->LevelChooserStage1->activeSelf());
  // Levels count from 0, so the stale 1 would point at the locked lvl2. The press resets it at
  // once, before the curtain has changed the scene.
  EXPECT_EQ(LvlOrder::CurrentLevel.get(), 0);
  StepSeconds(8.0);
  EXPECT_EQ(ActiveScene(), "lvl1");
}

TEST_F(SceneChangeTest, TheCampaignOpensTheChooserOnceTheSecondLevelIsOpen) {
  UIMainScript* ui = MainMenu(true);
  ui->GoToCampaign();
  ui->GoToCampaign();
  LevelChooser* chooser = ui->LevelChooserStage1->GetComponent<LevelChooser>();
  EXPECT_TRUE(ui->LevelChooserStage1->activeSelf());
  // The chooser makes its buttons in a frame after it is shown, one per stage entry.
  Step();
  ASSERT_EQ(chooser->Buttons.size(), 2u) << "the second press is ignored";
  EXPECT_EQ(chooser->Buttons[1]->LevelData->SceneName, "lvl2");

  // While the chooser is open the other scene actions wait for its choice.
  ui->GoToBattleRoyal();
  // Eight seconds see a curtain through in the other tests, so an unchanged scene means that none
  // was started.
  StepSeconds(8.0);
  EXPECT_EQ(ActiveScene(), "00_mainMenu");
}

TEST_F(SceneChangeTest, EveryPressOfCustomLevelsShowsOneRowOfTheLevelFiles) {
  std::filesystem::create_directories(folder / "levels");
  // Empty files are enough: the rows are counted and no level is loaded.
  for (const char* file : {"Bridge.xml", "Canyon.xml"}) std::ofstream(folder / "levels" / file);
  UIMainScript* ui = Open("00_mainMenu", false);
  GameObject* chooser = GameObject::Create("CustomLevelChooser");
  chooser->AddComponent<LevelChooser>()->LevelButtonTemplate = chooserButton;
  chooser->SetActive(false);
  ui->CustomLevelChooser = chooser;

  // The second press meets a chooser that is already open and filled, so it has to rebuild the
  // row.
  for (int press = 0; press < 2; ++press) {
    ui->CustomLevelPressed();
    EXPECT_TRUE(chooser->activeSelf());
    Step();
    EXPECT_EQ(chooser->GetComponent<LevelChooser>()->Buttons.size(), 2u);
    // The list and the child objects are counted separately: clearing the list alone would leave
    // four children after the second press.
    EXPECT_EQ(chooser->children().size(), 2u) << "the row of the earlier press is gone";
  }
  // Showing custom levels changes no scene, so it must not take the controller's one transition.
  EXPECT_FALSE(ui->transitionInProgress);
}

}  // namespace
}  // namespace game::test
