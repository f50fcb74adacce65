/*
 * Runs the panels, in-world menu and result display of one scene from Start until OnDestroy. Start
 * publishes the controller and picks the panels by the active scene's name. Menu actions then take
 * one of two paths: they fill the menu that ActivateGenericMenu hands back emptied, or they change
 * the scene behind the shared guard of SceneActionsClosed and transitionInProgress. ShowRatings
 * turns the level's counters into texts and icons, and passes the icons with the caller's callback
 * to the routine ShowDelayed, which reveals them over time and then reports back. Most parts are
 * optional references, so a scene that lacks one skips that step.
 */
#include "game/ui/UIMainScript.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/input/SystemInfo.h"
#include "engine/ui/Image.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameCore.h"
#include "game/core/MyExtensions.h"
#include "game/flow/LevelChooser.h"
#include "game/flow/TransitionManager.h"
#include "game/presentation/UIPercentageSize.h"
#include "game/progress/LvlOrder.h"
#include "game/progress/PlayerDataLoader.h"
#include "game/progress/Settings.h"
#include "game/ui/DiegeticGenericMenu.h"
#include "game/ui/GenericMenuButton.h"
#include "game/ui/SubconsciousAdvertisment.h"

namespace game {

using engine::GameObject;
using engine::Log;
using engine::RectTransform;
using engine::Vector3;

namespace {

constexpr const char* kStoryText =
    "Mr. Trumpet is still in office after over 50 year of mismanagement. Humanity is a shadow "
    "of itself. The only thing the people on Earth care about is burgers.\n\nFortunately, since "
    "the people of the future still react to food, you can do something about this bizarre "
    "situation.Maybe you can even save humanity?! :)";
constexpr const char* kVotingText = "COMING SOON\n\n The ballots are not opened yet..";

// Takes references to components and switches the object they sit on. For a reference to a
// GameObject the plain overload below is the better match, so callers use one name for both kinds,
// and an unset reference is ignored.
template <class T>
void SetShown(const engine::Ref<T>& part, bool shown) {
  if (part) part->gameObject()->SetActive(shown);
}
void SetShown(const engine::Ref<GameObject>& part, bool shown) {
  if (part) part->SetActive(shown);
}

// Lower is better: a value under the 3-star threshold is best, under the 2-star one good.
std::string Rating(float value, int threeStar, int twoStar) {
  // Both comparisons are strict, so reaching a threshold already costs the better rating. With
  // thresholds 5 and 10, a value of 4 gets the best text, 5 to 9 the middle one, and 10 the last.
  if (value < static_cast<float>(threeStar)) return ":D OMG! ";
  if (value < static_cast<float>(twoStar)) return ":D ";
  return ":) ok ";
}

// Both bars are emptied before new icons arrive in the same frame, so the old ones leave the
// bar's children at once rather than at the end of the frame.
void DestroyChildren(RectTransform* bar) {
  if (bar == nullptr) return;
  // The children are copied out first because detaching one changes the very list the loop would
  // be walking.
  std::vector<GameObject*> children;
  for (const auto& child : bar->gameObject()->children()) children.push_back(child.get());
  for (GameObject* child : children) {
    child->transform()->SetParent(nullptr, true);
    child->SetActive(false);
    engine::Destroy(child);
  }
}

}  // namespace

// Registers the members under the names by which scene files and bound controls reach them, so a
// renamed string here breaks those links even if the C++ still compiles. ShowRatings is not among
// the operations; it needs a callback from its caller.
void UIMainScript::Reflect(engine::TypeBuilder<UIMainScript>& t) {
  t.Field("showFps", &UIMainScript::showFps)
      .Field("fpsText", &UIMainScript::fpsText)
      .Field("fatCamPanel", &UIMainScript::fatCamPanel)
      .Field("ratings", &UIMainScript::ratings)
      .Field("ratingBurger", &UIMainScript::ratingBurger)
      .Field("ratingApples", &UIMainScript::ratingApples)
      .Field("ratingTime", &UIMainScript::ratingTime)
      .Field("ratingTimeQuantityBar", &UIMainScript::ratingTimeQuantityBar)
      .Field("ratingApplesQuantityBar", &UIMainScript::ratingApplesQuantityBar)
      .Field("ratingBurgerQuantityBar", &UIMainScript::ratingBurgerQuantityBar)
      .Field("OneQuantityOfBurger", &UIMainScript::OneQuantityOfBurger)
      .Field("OneQuantityOfApple", &UIMainScript::OneQuantityOfApple)
      .Field("OneQuantityOfTime", &UIMainScript::OneQuantityOfTime)
      .Field("winnerContainer", &UIMainScript::winnerContainer)
      .Field("winnerBBB", &UIMainScript::winnerBBB)
      .Field("scoreContainer", &UIMainScript::scoreContainer)
      .Field("startMenu", &UIMainScript::startMenu)
      .Field("genericMenu", &UIMainScript::genericMenu)
      .Field("resetPanel", &UIMainScript::resetPanel)
      .Field("backToMenuPanel", &UIMainScript::backToMenuPanel)
      .Field("settingsMenu", &UIMainScript::settingsMenu)
      .Field("muteButtonText", &UIMainScript::muteButtonText)
      .Field("levelEditorMenu", &UIMainScript::levelEditorMenu)
      .Field("SwitcherApple", &UIMainScript::SwitcherApple)
      .Field("SwitcherBurger", &UIMainScript::SwitcherBurger)
      .Field("LevelChooserStage1", &UIMainScript::LevelChooserStage1)
      .Field("CustomLevelChooser", &UIMainScript::CustomLevelChooser)
      .Field("CustomLevelLoader", &UIMainScript::CustomLevelLoader)
      .Field("levelLoader", &UIMainScript::levelLoader)
      .Field("durationOfScoringFillUp", &UIMainScript::durationOfScoringFillUp)
      .Field("templateGenericMenu", &UIMainScript::templateGenericMenu)
      .Field("templateMenuLevelEditor", &UIMainScript::templateMenuLevelEditor)
      .Field("templateGenericMenuButton", &UIMainScript::templateGenericMenuButton)
      .Field("templateGenericMenuText", &UIMainScript::templateGenericMenuText)
      .Field("templateMoneys", &UIMainScript::templateMoneys)
      .Field("templateTrumplet", &UIMainScript::templateTrumplet)
      .Field("templateFatR", &UIMainScript::templateFatR)
      .Field("templateFatD", &UIMainScript::templateFatD)
      .Field("cvs", &UIMainScript::cvs)
      .Field("transitionInProgress", &UIMainScript::transitionInProgress)
      .Field("menuOffsetX", &UIMainScript::menuOffsetX)
      .Operation("HideRatings", &UIMainScript::HideRatings)
      .Operation("ShowWinner", &UIMainScript::ShowWinner)
      .Operation("HideWinner", &UIMainScript::HideWinner)
      .Operation("ShowGenericPopUp", &UIMainScript::ShowGenericPopUp)
      .Operation("HideGenericPopUp", &UIMainScript::HideGenericPopUp)
      .Operation("SetResetPanelHeightPercentage", &UIMainScript::SetResetPanelHeightPercentage)
      .Operation("DeactivateGenericMenu", &UIMainScript::DeactivateGenericMenu)
      .Operation("GoToMainMenu", &UIMainScript::GoToMainMenu)
      .Operation("ResetLevel", &UIMainScript::ResetLevel)
      .Operation("GoToCampaign", &UIMainScript::GoToCampaign)
      .Operation("GoToBattleRoyal", &UIMainScript::GoToBattleRoyal)
      .Operation("GoToBeachFatBalls", &UIMainScript::GoToBeachFatBalls)
      .Operation("GoToLevelEditor", &UIMainScript::GoToLevelEditor)
      .Operation("GoToSettings", &UIMainScript::GoToSettings)
      .Operation("GoToMultiplayer", &UIMainScript::GoToMultiplayer)
      .Operation("GoToStorytime", &UIMainScript::GoToStorytime)
      .Operation("GoToVoting", &UIMainScript::GoToVoting)
      .Operation("ToggleMute", &UIMainScript::ToggleMute)
      .Operation("MuteSound", &UIMainScript::MuteSound)
      .Operation("SetMuteButtonText", &UIMainScript::SetMuteButtonText)
      .Operation("GoBackToMainMenuFromSettings", &UIMainScript::GoBackToMainMenuFromSettings)
      .Operation("CustomLevelPressed", &UIMainScript::CustomLevelPressed)
      .Operation("BurgerAppleSwitchPressed", &UIMainScript::BurgerAppleSwitchPressed)
      .Operation("GoToExit", &UIMainScript::GoToExit)
      .Operation("QuitApplication", &UIMainScript::QuitApplication);
}

// ---- lifecycle --------------------------------------------------------------------------

void UIMainScript::Start() {
  it = this;
  // MainUi is a second base class, so the cast may yield a different address than `this`.
  // OnDestroy casts the same way to compare like with like.
  MainUi::current = static_cast<MainUi*>(this);
  camMain_ = engine::Camera::main();

  if (engine::SystemInfo::deviceType() == engine::DeviceType::Desktop) {
    SetShown(SwitcherApple, false);
    SetShown(SwitcherBurger, false);
  }

  cvs = GetComponentInChildren<engine::Canvas>(true);
  // A canvas that already has a camera keeps it; only one without gets the main camera.
  if (cvs && cvs->worldCamera() == nullptr) cvs->set_worldCamera(camMain_.get());

  const std::string scene = engine::SceneManager::GetActiveScene().name();
  if (fatCamPanel && scene == kEndScreenScene)
    MyExtensions::SetUIAlpha(fatCamPanel->gameObject(), 0.0f, 1.0f);

  if (scene == kMainMenuScene) {
    SetShown(startMenu, true);
    DeactivateGenericMenu();
    SetShown(resetPanel, false);
    SetShown(backToMenuPanel, false);
  } else {
    SetShown(startMenu, false);
    // This is a substring test, so "battle_royal" also covers "battle_royalB", the scene
    // GoToBeachFatBalls opens. A new scene whose name contains either word loses the reset and
    // back panels too.
    const bool levelPanels = scene.find("battle_royal") == std::string::npos &&
                             scene.find("LevelEditor") == std::string::npos;
    SetShown(resetPanel, levelPanels);
    SetShown(backToMenuPanel, levelPanels);
    DeactivateGenericMenu();
  }
  HideRatings();
  // The label is written only when the setting flips; a scene entered with the sound muted
  // would otherwise offer to mute it again.
  SetMuteButtonText();
}

void UIMainScript::Update() {
  if (fpsText) {
    if (showFps) {
      const float dt = engine::Time::deltaTime();
      // Frames per second from the last frame alone, cut to a whole number: a frame of 0.016 s
      // shows 62. A step of zero leaves the previous number standing instead of dividing by it.
      if (dt > 0.0f) fpsText->set_text(std::to_string(static_cast<int>(1.0f / dt)));
    } else {
      // The counter's parent is hidden along with it. Dropping the reference makes this happen
      // once, and it also means that setting showFps again later does not bring the counter back.
      if (engine::Transform* parent = fpsText->transform()->parent())
        parent->gameObject()->SetActive(false);
      fpsText = nullptr;
    }
  }

  using engine::Input;
  using engine::KeyCode;
  if (Input::GetKeyDown(KeyCode::C) && Input::GetKeyDown(KeyCode::L)) {
    if (ratings && ratings->gameObject()->activeSelf())
      HideRatings();
    else
      ShowRatings([] {});
  }
  if (Input::GetKeyDown(KeyCode::C) && Input::GetKeyDown(KeyCode::M)) ActivateGenericMenu();
}

void UIMainScript::OnDestroy() {
  // Cleared only if it still points here. The next scene's controller may have published itself
  // before this one is destroyed, and must not be unpublished by it.
  if (it.get().get() == this) it = nullptr;
  if (MainUi::current.get() == static_cast<MainUi*>(this)) MainUi::current = nullptr;
}

// Returns the camera found at Start and looks it up again when that reference is empty. The result
// can still be null, so callers check it.
engine::Camera* UIMainScript::MainCamera() {
  if (!camMain_) camMain_ = engine::Camera::main();
  return camMain_.get();
}

// ---- results and banner -------------------------------------------------------------------

void UIMainScript::PlayRatingsOpenSound() {
  AudioManager* audio = AudioManager::it.get().get();
  // Sound is optional: without an audio manager the results and the banner open silently.
  if (audio == nullptr) return;
  audio->PlayRnd("sndsRatingsOpen", 0.6f, 0.0f, false);
  StartRoutine(audio->PlayRndDelayed("sndsRatingsOpen", 0.8f, 0.1f, 0.2f, true));
}

// Rates the level from the counters in GameCore, rebuilds both icon bars and starts the reveal. It
// returns before the reveal is over, so work that must wait for it belongs in onComplete.
void UIMainScript::ShowRatings(std::function<void()> onComplete) {
  GameCore* core = GameCore::it.get().get();
  if (core == nullptr) {
    // The win routine waits for the callback; without a level there is nothing to rate.
    Log::Warning("UIMainScript: no level controller, no ratings to show");
    if (onComplete) onComplete();
    return;
  }
  PlayRatingsOpenSound();

  const int burgers = core->burgerCounter;
  const int apples = core->appleCounter;
  // Burgers and apples are rated as one sum, and fewer is better; the time has its own pair of
  // thresholds.
  if (ratingBurger)
    ratingBurger->set_text(
        Rating(static_cast<float>(burgers + apples), core->burger3Star, core->burger2Star));
  if (ratingTime)
    ratingTime->set_text(Rating(core->timeForLevel, core->time3Star, core->time2Star));

  SetShown(ratings, true);
  DestroyChildren(ratingBurgerQuantityBar.get());
  DestroyChildren(ratingTimeQuantityBar.get());

  // Held as references rather than raw pointers because the list lives on in a routine, and an
  // icon may be destroyed while that routine waits.
  std::vector<engine::Ref<GameObject>> icons;
  if (RectTransform* bar = ratingBurgerQuantityBar.get()) {
    // Burgers and apples share one row, and the divisor is their sum. With 3 burgers and 2 apples,
    // the burgers stand at 0/5, 1/5 and 2/5 and the apples go on at 3/5 and 4/5. When both counts
    // are zero neither loop runs, so nothing is divided by zero.
    const float total = static_cast<float>(burgers + apples);
    for (int i = 0; i < burgers; ++i)
      icons.emplace_back(PlaceIcon(*bar, "QuantityBurger " + std::to_string(i), OneQuantityOfBurger,
                                   static_cast<float>(i) / total));
    for (int j = burgers; j < burgers + apples; ++j)
      icons.emplace_back(PlaceIcon(*bar, "QuantityApple " + std::to_string(j), OneQuantityOfApple,
                                   static_cast<float>(j) / total));
  }
  if (RectTransform* bar = ratingTimeQuantityBar.get()) {
    // Truncated towards zero; NaN and out-of-range times draw no clocks.
    const float seconds = core->timeForLevel;
    // Converting a float outside the range of int is undefined in C++, so the range is tested
    // before the cast. NaN fails both comparisons and ends as 0.
    const int n = seconds >= 0.0f && seconds < 2.0e9f ? static_cast<int>(seconds) : 0;
    if (n >= kSecondsPerClock) {
      // Whole clocks only: 10 seconds give 10 / 3 = 3 clocks, at 0, 1/3 and 2/3 of the row, and
      // the second left over is not drawn.
      const int clocks = n / kSecondsPerClock;
      for (int k = 0; k < clocks; ++k)
        icons.emplace_back(PlaceIcon(*bar, "QuantityTime " + std::to_string(k), OneQuantityOfTime,
                                     static_cast<float>(k) / static_cast<float>(clocks)));
    }
  }

  // The time each icon gets: 2 seconds over 40 icons make 0.05 s. An empty list has no such share;
  // infinity makes the ratio in ShowDelayed come out as 0, and with no icon to wait for the
  // routine goes straight to the callback.
  const float perIcon = icons.empty() ? std::numeric_limits<float>::infinity()
                                      : durationOfScoringFillUp / static_cast<float>(icons.size());
  StartRoutine(ShowDelayed(perIcon, std::move(icons), std::move(onComplete)));
}

// Builds one icon in a fixed order: parent, sprite, height, then position, because the position is
// computed from the finished icon's width and the bar's rectangle. The caller gets the icon
// visible; ShowDelayed hides it before the reveal.
GameObject* UIMainScript::PlaceIcon(RectTransform& bar, const std::string& name,
                                    const engine::Asset<engine::Sprite>& sprite, float fraction) {
  GameObject* icon = GameObject::Create(name);
  icon->transform()->SetParent(bar.transform());
  auto* image = icon->AddComponent<engine::Image>();
  image->set_sprite(sprite);
  image->set_preserveAspect(true);

  RectTransform& rect = RectTransform::Of(*icon);
  rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical,
                                 kIconHeightOfBar * bar.rect().height);
  // Scale and position are set outright, so that nothing left over from parenting shifts or
  // stretches the icon.
  icon->transform()->set_localScale({1.0f, 1.0f, 1.0f});
  icon->transform()->set_localPosition({0.0f, 0.0f, 0.0f});

