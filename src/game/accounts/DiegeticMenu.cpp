/*
 * Moves what the player types into the session and switches the panel's two pages by activating
 * their objects. TryLogin and TryRegister first write the session's public fields and then start
 * the request; the answer comes back through UserSession, which acts on the open panels itself.
 * Page references may be unset and are then skipped, and a missing session turns an action into a
 * logged warning.
 */
#include "game/accounts/DiegeticMenu.h"

#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "game/accounts/UserSession.h"

namespace game {
namespace {

// A field that is not assigned reads as empty text, so a panel without it can still send.
std::string TextOf(const engine::Ref<engine::InputField>& field) {
  const engine::InputField* f = field.get();
  return f ? f->text() : std::string();
}

void Show(const engine::Ref<engine::GameObject>& page, bool shown) {
  if (engine::GameObject* go = page.get()) go->SetActive(shown);
}

UserSession* Session(const engine::Object* asking) {
  UserSession* session = UserSession::it.get().get();
  if (!session) engine::Log::Warning("DiegeticMenu: there is no UserSession", asking);
  return session;
}

}  // namespace

void DiegeticMenu::Reflect(engine::TypeBuilder<DiegeticMenu>& t) {
  t.Field("inputName", &DiegeticMenu::inputName)
      .Field("inputEmail", &DiegeticMenu::inputEmail)
      .Field("inputPw", &DiegeticMenu::inputPw)
      .Field("inputPwConfirm", &DiegeticMenu::inputPwConfirm)
      .Field("loginInputEmail", &DiegeticMenu::loginInputEmail)
      .Field("loginInputPw", &DiegeticMenu::loginInputPw)
      .Field("panelRegister", &DiegeticMenu::panelRegister)
      .Field("panelLogin", &DiegeticMenu::panelLogin)
      .Field("dbgTogglePanel", &DiegeticMenu::dbgTogglePanel)
      .Field("dbgToggleToRegisterPanel", &DiegeticMenu::dbgToggleToRegisterPanel)
      .Field("dbgToggleToLoginPanel", &DiegeticMenu::dbgToggleToLoginPanel)
      .Field("panelNotSetUp", &DiegeticMenu::panelNotSetUp)
      .Operation("TryLogin", &DiegeticMenu::TryLogin)
      .Operation("TryRegister", &DiegeticMenu::TryRegister)
      .Operation("ToggleToLoginPanel", &DiegeticMenu::ToggleToLoginPanel)
      .Operation("ToggleToRegisterPanel", &DiegeticMenu::ToggleToRegisterPanel)
      .Operation("TogglePanel", &DiegeticMenu::TogglePanel)
      .Operation("OpenForgotPasswordUrl", &DiegeticMenu::OpenForgotPasswordUrl)
      .Operation("Close", &DiegeticMenu::Close);
}

// The login page is shown first and both pages are hidden again if there is no session or no
// usable server address. The check is made once, here: a server given later does not bring the
// pages back by itself.
void DiegeticMenu::Start() {
  ToggleToLoginPanel();
  const UserSession* session = UserSession::it.get().get();
  const bool setUp = session && session->IsSetUp();
  Show(panelNotSetUp, !setUp);
  if (!setUp) {
    Show(panelLogin, false);
    Show(panelRegister, false);
  }
}

void DiegeticMenu::Update() {
  // Each flag is cleared before its action runs. With several set in one frame the order here
  // decides: register and login together end on the login page.
  if (dbgTogglePanel) {
    dbgTogglePanel = false;
    TogglePanel();
  }
  if (dbgToggleToRegisterPanel) {
    dbgToggleToRegisterPanel = false;
    ToggleToRegisterPanel();
  }
  if (dbgToggleToLoginPanel) {
    dbgToggleToLoginPanel = false;
    ToggleToLoginPanel();
  }
}

// The session's fields are overwritten even if it then declines to send because a request is under
// way; that request already has its own copy of the data.
void DiegeticMenu::TryLogin() {
  UserSession* session = Session(this);
  if (!session) return;
  session->userEmail = TextOf(loginInputEmail);
  session->userPassword = TextOf(loginInputPw);
  session->StartSendingLoginData();
}

void DiegeticMenu::TryRegister() {
  UserSession* session = Session(this);
  if (!session) return;
  session->userName = TextOf(inputName);
  session->userEmail = TextOf(inputEmail);
  session->userPassword = TextOf(inputPw);
  // The two passwords are not compared here; both go to the server as typed.
  session->userPasswordConfirmation = TextOf(inputPwConfirm);
  session->StartSendingRegistrationData();
}

void DiegeticMenu::ToggleToLoginPanel() {
  Show(panelRegister, false);
  Show(panelLogin, true);
}

void DiegeticMenu::ToggleToRegisterPanel() {
  Show(panelRegister, true);
  Show(panelLogin, false);
}

// Flips each page on its own. With exactly one page active this swaps them; with both hidden it
// shows both.
void DiegeticMenu::TogglePanel() {
  if (engine::GameObject* page = panelRegister.get()) page->SetActive(!page->activeSelf());
  if (engine::GameObject* page = panelLogin.get()) page->SetActive(!page->activeSelf());
}

void DiegeticMenu::OpenForgotPasswordUrl() {
  if (UserSession* session = Session(this)) session->OpenForgotPasswordUrl();
}

void DiegeticMenu::Close() {
  // Destroys the whole object the panel sits on, not just this component.
  engine::Destroy(gameObject());
}

}  // namespace game
