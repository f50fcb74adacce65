/*
 * Mirrors the session and the shop into the menu entry and acts on its clicks. Update polls both
 * every frame instead of being told of changes, and each operation looks up its targets anew
 * through the static "it" references, so nothing about the account is stored here. A missing
 * session, menu or shop leads to a warning when an action needs it.
 */
#include "game/accounts/AccountButton.h"

#include "engine/core/Log.h"
#include "game/accounts/UserSession.h"
#include "game/accounts/WebShop.h"
#include "game/ui/DiegeticGenericMenu.h"
#include "game/ui/UIMainScript.h"

namespace game {
namespace {

// The menu's button may outlive the entry that filled the menu; it reaches only what is current.
void LogOutAndClose() {
  if (UserSession* session = UserSession::it.get().get()) session->Logout();
  if (UIMainScript* ui = UIMainScript::it.get().get()) ui->DeactivateGenericMenu();
}

}  // namespace

void AccountButton::Reflect(engine::TypeBuilder<AccountButton>& t) {
  t.Field("label", &AccountButton::label)
      .Field("loggedOutText", &AccountButton::loggedOutText)
      .Field("shopButton", &AccountButton::shopButton)
      .Operation("OpenAccount", &AccountButton::OpenAccount)
      .Operation("OpenShop", &AccountButton::OpenShop)
      .Operation("Logout", &AccountButton::Logout);
}

std::string AccountButton::LabelText() const {
  const UserSession* session = UserSession::it.get().get();
  if (!session || !session->IsLoggedIn()) return loggedOutText;
  // An account may have an empty name, since ReadUser lets it through; the e-mail is required
  // there, so it stands in.
  return session->userName.empty() ? session->userEmail : session->userName;
}

void AccountButton::Update() {
  if (engine::Text* shown = label.get()) {
    const std::string text = LabelText();
    // Compared first, so that an unchanged label is not set again every frame.
    if (shown->text() != text) shown->set_text(text);
  }
  if (engine::GameObject* shop = shopButton.get()) {
    const WebShop* web = WebShop::it.get().get();
    // A missing WebShop counts as having no shop, which hides the button.
    const bool hasShop = web && web->HasShop();
    if (shop->activeSelf() != hasShop) shop->SetActive(hasShop);
  }
}

void AccountButton::OpenAccount() {
  UserSession* session = UserSession::it.get().get();
  if (!session) {
    engine::Log::Warning("AccountButton: there is no UserSession", this);
    return;
  }
  if (!session->IsLoggedIn()) {
    session->SpawnDiegeticLogin();
    return;
  }
  UIMainScript* ui = UIMainScript::it.get().get();
  // Null both when there is no UIMainScript and when it gives no menu; one warning covers the two
  // cases.
  DiegeticGenericMenu* menu = ui ? ui->ActivateGenericMenu() : nullptr;
  if (!menu) {
    engine::Log::Warning("AccountButton: no generic menu to show the account in", this);
    return;
  }
  if (menu->titleText) menu->titleText->set_text("Account");
  if (menu->footerText) menu->footerText->set_text(session->userEmail);
  menu->AddText("Logged in as '" + LabelText() + "'", 120.0f);
  // The lambda captures nothing, so the button holds no pointer to this component or to the
  // session.
  menu->AddButton("Log out", [] { LogOutAndClose(); });
}

void AccountButton::OpenShop() {
  if (WebShop* web = WebShop::it.get().get())
    web->OpenShopPage();
  else
    engine::Log::Warning("AccountButton: there is no WebShop", this);
}

void AccountButton::Logout() {
  LogOutAndClose();
}

}  // namespace game