  const float w = rect.rect().width;
  // The ends are drawn in by half an icon, so that the first and last positions stay inside the
  // bar. For a bar from -100 to 100 and an icon 20 wide, the row runs from -90 to 90, and a
  // fraction of 3/5 lands at 18.
  const Vector3 start{bar.rect().xMin() + w / 2.0f, 0.0f, 0.0f};
  const Vector3 end{bar.rect().xMax() - w / 2.0f, 0.0f, 0.0f};
  icon->transform()->set_localPosition(Vector3::Lerp(start, end, fraction));
  // A gentle wave along the row.
  const float rise = std::sin(icon->transform()->localPosition().x / 10.0f) / 20.0f;
  // The rise is computed from the local x but added in world units. It stays between -0.05 and
  // 0.05, and neighbours differ because their x differs.
  icon->transform()->set_position(icon->transform()->position() + Vector3{0.0f, rise, 0.0f});
  return icon;
}

// The list and the callback are taken by value because the routine outlives the call that starts
// it; references to the caller's locals would dangle after the first wait.
engine::Routine UIMainScript::ShowDelayed(float seconds,
                                          std::vector<engine::Ref<GameObject>> toShow,
                                          std::function<void()> onComplete) {
  for (const auto& item : toShow)
    if (item) item->SetActive(false);

  // How many icons are due per frame, measured once when the routine begins; later changes in
  // frame rate do not alter the group size. With a frame of 0.016 s and 0.005 s per icon the ratio
  // is 3.2, so groups of 3 are shown.
  const float perFrameRaw = engine::Time::deltaTime() / seconds;
  // Halves go to the even neighbour; a group is never larger than the whole list, which also
  // keeps a zero duration (an infinite ratio) in range.
  float rounded = std::nearbyint(perFrameRaw);
  // The comparison is negated so that NaN is caught as well: a zero frame time over a zero
  // duration gives NaN, which fails `<=` and is replaced by the list size. Written as a plain `>`,
  // NaN would pass through to the cast.
  if (!(rounded <= static_cast<float>(toShow.size()))) rounded = static_cast<float>(toShow.size());
  // With few icons the ratio rounds to 0; the group must still hold one, or the counter below
  // would never equal it and the icons would appear without any wait.
  const int howManyPerFrame = std::max(1, static_cast<int>(rounded));
  Log::Info(fmt::format(
      "<color=pink>scoring: draw burgers and clocks, how many per frame: {} perFrameRaw {} "
      "</color>",
      howManyPerFrame, perFrameRaw));

  int shown = 0;
  for (const auto& item : toShow) {
    if (item) item->SetActive(true);
    // A full group is followed by a wait, even when it is the last, while a smaller remainder is
    // not. Seven icons in groups of three wait twice, then the seventh appears and the callback
    // follows directly.
    if (++shown == howManyPerFrame) {
      shown = 0;
      co_await engine::WaitSeconds(seconds);
    }
  }
  if (onComplete) onComplete();
}

