// The main UI at scene start, the mute toggle and the generic menu filled by the menu actions.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiMainTest.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/KeyCode.h"
#include "game/audio/AudioManager.h"
#include "game/presentation/UIPercentageSize.h"
#include "game/progress/PlayerDataFile.h"
#include "game/progress/PlayerDataLoader.h"
#include "game/progress/Settings.h"
#include "game/ui/GenericMenuButton.h"

#include <fstream>
#include <iterator>

namespace game::test {
namespace {

using engine::GameObject;

TEST_F(UiMainTest, EachSceneShowsItsOwnPanelsAndHidesTheResults) {
  struct Case {
    const char* scene;
    bool level;
    bool startMenu;
    bool levelPanels;  // reset and back to menu
  };
  // CustomLevel gets the same panels as a numbered level, while the battle scenes and the editor
  // are opened as levels too but show neither the reset nor the back panel.
  const Case cases[] = {
      {"00_mainMenu", false, true, false},   {"lvl7", true, false, true},
      {"CustomLevel", true, false, true},    {"battle_royal", true, false, false},
      {"battle_royalB", true, false, false}, {"LevelEditor", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    UIMainScript* ui = Open(c.scene, c.level);
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(MainUi::current.get(), static_cast<MainUi*>(ui));
    EXPECT_EQ(Shown(ui->startMenu), c.startMenu);
    EXPECT_EQ(Shown(ui->resetPanel), c.levelPanels);
    EXPECT_EQ(Shown(ui->backToMenuPanel), c.levelPanels);
    EXPECT_FALSE(Shown(ui->ratings));
    // The burger/apple switch is a touch control.
    EXPECT_FALSE(ui->SwitcherApple->activeSelf());
    EXPECT_FALSE(ui->SwitcherBurger->activeSelf());
    EXPECT_EQ(ui->cvs.get(), ui->GetComponent<engine::Canvas>());
    EXPECT_EQ(ui->cvs->worldCamera(), engine::Camera::main());
  }
}

TEST_F(UiMainTest, AHandheldKeepsTheFoodSwitchAndTheControllerLeavesWithItsScene) {
  scripted.SetDeviceType(engine::DeviceType::Handheld);
  // The device type is set and a frame is stepped before the scene opens, so the controller starts
  // out on a handheld.
  Step();
  UIMainScript* ui = Open("lvl2");
  EXPECT_TRUE(ui->SwitcherApple->activeSelf());
  EXPECT_TRUE(ui->SwitcherBurger->activeSelf());
  // Set to true first, so that the false after the press can only come from the press.
  GameCore::it.get()->burgerChosen = true;
  ui->BurgerAppleSwitchPressed();
  EXPECT_FALSE(ui->SwitcherApple->activeSelf());
  EXPECT_FALSE(ui->SwitcherBurger->activeSelf());
  EXPECT_FALSE(GameCore::it.get()->burgerChosen);

  // Immediate destruction needs no further frame, so both static references must read null right
  // after it.
  engine::DestroyImmediate(ui->gameObject());
  EXPECT_EQ(UIMainScript::it.get(), nullptr);
  EXPECT_EQ(MainUi::current.get(), nullptr);
}

TEST_F(UiMainTest, WithoutALevelThereIsNothingToRateAndTheCallerGoesOnAtOnce) {
  UIMainScript* ui = Open("00_mainMenu", false);
  int calls = 0;
  ui->ShowRatings([&] { ++calls; });
  // No frame is stepped in between, so the callback has to run inside ShowRatings itself.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(Shown(ui->ratings));
  EXPECT_TRUE(ui->ratingBurgerQuantityBar->gameObject()->children().empty());
}

TEST_F(UiMainTest, TheResetPanelsHeightFollowsItsPercentageSizeWhenItHasOne) {
  UIMainScript* ui = Open("lvl5");
  ui->SetResetPanelHeightPercentage(120.0f);  // no percentage size yet: nothing happens
  auto* size = ui->resetPanel->gameObject()->AddComponent<UIPercentageSize>();
  ui->SetResetPanelHeightPercentage(127.5f);
  // The percentage is stored as given, even above 100. 127.5 has an exact float value, so plain
  // equality works here.
  EXPECT_EQ(size->percHeight, 127.5f);
}

TEST_F(UiMainTest, TheDeveloperKeysToggleTheResultsAndOpenTheMenuAndTheCounterCanGo) {
  UIMainScript* ui = Open("lvl6");
  // Both keys go down in the same frame and come up before another one, so a following chord
  // counts as a new press. That matters for C and L, which are pressed twice to show and then hide
  // the results.
  const auto chord = [this](engine::KeyCode second) {
    scripted.PressKey(engine::KeyCode::C);
    scripted.PressKey(second);
    Step();
    scripted.ReleaseKey(engine::KeyCode::C);
    scripted.ReleaseKey(second);
    Step();
  };
  chord(engine::KeyCode::L);
  EXPECT_TRUE(Shown(ui->ratings));
  chord(engine::KeyCode::L);
  EXPECT_FALSE(Shown(ui->ratings));
  chord(engine::KeyCode::M);
  ASSERT_NE(ui->genericMenu.get(), nullptr);
  EXPECT_TRUE(Shown(ui->genericMenu));

  GameObject* counterPanel = Child(ui->gameObject(), "Fps");
  ui->fpsText = Label(counterPanel, "FpsText");
  // A single frame of 0.025 s makes the counter read 1 / 0.025 = 40.
  Step(1, 0.025);
  EXPECT_EQ(ui->fpsText->text(), "40");
  ui->showFps = false;
  // The flag takes effect on the next frame: the text's parent panel is hidden and the controller
  // drops its reference to the text.
  Step();
  EXPECT_FALSE(counterPanel->activeSelf());
  EXPECT_EQ(ui->fpsText.get(), nullptr);
}

// Fixture for the mute tests, which compare three places that must agree after a toggle: the
// current settings, the button's label and the player data file in the test's folder.
class MuteTest : public UiMainTest {
 protected:
  // Whether the saved file says the sound is muted.
  bool SavedMuted() const {
    std::ifstream in(folder / "playerdata.fat", std::ios::binary);
    EXPECT_TRUE(in.good()) << "no player data saved";
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const PlayerData data = PlayerDataFile::Decode(bytes);
    // Data without a settings block counts as not muted.
    return data.Settings && data.Settings->AudioIsMuted;
  }
};

TEST_F(MuteTest, TheToggleSilencesTheMusicRelabelsSavesAndTheNextLoadTurnsSoundOn) {
  PlayerDataLoader::LoadPlayerData();
  UIMainScript* ui = Open("00_mainMenu", false);
  auto* music = GameObject::Create("MusicContainer")->AddComponent<engine::AudioSource>();
  GameObject::Create("Audio")->AddComponent<AudioManager>();
  // The music source and the AudioManager get a frame to start before the toggle acts on them.
  Step();

  ui->ToggleMute();
  EXPECT_TRUE(Settings::CurrentSettings.get()->AudioIsMuted);
  EXPECT_EQ(music->volume(), 0.0f);
  EXPECT_EQ(ui->muteButtonText->text(), "Unmute Sound");
  EXPECT_TRUE(SavedMuted());

  // Sound is on after every load, whatever the file says.
  PlayerDataLoader::LoadPlayerData();
  EXPECT_FALSE(Settings::CurrentSettings.get()->AudioIsMuted);
  // The load happened without a scene change, so the label is refreshed by hand here; a newly
  // opened scene sets its own.
  ui->SetMuteButtonText();
  EXPECT_EQ(ui->muteButtonText->text(), "Mute Sound");

  // MuteSound toggles like ToggleMute: from sound on, the first call mutes and the second turns
  // sound on again, with the volume back at 1.
  ui->MuteSound();
  ui->MuteSound();
  EXPECT_FALSE(Settings::CurrentSettings.get()->AudioIsMuted);
  EXPECT_EQ(music->volume(), 1.0f);
  EXPECT_EQ(ui->muteButtonText->text(), "Mute Sound");
  EXPECT_FALSE(SavedMuted()) << "the second toggle saved too";
}

TEST_F(MuteTest, ASceneEnteredWhileMutedLabelsTheButtonToUnmute) {
  PlayerDataLoader::LoadPlayerData();
  Open("00_mainMenu", false)->ToggleMute();
  ASSERT_TRUE(Settings::CurrentSettings.get()->AudioIsMuted);

  // The settings are static and outlive the scene, and opening a level does not load them again,
  // so the new controller starts muted and must label its button to match.
  UIMainScript* next = Open("lvl1");
  EXPECT_EQ(next->muteButtonText->text(), "Unmute Sound");
  next->ToggleMute();
  EXPECT_EQ(Open("lvl2")->muteButtonText->text(), "Mute Sound");
}

// The labels of the menu's items in order; text blocks by their text.
std::vector<std::string> Items(const DiegeticGenericMenu& menu) {
  std::vector<std::string> items;
  for (const auto& child : menu.buttonsContainer->gameObject()->children()) {
    // Hidden children do not count, so an item that is switched off but still parented to the
    // container is left out.
    if (!child->activeSelf()) continue;
    if (auto* button = child->GetComponent<GenericMenuButton>())
      items.push_back(button->text->text());
    else
      items.push_back(child->GetComponentInChildren<engine::Text>(true)->text());
  }
  return items;
}

// Returns the first shown button with exactly this label in child order, or null when there is
// none. The button still belongs to the menu, so look it up again after the menu has been
// refilled.
GenericMenuButton* ButtonLabelled(const DiegeticGenericMenu& menu, const std::string& label) {
  for (const auto& child : menu.buttonsContainer->gameObject()->children())
    if (auto* button = child->GetComponent<GenericMenuButton>())
      if (child->activeSelf() && button->text->text() == label) return button;
  return nullptr;
}

// Runs the three actions one after another on the same controller. The first makes the menu and
// the later ones reuse it, so the exact item lists also prove that the items of the action before
// are gone.
TEST_F(UiMainTest, TheMenuActionsFillTheGenericMenuInFrontOfTheCamera) {
  struct Case {
    void (UIMainScript::*action)();
    const char* title;
    const char* footer;
    std::vector<std::string> items;
  };
  const std::vector<Case> cases = {
      {&UIMainScript::GoToSettings, "Settings", "'-._", {"Mute"}},
      {&UIMainScript::GoToMultiplayer,
       "Multiplayer",
       "Have FUns",
       {"Beach Burger Balls", "Battle Royal"}},
      {&UIMainScript::GoToVoting,
       "Voting Booth",
       "! Future of Voting !",
       {"COMING SOON\n\n The ballots are not opened yet.."}},
  };
  UIMainScript* ui = Open("00_mainMenu", false);
  EXPECT_EQ(ui->genericMenu.get(), nullptr) << "made on first use";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    (ui->*c.action)();
    DiegeticGenericMenu* menu = ui->genericMenu.get();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->gameObject()->activeInHierarchy());
    EXPECT_EQ(menu->transform()->position(), engine::Vector3(3.0f, 4.0f, 5.0f));
    EXPECT_EQ(menu->titleText->text(), c.title);
    EXPECT_EQ(menu->footerText->text(), c.footer);
    EXPECT_EQ(Items(*menu), c.items);
    Step();
    // Closed again, as the menu's own back control does; the next action opens it again.
    ui->GoBackToMainMenuFromSettings();
    EXPECT_FALSE(menu->gameObject()->activeSelf());
  }
}

TEST_F(UiMainTest, AMenuButtonRunsItsActionOnEveryClick) {
  PlayerDataLoader::LoadPlayerData();
  UIMainScript* ui = Open("00_mainMenu", false);
  ui->GoToSettings();
  GenericMenuButton* mute = ButtonLabelled(*ui->genericMenu, "Mute");
  ASSERT_NE(mute, nullptr);
  // Two clicks on the same button object: the first mutes, the second unmutes, so the click
  // handler must stay attached after it has run.
  mute->btn->onClick().Invoke();
  EXPECT_EQ(ui->muteButtonText->text(), "Unmute Sound");
  mute->btn->onClick().Invoke();
  EXPECT_EQ(ui->muteButtonText->text(), "Mute Sound");

  // Without a curtain the transition is refused with a log line; the action was still taken,
  // and only once.
  ui->GoToMultiplayer();
  GenericMenuButton* royal = ButtonLabelled(*ui->genericMenu, "Battle Royal");
  ASSERT_NE(royal, nullptr);
  royal->btn->onClick().Invoke();
  EXPECT_TRUE(ui->transitionInProgress);
  // The count is taken after the first refused transition has logged. The second scene button must
  // stop at transitionInProgress and so add no further error.
  const std::size_t errors = log.Count(engine::LogLevel::Error);
  ButtonLabelled(*ui->genericMenu, "Beach Burger Balls")->btn->onClick().Invoke();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), errors);
}

