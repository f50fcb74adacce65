/*
 * Turns food landing on a collider into a button press, then into a menu jump or a scene restart
 * picked by the object's name. The press reports nothing back, so the name alone decides where to
 * go.
 */
#include "game/ui/FoodButtonRouting.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider2D.h"
#include "game/core/Attractor.h"
#include "game/core/MainUi.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/TransitionManager.h"
#include "game/ui/ButtonGeneric.h"

namespace game {

namespace {

// Looked up only after the press, whose listeners may have replaced the UI; on null the caller
// skips the jump.
MainUi* MainUiFor(const std::string& entry) {
  MainUi* ui = MainUi::current.get();
  if (!ui)
    engine::Log::Warning("Food landed on " + entry + ", but there is no main UI to go there");
  return ui;
}

}  // namespace

void InstallFoodButtonRouting() {
  Attractor::uiInteraction = &RouteFoodToButton;
}

void RouteFoodToButton(Attractor&, engine::Collider2D& col) {
  engine::GameObject* hit = col.gameObject();
  auto* button = hit->GetComponent<ButtonGeneric>();
  if (!button) return;
  // Taken first: the button's listeners may change scenes or remove the entry.
  const std::string entry = hit->name();
  button->OnBurgerOrAppleSpawn();

  // Names must match exactly, case included: food on "Campaign (Clone)" presses the button but
  // leads nowhere.
  if (entry == "Campaign") {
    if (MainUi* ui = MainUiFor(entry)) ui->GoToCampaign();
  } else if (entry == "Battle Royal") {
    if (MainUi* ui = MainUiFor(entry)) ui->GoToBattleRoyal();
  } else if (entry == "BeachFatBalls") {
    if (MainUi* ui = MainUiFor(entry)) ui->GoToBeachFatBalls();
  } else if (entry == "ResetPanel") {
    // A reset already waiting to reload the scene is the one reset.
    if (!LevelLoader::SceneChangeUnderWay())
      TransitionManager::TransitionToScene(engine::SceneManager::GetActiveScene().name());
  }
}

}  // namespace game