// Hides the panel only. A reveal in progress runs on and still calls its callback, and the icons
// stay in the bars until the next ShowRatings clears them.
void UIMainScript::HideRatings() {
  SetShown(ratings, false);
}

void UIMainScript::ShowWinner(const std::string& winner) {
  Log::Info(winner + " Win!");
  ShowGenericPopUp("Player " + winner + " won!!");
}

// Winner messages and pop-ups share this one banner, so a later text replaces an earlier one, and
// either hide method closes whichever is showing.
void UIMainScript::ShowGenericPopUp(const std::string& text) {
  PlayRatingsOpenSound();
  if (winnerBBB) winnerBBB->set_text(text);
  SetShown(winnerContainer, true);
}

void UIMainScript::HideGenericPopUp() {
  SetShown(winnerContainer, false);
}

void UIMainScript::HideWinner() {
  SetShown(winnerContainer, false);
}

// Only the position comes from the world corners; the size is the rectangle's own, multiplied by
// the caller's scale. A 200 by 50 rectangle with a scale of 0.01 on both axes yields 2 by 0.5.
engine::Rect UIMainScript::GetWorldRect(const RectTransform& rt, const engine::Vector2& scale) {
  Vector3 corners[4];
  rt.GetWorldCorners(corners);
  const engine::Rect own = rt.rect();
  return engine::Rect(corners[0].x, corners[0].y, own.width * scale.x, own.height * scale.y);
}