TEST_F(UiMainTest, TextBlocksTakeTheirHeightAndTheBackButtonAsksFirst) {
  UIMainScript* ui = Open("lvl4");
  DiegeticGenericMenu* menu = ui->ActivateGenericMenu();
  ASSERT_NE(menu, nullptr);
  // A short text gets a block of 200, while the long story below gets 335. This block also serves
  // as the leftover that GoToStorytime has to clear.
  EXPECT_FLOAT_EQ(engine::RectTransform::Of(*menu->AddText("short")).rect().height, 200.0f);
  ui->GoToStorytime();
  ASSERT_EQ(Items(*menu).size(), 1u) << "the activation emptied the menu";
  // rfind with position 0 can only match at the very start, so a result of 0 means the text begins
  // with this phrase; otherwise it is npos.
  EXPECT_EQ(Items(*menu).front().rfind("Mr. Trumpet is still in office", 0), 0u);
  // The new block is the last child, after anything that may still be parented from the earlier
  // filling.
  GameObject* story = menu->buttonsContainer->gameObject()->children().back().get();
  EXPECT_FLOAT_EQ(engine::RectTransform::Of(*story).rect().height, 335.0f);
  EXPECT_EQ(menu->titleText->text(), "Storytime");

  // The button is given no reference to the controller or the menu. Pressing it must still reach
  // the open menu and refill it with the question instead of leaving the level.
  auto* back = GameObject::Create("Back")->AddComponent<BackButton>();
  back->GoToMainMenu();
  EXPECT_EQ(menu->titleText->text(), "Really? Exit ?!");
  EXPECT_EQ(menu->footerText->text(), "?! Re4lly ?!");
  EXPECT_EQ(Items(*menu), std::vector<std::string>{"Back!"});
}

}  // namespace
}  // namespace game::test
