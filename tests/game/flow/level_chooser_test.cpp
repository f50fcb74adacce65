/*
 * Checks the level menu from its list of entries to the press that opens one. The fixture builds a
 * canvas with a scroll view, the bar that is its content, a button template and a level loader.
 * Initialize fills the bar with one button per entry, UpdateButtons refreshes those same buttons,
 * and a press hands the button's entry to the loader. Entries are shared pointers, so the list,
 * the buttons and the loader all refer to the same level data.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FlowTest.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelButton.h"
#include "game/flow/LevelChooser.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/LevelOrderButtonFactory.h"
#include "game/progress/LvlOrder.h"
#include "game/progress/Stage1Levels.h"

namespace game {
namespace {

class LevelChooserTest : public test::FlowTest {
 protected:
  void Configure(engine::RuntimeSettings& settings) override {
    // Levels are saved below the data path, so the suite gets a fresh folder and finds no file it
    // has not saved itself.
    settings.dataPath = engine::test::FreshTestFolder("bm_level_chooser");
  }
  void SetUp() override {
    FlowTest::SetUp();
    RegisterScene("menu");
    Open("menu");
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* view = engine::GameObject::Create("Levels");
    view->transform()->SetParent(canvas->transform());
    scroll = view->AddComponent<engine::ScrollRect>();
    engine::GameObject* bar = engine::GameObject::Create("LevelsBar");
    bar->transform()->SetParent(view->transform());
    auto* barRect = bar->AddComponent<engine::RectTransform>();
    scroll->set_content(barRect);
    chooser = canvas->AddComponent<LevelChooser>();
    // The chooser is already added when its references are set; they have to be in place before
    // the Step at the end of SetUp.
    chooser->LevelsBar = barRect;
    chooser->ScrollRectLevels = scroll.get();
    chooser->LevelButtonTemplate = ButtonTemplate();
    loader = engine::GameObject::Create("LevelLoader")->AddComponent<LevelLoader>();
    Step();
  }

  // A button with its label in a child, as the menu's template.
  static engine::Template ButtonTemplate() {
    // The function builds the objects once and returns their root; the template made from it is
    // what the chooser and the factory copy for each entry.
    return engine::Template(engine::Templates::BuildInStore([] {
      engine::GameObject* root = engine::GameObject::Create("LevelButton");
      root->AddComponent<engine::Button>();
      root->AddComponent<LevelButton>();
      engine::GameObject* label = engine::GameObject::Create("Label");
      label->transform()->SetParent(root->transform());
      label->AddComponent<engine::Text>();
      return root;
    }));
  }

  // Returns the labels of the buttons that accept a press, in button order. The label sits in a
  // child, and passing true also finds it when that child is inactive.
  static std::vector<std::string> Pressable(const std::vector<engine::Ref<LevelButton>>& buttons) {
    std::vector<std::string> names;
    for (const auto& button : buttons)
      if (button->GetComponent<engine::Button>()->interactable())
        names.push_back(button->GetComponentInChildren<engine::Text>(true)->text());
    return names;
  }

  engine::Ref<LevelChooser> chooser;
  engine::Ref<engine::ScrollRect> scroll;
  engine::Ref<LevelLoader> loader;
};

TEST_F(LevelChooserTest, AFirstRunCampaignOffersOnlyTheIntroAndTheFirstLevel) {
  // The table owns the list that stage refers to, so it has to stay in scope for the whole test.
  const auto table = Stage1Levels::BuildStage1();
  const LevelList& stage = *table;
  chooser->Initialize(stage, loader.get());

  ASSERT_EQ(chooser->Buttons.size(), 43u);
  EXPECT_EQ(Pressable(chooser->Buttons), (std::vector<std::string>{"Intro", "Blubbermere"}));
  for (std::size_t i = 0; i < stage.size(); ++i) {
    // Compares pointers, not contents: because a button holds the stage's own entry, unlocking
    // stage[2] below reaches it through UpdateButtons alone.
    EXPECT_EQ(chooser->Buttons[i]->LevelData, stage[i]) << i;
    EXPECT_EQ(chooser->Buttons[i]->LevelLoader.get(), loader.get()) << i;
    EXPECT_EQ(chooser->Buttons[i]->transform()->parent(), chooser->LevelsBar->transform()) << i;
  }

  // A level won since: the same buttons open up without a new fill.
  stage[2]->IsUnlocked = true;
  chooser->UpdateButtons();
  EXPECT_EQ(Pressable(chooser->Buttons),
            (std::vector<std::string>{"Intro", "Blubbermere", stage[2]->LevelName}));
}

TEST_F(LevelChooserTest, CustomLevelsAreAllPressableAndAPressGoesToTheLevel) {
  RegisterScene(LevelLoader::kCustomLevelScene);
  MakeManager(4);
  Step();
  // Custom entries are unlocked and have an empty scene name, since they are all played in the one
  // custom level scene.
  const LevelList custom = {std::make_shared<LevelData>(true, "", "Bumpy"),
                            std::make_shared<LevelData>(true, "", "Test918273645")};
  chooser->Initialize(custom, loader.get());
  EXPECT_EQ(Pressable(chooser->Buttons), (std::vector<std::string>{"Bumpy", "Test918273645"}));

  // Bumpy has no file: its button says so and nothing moves.
  chooser->Buttons[0]->OnButtonPressed();
  EXPECT_EQ(chooser->Buttons[0]->GetComponentInChildren<engine::Text>()->text(),
            "Bumpy\ncannot be opened");
  EXPECT_EQ(loader->currentLevel, nullptr);
  EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "Bumpy.xml"));

  // Saving an empty level creates the file, without which this button would be refused as Bumpy's
  // was.
  ASSERT_TRUE(loader->Save({}, "Test918273645"));
  LvlOrder::CurrentLevel = 6;
  chooser->Buttons[1]->OnButtonPressed();
  // Read before any time passes, because the loader clears currentLevel once the scene has loaded.
  EXPECT_EQ(loader->currentLevel, custom[1]);
  StepSeconds(7.0);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), LevelLoader::kCustomLevelScene);
  EXPECT_EQ(LvlOrder::CurrentLevel.get(), 6) << "a custom level leaves the campaign where it was";
}

TEST_F(LevelChooserTest, TheArrowsGlideTheRowAndTheFactoryLaysOutARow) {
  chooser->OnButtonNextClicked();
  EXPECT_FLOAT_EQ(scroll->velocity().x, -chooser->ScrollVelocity);
  chooser->OnButtonPreviousClicked();
  // The second press in a row leaves the speed at ScrollVelocity: a press sets the velocity and
  // does not add to it.
  chooser->OnButtonPreviousClicked();
  EXPECT_FLOAT_EQ(scroll->velocity().x, chooser->ScrollVelocity);

  auto* factory = chooser->gameObject()->AddComponent<LevelOrderButtonFactory>();
  factory->levelButton = ButtonTemplate();
  const auto table = Stage1Levels::BuildStage1();
  const LevelList& stage = *table;
  const auto row = factory->CreateButtons({stage[5], stage[6], stage[7]}, loader.get());
  ASSERT_EQ(row.size(), 3u);
  // The row starts at -200 and places a button every 120 units, so the third is at -200 + 2 * 120
  // = 40.
  const std::vector<float> xs = {-200.0f, -80.0f, 40.0f};
  for (std::size_t i = 0; i < row.size(); ++i) {
    EXPECT_FLOAT_EQ(row[i]->transform()->localPosition().x, xs[i]) << i;
    EXPECT_TRUE(row[i]->GetComponent<engine::Button>()->interactable()) << "locked or not";
    EXPECT_EQ(row[i]->LevelData, stage[5 + i]);
  }
}

}  // namespace
}  // namespace game