void UIMainScript::SetResetPanelHeightPercentage(float percentage) {
  if (!resetPanel) return;
  if (auto* size = resetPanel->GetComponent<UIPercentageSize>()) size->percHeight = percentage;
}

// ---- generic menu -------------------------------------------------------------------------

DiegeticGenericMenu* UIMainScript::SpawnGenericMenu() {
  // A template is instantiated only while there is no menu, so one placed in the scene is reused.
  if (templateGenericMenu && !genericMenu) {
    if (GameObject* made = engine::Instantiate(templateGenericMenu)) {
      genericMenu = made->GetComponent<DiegeticGenericMenu>();
      // The component may sit on the template's root or on an object below it; the root is tried
      // first.
      if (!genericMenu) genericMenu = made->GetComponentInChildren<DiegeticGenericMenu>(true);
      if (!genericMenu)
        Log::Error("UIMainScript: templateGenericMenu carries no DiegeticGenericMenu");
    }
  }
  DiegeticGenericMenu* menu = genericMenu.get();
  if (menu == nullptr) return nullptr;
  menu->gameObject()->SetActive(true);
  if (engine::Camera* camera = MainCamera()) {
    const Vector3 at = camera->transform()->position();
    const Vector3 own = menu->transform()->position();
    // Only x and y follow the camera. The menu keeps its own z, so it stays at the depth it was
    // given.
    menu->transform()->set_position({at.x, at.y, own.z});
  }
  return menu;
}

