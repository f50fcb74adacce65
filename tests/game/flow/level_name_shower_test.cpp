/*
 * Checks that a component on a canvas shows the current level's name after a scene change, fades
 * it in and out, and raises an event at each end of both fades. The fixture opens a scene, builds
 * the canvas and its text, and steps one frame before a test opens the next scene. The level
 * number has to be set before that scene opens, because the title is picked during the change.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FlowTest.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelNameShower.h"
#include "game/progress/LvlOrder.h"

namespace game {
namespace {

class LevelNameShowerTest : public test::FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    for (const char* scene : {"menu", "lvl3", "endScreen"}) RegisterScene(scene);
    Open("menu");
    engine::GameObject* canvas = engine::GameObject::Create("TitleCanvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* title = engine::GameObject::Create("Title");
    title->transform()->SetParent(canvas->transform());
    text = title->AddComponent<engine::Text>();
    // An alpha of 0.8 lets the fade test tell a return to the text's own alpha from a fade to full
    // opacity.
    text->set_color({1.0f, 1.0f, 1.0f, 0.8f});
    shower = canvas->AddComponent<LevelNameShower>();
    shower->LevelNameText = text.get();
    // The entry carries an extension while the scene is registered as plain "endScreen", so the
    // match has to work without it.
    shower->ScenesToNotShowName = {"endScreen.yaml"};
    // Events are recorded by address, so a test can compare both which ones came and their order.
    for (auto* event : {&shower->OnTextFadeInStarted, &shower->OnTextFadeInFinished,
                        &shower->OnTextFadeOutStarted, &shower->OnTextFadeOutFinished})
      event->Add([this, event] { raised.push_back(event); });
    Step();
  }

  bool Shown() const { return text->gameObject()->activeSelf(); }

  engine::Ref<engine::Text> text;
  engine::Ref<LevelNameShower> shower;
  std::vector<const engine::Event<>*> raised;
};

TEST_F(LevelNameShowerTest, ATitleShowsOnlyForACampaignEntryOutsideTheExcludedScenes) {
  struct Case {
    const char* scene;
    int currentLevel;
    bool shown;
  };
  // Index 3 gives the title expected for CurrentLevel 3: the level number is used as the index
  // unchanged.
  const std::string third = (*LvlOrder::CurrentStage())[3]->LevelName;
  for (const Case& c : {Case{"lvl3", 3, true}, Case{"endScreen", 3, false},
                        Case{"lvl3", 43, false}, Case{"lvl3", -1, false}}) {
    // Hidden and blank before each case, so a title left by the previous one cannot pass for a new
    // one.
    text->gameObject()->SetActive(false);
    text->set_text("");
    LvlOrder::CurrentLevel = c.currentLevel;
    Open(c.scene);
    EXPECT_EQ(Shown(), c.shown) << c.scene << " at " << c.currentLevel;
    EXPECT_EQ(text->text(), c.shown ? third : "") << c.scene << " at " << c.currentLevel;
    // Long enough for a shown title to fade out, which takes about six seconds, before the next
    // case begins.
    StepSeconds(8.0);
  }
  EXPECT_TRUE(shower) << "the shower outlives the scene changes";
}

TEST_F(LevelNameShowerTest, TheTitleFadesInStaysAndFadesOut) {
  LvlOrder::CurrentLevel = 3;
  Open("lvl3");
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(text->color().a, 0.8f) << "fully in within a third of a second";
  EXPECT_EQ(raised, (std::vector<const engine::Event<>*>{&shower->OnTextFadeInStarted,
                                                          &shower->OnTextFadeInFinished}));
  // This reaches 5.0 s after the scene opened, with the title still up; the next step reaches 6.5
  // s, past the fade out.
  StepSeconds(4.5);
  EXPECT_TRUE(Shown());
  StepSeconds(1.5);
  EXPECT_FALSE(Shown()) << "out within a second after five up";
  EXPECT_EQ(raised.size(), 4u);
  EXPECT_EQ(raised.back(), &shower->OnTextFadeOutFinished);
}

}  // namespace
}  // namespace game
