/*
 * Keeps the menu only if the hint scene is active at Start, and otherwise disables the component
 * and destroys its object.
 */
#include "game/flow/GamejamStartMenu.h"

#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"

namespace game {

namespace {
bool InHintScene() {
  return engine::SceneManager::GetActiveScene().name() == GamejamStartMenu::kHintScene;
}
}  // namespace

void GamejamStartMenu::Reflect(engine::TypeBuilder<GamejamStartMenu>& t) {
  t.Field("startHint", &GamejamStartMenu::startHint);
}

void GamejamStartMenu::Start() {
  it = this;
  if (!InHintScene()) {
    set_enabled(false);
    engine::Destroy(gameObject());
  }
}

void GamejamStartMenu::Update() {
  if (!startHint || !startHint->activeSelf()) return;
  // The active scene is looked up at the press, not remembered from Start, so clicks within the
  // hint scene leave the hint showing.
  if (engine::Input::GetMouseButtonDown(0) && !InHintScene()) startHint->SetActive(false);
}

}  // namespace game