// The entry point for the actions that fill the menu: they call this first, then add their title
// and items. The menu is centred on the camera only when SpawnGenericMenu runs, so one that
// already exists reopens where it stands.
DiegeticGenericMenu* UIMainScript::ActivateGenericMenu() {
  if (!genericMenu) genericMenu = SpawnGenericMenu();
  DiegeticGenericMenu* menu = genericMenu.get();
  if (menu == nullptr) return nullptr;
  // A menu closed earlier (every scene closes it at start) would otherwise be refilled unseen.
  menu->gameObject()->SetActive(true);
  menu->ClearContent();
  if (SubconsciousAdvertisment* subliminal = SubconsciousAdvertisment::it.get().get())
    subliminal->DoGlitch();
  return menu;
}

// The contents are left in place; the next ActivateGenericMenu clears them.
void UIMainScript::DeactivateGenericMenu() {
  if (genericMenu) genericMenu->gameObject()->SetActive(false);
}

// ---- menu actions -------------------------------------------------------------------------

void UIMainScript::GoToMainMenu() {
  // The level controller carries this out, as it does the reset below; in a scene without one the
  // press does nothing.
  if (GameCore* core = GameCore::it.get().get()) core->GoToMainMenu();
}

void UIMainScript::ResetLevel() {
  if (GameCore* core = GameCore::it.get().get()) core->ResetLevel();
}

