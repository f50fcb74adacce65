#include "game/ui/BackButton.h"

#include "engine/core/Log.h"
#include "game/core/GameCore.h"
#include "game/ui/DiegeticGenericMenu.h"
#include "game/ui/UIMainScript.h"

namespace game {

void BackButton::Reflect(engine::TypeBuilder<BackButton>& t) {
  t.Operation("GoToMainMenu", &BackButton::GoToMainMenu);
}

void BackButton::GoToMainMenu() {
  UIMainScript* ui = UIMainScript::it.get().get();
  if (ui == nullptr) {
    engine::Log::Warning("BackButton: no main UI controller to ask in");
    return;
  }
  DiegeticGenericMenu* menu = ui->ActivateGenericMenu();
  if (menu == nullptr) return;
  if (menu->titleText) menu->titleText->set_text("Really? Exit ?!");
  if (menu->footerText) menu->footerText->set_text("?! Re4lly ?!");
  // The controller is looked up at the click: a reset in between makes a new one.
  menu->AddButton("Back!", [] {
    if (GameCore* core = GameCore::it.get().get()) core->GoToMainMenu();
  });
}

}  // namespace game
