/*
 * Checks how the level loader turns a campaign or custom entry into a scene change and tells its
 * listeners about it. GoToLevel and GoToNextLevel run behind the transition manager's curtain and
 * announce the entry after its scene has loaded, while ResetLevel announces first and reloads
 * after a short wait without a curtain. The fixture registers the stage's scenes, starts in the
 * main menu and records each announcement with the scene active at that moment. The stage and the
 * current index live in LvlOrder as static state, so the tests set the index themselves where they
 * depend on it.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FlowTest.h"
#include "engine/core/ContentError.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelLoader.h"
#include "game/progress/LvlOrder.h"

namespace game {
namespace {

using engine::LogLevel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LevelLoaderTest : public test::FlowTest {
 protected:
  void Configure(engine::RuntimeSettings& settings) override {
    // A fresh folder for saved levels, so a custom level has a file only when the test saves one.
    settings.dataPath = engine::test::FreshTestFolder("bm_level_loader");
  }
  void SetUp() override {
    FlowTest::SetUp();
    // Entries without a scene name have no scene of their own to register.
    for (const auto& entry : Stage())
      if (!entry->SceneName.empty()) RegisterScene(entry->SceneName);
    RegisterScene(LevelLoader::kMainMenuScene);
    RegisterScene(LevelLoader::kCustomLevelScene);
    Open(LevelLoader::kMainMenuScene);
    MakeManager(6);
    engine::GameObject* go = engine::GameObject::Create("LevelLoader");
    loader = go->AddComponent<LevelLoader>();
    // Subscribed before the first step and before any test adds a handler, so this recorder comes
    // first in the order of calls.
    loader->OnLevelLoaded.Add([this](std::shared_ptr<LevelData> entry) {
      announced.push_back(entry);
      scenesWhenAnnounced.push_back(engine::SceneManager::GetActiveScene().name());
    });
    Step();
  }

  static LevelList& Stage() { return *LvlOrder::CurrentStage(); }
  // Long enough for a whole curtain: 3 s in, half a second, 3 s out.
  void RunTransition() { StepSeconds(7.0); }
  static std::string Scene() { return engine::SceneManager::GetActiveScene().name(); }

  engine::Ref<LevelLoader> loader;
  std::vector<std::shared_ptr<LevelData>> announced;
  std::vector<std::string> scenesWhenAnnounced;
};

TEST_F(LevelLoaderTest, ItPublishesItselfAndOutlivesSceneLoads) {
  EXPECT_EQ(LevelLoader::it.get(), loader.get());
  // Opening a scene replaces the menu in which the loader was created; the reference stays valid
  // only if the loader's object is kept across loads.
  Open("lvl3");
  EXPECT_TRUE(loader);
}

TEST_F(LevelLoaderTest, ACampaignEntryOpensItsSceneAndIsAnnouncedOnceItIsUp) {
  loader->GoToLevel(Stage()[7]);
  EXPECT_EQ(LvlOrder::CurrentLevel.get(), 7);
  // Two seconds fall within the 3 s the curtain may take to cover the screen, so the index has
  // already moved but the scene has not.
  StepSeconds(2.0);
  EXPECT_THAT(announced, IsEmpty()) << "not before the scene has loaded";
  RunTransition();
  EXPECT_EQ(Scene(), "lvl7");
  ASSERT_THAT(announced, ElementsAre(Stage()[7]));
  EXPECT_THAT(scenesWhenAnnounced, ElementsAre("lvl7"));
}

TEST_F(LevelLoaderTest, AnEntryOutsideTheStageCountsAsIndexZero) {
  LvlOrder::CurrentLevel = 12;
  // The copy has equal contents but another address. The loader looks an entry up by identity, so
  // the index falls to 0, yet the scene opened and the entry announced are still the copy's.
  auto copy = std::make_shared<LevelData>(*Stage()[5]);
  loader->GoToLevel(copy);
  EXPECT_EQ(LvlOrder::CurrentLevel.get(), 0) << "an equal copy is not the stage's entry";
  RunTransition();
  EXPECT_EQ(Scene(), Stage()[5]->SceneName);
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], copy);
}

TEST_F(LevelLoaderTest, GoToNextLevelWalksTheStageAndReturnsToTheMenuPastItsEnd) {
  struct Case {
    int from;
    int to;
    std::string scene;  // empty: past the end, back to the menu
  };
  // The stage has 43 entries, so index 42 is the last and 43 is past the end. Starting from -2
  // gives -1, which shows that the range is checked below zero as well. In both cases the index
  // keeps its new value although the menu opens.
  for (const Case& c : {Case{0, 1, "lvl1"}, Case{41, 42, "Episode1_OutroAnimationSequence"},
                        Case{42, 43, ""}, Case{-2, -1, ""}}) {
    SCOPED_TRACE(c.from);
    Open("lvl2");
    announced.clear();
    // Cleared on each pass because the error lines are compared as a whole list, and those of an
    // earlier case would count too.
    log.Clear();
    LvlOrder::CurrentLevel = c.from;
    loader->GoToNextLevel();
    RunTransition();
    EXPECT_EQ(LvlOrder::CurrentLevel.get(), c.to);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Next level to go to is: " + std::to_string(c.to)));
    if (c.scene.empty()) {
      EXPECT_EQ(Scene(), LevelLoader::kMainMenuScene);
      EXPECT_THAT(log.Lines(LogLevel::Error),
                  ElementsAre("Unable to load next level: " + std::to_string(c.to) +
                                  ", level index out of bounds",
                              "Going to MainMenu instead"));
      EXPECT_THAT(announced, IsEmpty());
    } else {
      EXPECT_EQ(Scene(), c.scene);
      EXPECT_THAT(announced, ElementsAre(Stage()[static_cast<std::size_t>(c.to)]));
      EXPECT_THAT(log.Lines(LogLevel::Error), IsEmpty());
    }
  }
}

TEST_F(LevelLoaderTest, ACustomEntryKeepsTheCampaignIndexAndTheCampaignGoesOnFromIt) {
  LvlOrder::CurrentLevel = 5;
  auto custom = std::make_shared<LevelData>(true, "", "my level");
  // The file has to exist before GoToLevel, as an entry without one is not opened.
  ASSERT_TRUE(loader->Save({}, "my level"));
  loader->GoToLevel(custom);
  EXPECT_EQ(loader->currentLevel, custom);
  RunTransition();
  EXPECT_EQ(Scene(), LevelLoader::kCustomLevelScene);
  EXPECT_EQ(LvlOrder::CurrentLevel.get(), 5);
  EXPECT_THAT(announced, ElementsAre(custom));
  EXPECT_EQ(loader->currentLevel, nullptr) << "cleared once its scene has loaded";

  // The campaign index stayed at 5 during the custom level, so the next level is 6 and not one
  // counted from the custom entry.
  loader->GoToNextLevel();
  RunTransition();
  EXPECT_EQ(Scene(), "lvl6");
  EXPECT_EQ(LvlOrder::CurrentLevel.get(), 6);
}

TEST_F(LevelLoaderTest, ResetAnnouncesAtOnceAndReloadsTheSceneLaterWithoutTheCurtain) {
  Open("lvl3");
  LvlOrder::CurrentLevel = 3;
  int curtains = 0;
  TransitionManager::OnTransitionStart->Add([&] { ++curtains; });
  // A reference to an object of the scene now open. It turns false when that object is destroyed,
  // which tells a reload from a scene that merely kept its name.
  engine::Ref<engine::GameObject> before = engine::GameObject::Find("lvl3");

  loader->ResetLevel();
  EXPECT_THAT(announced, ElementsAre(Stage()[3])) << "at once";
  // The reload falls between 0.7 and 0.8 s after the call; the checks on either side pin that
  // wait.
  StepSeconds(0.7);
  EXPECT_TRUE(before) << "not yet reloaded";
  StepSeconds(0.1);
  EXPECT_FALSE(before);
  EXPECT_NE(engine::GameObject::Find("lvl3"), nullptr);
  EXPECT_EQ(Scene(), "lvl3");
  EXPECT_EQ(curtains, 0);
  // Still one: the reload at the end of the wait does not announce the level a second time.
  EXPECT_EQ(announced.size(), 1u);
}

TEST_F(LevelLoaderTest, ResetPastTheEndOfTheStageRestartsTheSceneWithoutAnnouncing) {
  Open("lvl3");
  // An index equal to the size has no entry behind it, so there is nothing to announce, but the
  // open scene can still be reloaded.
  LvlOrder::CurrentLevel = static_cast<int>(Stage().size());
  engine::Ref<engine::GameObject> before = engine::GameObject::Find("lvl3");
  loader->ResetLevel();
  StepSeconds(1.0);
  EXPECT_THAT(announced, IsEmpty());
  EXPECT_FALSE(before);
  EXPECT_EQ(Scene(), "lvl3");
}

TEST_F(LevelLoaderTest, ALevelWhoseSceneCannotBeLoadedLeadsToTheMainMenuWithAMessage) {
  // The message as the services make it: a board with a text below it, here wider than the
  // view.
  loader->templateMessage = engine::Template(engine::Templates::BuildInStore([] {
    engine::GameObject* message = engine::GameObject::Create("Message");
    engine::RectTransform::Of(*message).set_sizeDelta({1000.0f, 100.0f});
    engine::GameObject* line = engine::GameObject::Create("Line");
    line->transform()->SetParent(message->transform());
    line->AddComponent<engine::Text>();
    return message;
  }));
  // Three levels that exist, one whose scene was never made and one whose file is broken.
  auto stage = std::make_shared<LevelList>();
  for (const char* scene : {"lvl1", "lvl2", "lvl3", "lvl4", "lvl5"})
    stage->push_back(std::make_shared<LevelData>(true, scene, std::string("Level ") + scene));
  (*stage)[3]->SceneName = "unmade";
  // The scene is registered but throws while it is being built, unlike "unmade", which is not
  // registered at all. Both have to end the same way.
  engine::SceneManager::Register(
      "lvl5", [] { throw engine::ContentError("lvl5.yaml:12: unknown key 'positon'"); });
  // Replaces the stage the loader walks, so "next" from index 2 is the entry at 3 with the unmade
  // scene.
  LvlOrder::CurrentStage() = stage;
  const auto custom = std::make_shared<LevelData>(true, "", "My Bridge");

  struct Case {
    const char* name;
    std::function<void()> go;
    std::shared_ptr<LevelData> entry;
    int currentLevel;
  };
  // Each case starts at index 2. The campaign entries move it to their own places, 3 and 4, even
  // though their scenes fail; the custom entry leaves it at 2.
  const std::vector<Case> cases = {
      {"the next level after the last that exists", [this] { loader->GoToNextLevel(); },
       (*stage)[3], 3},
      {"a broken scene", [&] { loader->GoToLevel((*stage)[4]); }, (*stage)[4], 4},
      {"a custom level without its scene", [&] { loader->GoToLevel(custom); }, custom, 2},
  };
  // The custom level's file is fine; the scene it is built in is not.
  ASSERT_TRUE(loader->Save({}, custom->LevelName));
  engine::SceneManager::Register(LevelLoader::kCustomLevelScene,
                                 [] { throw engine::ContentError("no scene for custom levels"); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open("lvl3");
    announced.clear();
    LvlOrder::CurrentLevel = 2;
    c.go();
    RunTransition();

    EXPECT_EQ(Scene(), LevelLoader::kMainMenuScene);
    EXPECT_EQ(LvlOrder::CurrentLevel.get(), c.currentLevel);
    EXPECT_THAT(announced, IsEmpty());
    EXPECT_EQ(loader->currentLevel, nullptr);
    // The message is looked up by the name its copy gets from the template's root.
    engine::GameObject* message = engine::GameObject::Find("Message(Clone)");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->scene(), engine::SceneManager::GetActiveScene()) << "it goes with the menu";
    EXPECT_EQ(message->GetComponentInChildren<engine::Text>()->text(),
              "Sorry, \"" + c.entry->LevelName + "\"\ncould not be loaded.");
    const engine::Vector3 camera = engine::Camera::main()->transform()->position();
    EXPECT_FLOAT_EQ(message->transform()->position().x, camera.x);
    // The message sits below the middle of the view, but by less than half of orthographicSize,
    // which is a quarter of the view's height.
    EXPECT_LT(message->transform()->position().y, camera.y);
    EXPECT_GT(message->transform()->position().y,
              camera.y - engine::Camera::main()->orthographicSize() / 2.0f);
    engine::Camera* view = engine::Camera::main();
    // The board is 1000 units wide before scaling. The view is 2 * orthographicSize high and that
    // times the aspect wide, and the scaled board takes up nine tenths of that width.
    EXPECT_NEAR(1000.0f * message->transform()->lossyScale().x,
                0.9f * 2.0f * view->orthographicSize() * view->aspect(), 1e-3f)
        << "shrunk to fit the view's width";
  }
}

TEST_F(LevelLoaderTest, WhileTheSceneChangesItsOperationsChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(LevelLoader&)> start;
    std::string reached;
    int currentLevel;
  };
  const std::vector<Case> cases = {
      {"a level's curtain", [](LevelLoader& l) { l.GoToLevel(Stage()[2]); }, "lvl2", 2},
      {"the next level's", [](LevelLoader& l) { l.GoToNextLevel(); }, "lvl4", 4},
      {"a reset's wait", [](LevelLoader& l) { l.ResetLevel(); }, "lvl3", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open("lvl3");
    LvlOrder::CurrentLevel = 3;
    announced.clear();
    int loads = 0;
    // The handler refers to the local counter, so the token is kept to remove it at the end of the
    // pass.
    const auto token = engine::SceneManager::sceneLoaded().Add(
        [&](engine::Scene, engine::LoadSceneMode) { ++loads; });
    c.start(*loader);
    ASSERT_TRUE(LevelLoader::SceneChangeUnderWay());
    // A reset has already announced its level here, giving 1; the two curtain cases stand at 0 and
    // announce theirs later. All three end with one announcement.
    const std::size_t announcedAtStart = announced.size();
    // Five rounds of 0.1 s make 0.5 s, shorter than the reset's wait and the curtain's way in, so
    // each press comes while the change is under way. Were one accepted, the scene, index or load
    // count would differ.
    for (int press = 0; press < 5; ++press) {
      loader->GoToNextLevel();
      loader->GoToLevel(Stage()[7]);
      loader->ResetLevel();
      StepSeconds(0.1);
    }
    EXPECT_EQ(announced.size(), announcedAtStart) << "nothing more is announced meanwhile";
    RunTransition();
    EXPECT_FALSE(LevelLoader::SceneChangeUnderWay());
    EXPECT_EQ(Scene(), c.reached);
    EXPECT_EQ(LvlOrder::CurrentLevel.get(), c.currentLevel);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(announced.size(), 1u);
    engine::SceneManager::sceneLoaded().Remove(token);
  }
}

TEST_F(LevelLoaderTest, HandlersAreCalledInTheOrderTheySubscribed) {
  std::vector<int> order;
  loader->OnLevelLoaded.Add([&](std::shared_ptr<LevelData>) { order.push_back(2); });
  loader->OnLevelLoaded.Add([&](std::shared_ptr<LevelData>) { order.push_back(3); });
  // Raises the event directly, with no scene change. The fixture's recorder takes the call as well
  // as the two handlers added here.
  loader->HandleLevelLoaded(Stage()[1]);
  EXPECT_EQ(announced.size(), 1u);
  EXPECT_THAT(order, ElementsAre(2, 3));
}

}  // namespace
}  // namespace game