bool UIMainScript::SceneActionsClosed() const {
  // A curtain still leaving this menu (or a reset about to reload it) takes no second change;
  // the flag stays clear, so that the action works once the scene is the player's.
  return transitionInProgress || LevelLoader::SceneChangeUnderWay();
}

// The flag is set before the transition is requested, so a second press, even in the same frame,
// finds the actions closed. Nothing in this class clears it again.
void UIMainScript::TransitionOnce(const std::string& scene) {
  if (SceneActionsClosed()) return;
  transitionInProgress = true;
  TransitionManager::TransitionToScene(scene);
}

// Starts the first level directly while the second is locked, and otherwise offers the level
// chooser, if the scene has one.
void UIMainScript::GoToCampaign() {
  if (SceneActionsClosed()) return;
  const std::shared_ptr<LevelList> stage = LvlOrder::CurrentStage();
  // Checked before the flag is set, so that an unusable stage leaves the other menu actions
  // working. The order matters too: front() may not be called on an empty list.
  if (!stage || stage->empty() || !stage->front()) {
    Log::Error("UIMainScript: the campaign stage has no first level");
    return;
  }
  // From here on the guarded actions are closed, also when the chooser is shown and no scene
  // change has begun yet.
  transitionInProgress = true;

  LevelChooser* chooser =
      LevelChooserStage1 ? LevelChooserStage1->GetComponent<LevelChooser>() : nullptr;
  // The scene's own loader goes first and the published one is the fallback. Both can be missing,
  // which the last branch below allows for.
  LevelLoader* loader = levelLoader ? levelLoader.get() : LevelLoader::it.get().get();
  if (chooser != nullptr) {
    // Clearing the list alone would leave the button objects in the scene, so they are destroyed
    // first.
    for (const auto& button : chooser->Buttons)
      if (button) engine::Destroy(button->gameObject());
    chooser->Buttons.clear();
    chooser->Initialize(*stage, loader);
  }

  // The size is tested before the second entry is read, so a stage with one level counts as having
  // no second level unlocked.
  const bool secondUnlocked = stage->size() > 1 && (*stage)[1] && (*stage)[1]->IsUnlocked;
  if (secondUnlocked && chooser != nullptr) {
    chooser->UpdateButtons();
    // A chooser can only have been found through LevelChooserStage1, so the reference needs no
    // check of its own here.
    LevelChooserStage1->SetActive(true);
  } else {
    if (secondUnlocked) Log::Warning("UIMainScript: no level chooser; starting the first level");
    // Through the loader, so that the campaign starts at its first entry whatever index an
    // earlier run of it left, and a first scene that cannot be loaded is said.
    if (loader != nullptr)
      loader->GoToLevel(stage->front());
    else
      TransitionManager::TransitionToScene(stage->front()->SceneName);
  }
}

void UIMainScript::GoToBattleRoyal() {
  TransitionOnce("battle_royal");
}

void UIMainScript::GoToBeachFatBalls() {
  TransitionOnce("battle_royalB");
}

void UIMainScript::GoToLevelEditor() {
  TransitionOnce("LevelEditor");
}

void UIMainScript::GoToSettings() {
  DiegeticGenericMenu* menu = ActivateGenericMenu();
  if (menu == nullptr) return;
  if (menu->titleText) menu->titleText->set_text("Settings");
  if (menu->footerText) menu->footerText->set_text("'-._");
  // The menu entry captures a checked reference instead of `this`, so pressing it after the
  // controller is gone does nothing. The multiplayer entries do the same.
  engine::Ref<UIMainScript> self(this);
  menu->AddButton("Mute", [self] {
    if (self) self->ToggleMute();
  });
}

// Places a decoration at an offset in world units from the menu's position, read once at this
// moment. The menu must therefore be activated first; without a menu or a template nothing is
// made.
void UIMainScript::SpawnDecoration(const engine::Template& decoration, float offsetX,
                                   float offsetY) {
  if (!decoration || !genericMenu) return;
  const Vector3 at = genericMenu->transform()->position() + Vector3{offsetX, offsetY, 0.0f};
  engine::Instantiate(decoration, at, engine::Quaternion::identity);
}

void UIMainScript::GoToMultiplayer() {
  DiegeticGenericMenu* menu = ActivateGenericMenu();
  if (menu == nullptr) return;
  if (menu->titleText) menu->titleText->set_text("Multiplayer");
  if (menu->footerText) menu->footerText->set_text("Have FUns");
  engine::Ref<UIMainScript> self(this);
  menu->AddButton("Beach Burger Balls", [self] {
    if (self) self->GoToBeachFatBalls();
  });
  menu->AddButton("Battle Royal", [self] {
    if (self) self->GoToBattleRoyal();
  });
  // With the default menuOffsetX of -2.5 the two stand 0.5 and 7.5 units to the left of the menu's
  // position, both 2 units above it.
  SpawnDecoration(templateFatR, menuOffsetX + 2.0f, 2.0f);
  SpawnDecoration(templateFatD, menuOffsetX - 5.0f, 2.0f);
}

void UIMainScript::GoToStorytime() {
  DiegeticGenericMenu* menu = ActivateGenericMenu();
  if (menu == nullptr) return;
  if (menu->titleText) menu->titleText->set_text("Storytime");
  if (menu->footerText) menu->footerText->set_text("This is the future");
  menu->AddText(kStoryText, kLongTextHeight);
  SpawnDecoration(templateTrumplet, menuOffsetX - 2.0f, 4.0f);
}

void UIMainScript::GoToVoting() {
  DiegeticGenericMenu* menu = ActivateGenericMenu();
  if (menu == nullptr) return;
  if (menu->titleText) menu->titleText->set_text("Voting Booth");
  if (menu->footerText) menu->footerText->set_text("! Future of Voting !");
  menu->AddText(kVotingText, kLongTextHeight);
  // Must come before the draw, which would otherwise index into an empty list.
  if (templateMoneys.empty()) return;
  // With the default offset these are -4.5, -6.5, -2.5 and -0.5. Each place draws for itself, so
  // the same template can appear more than once.
  for (const float x : {menuOffsetX - 2.0f, menuOffsetX - 4.0f, menuOffsetX, menuOffsetX + 2.0f}) {
    // The list's last template is never drawn; a list of one always gives that one.
    const int index = engine::Random::Range(0, static_cast<int>(templateMoneys.size()) - 1);
    SpawnDecoration(templateMoneys[static_cast<std::size_t>(index)], x, 2.0f);
  }
}

void UIMainScript::ToggleMute() {
  MuteSound();
}

void UIMainScript::MuteSound() {
  // Without loaded settings the defaults are installed first, so that there is an object to flip
  // and the dereference below holds.
  if (!Settings::CurrentSettings.get()) Settings::CurrentSettings = Settings::DefaultSettings();
  Settings& settings = *Settings::CurrentSettings.get();
  settings.AudioIsMuted = !settings.AudioIsMuted;
  if (AudioManager* audio = AudioManager::it.get().get()) audio->SetMusicVolume();
  // Comes after the flip because the label is read back from the settings, and saving comes last
  // so that the new state is what gets stored.
  SetMuteButtonText();
  PlayerDataLoader::SavePlayerData();
}

void UIMainScript::SetMuteButtonText() {
  if (!muteButtonText) return;
  const auto& settings = Settings::CurrentSettings.get();
  // The label names what a press will do, not the current state. Missing settings count as not
  // muted.
  muteButtonText->set_text(settings && settings->AudioIsMuted ? "Unmute Sound" : "Mute Sound");
}

void UIMainScript::GoBackToMainMenuFromSettings() {
  DeactivateGenericMenu();
}

// Fills the custom level chooser afresh on each press, so the list is asked for again each time.
// It neither checks nor sets transitionInProgress, since opening the chooser changes no scene.
void UIMainScript::CustomLevelPressed() {
  LevelChooser* chooser =
      CustomLevelChooser ? CustomLevelChooser->GetComponent<LevelChooser>() : nullptr;
  if (chooser == nullptr) {
    Log::Warning("UIMainScript: no custom level chooser");
    return;
  }
  // The chooser forgets the buttons of an earlier fill; their objects are ours to remove, or a
  // second press would show every level twice.
  for (const auto& button : chooser->Buttons)
    if (button) engine::Destroy(button->gameObject());
  chooser->Buttons.clear();
  LevelLoader* loader = levelLoader ? levelLoader.get() : LevelLoader::it.get().get();
  chooser->Initialize(LevelLoader::ListCustomLevels(), loader);
  // Shown only after it has been filled.
  CustomLevelChooser->SetActive(true);
}

// Each switch object flips its own state, so the pair alternates only if the scene starts with one
// shown and the other hidden. The choice in GameCore flips even where neither object exists.
void UIMainScript::BurgerAppleSwitchPressed() {
  if (SwitcherApple) SwitcherApple->SetActive(!SwitcherApple->activeSelf());
  if (SwitcherBurger) SwitcherBurger->SetActive(!SwitcherBurger->activeSelf());
  if (GameCore* core = GameCore::it.get().get()) core->burgerChosen = !core->burgerChosen;
}

void UIMainScript::GoToExit() {
  engine::Application::Quit();
}

// Does the same as GoToExit; both names are registered in Reflect, so controls may be bound to
// either.
void UIMainScript::QuitApplication() {
  engine::Application::Quit();
}

}  // namespace game
