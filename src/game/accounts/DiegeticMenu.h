#pragma once
// The in-world login panel: a login page (e-mail, password) and a registration page (name,
// e-mail, password, confirmation), whose buttons hand what was typed to the session
// (UserSession::it) and switch between the pages. It opens on its login page. When the game
// has no account server, the panel shows panelNotSetUp instead of its pages.
//
// The session destroys every panel after a successful login and turns every panel to its login
// page after a successful registration. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"

namespace game {

class DiegeticMenu : public engine::Component {
  BM_COMPONENT(DiegeticMenu, engine::Component)

 public:
  // The registration page's fields.
  engine::Ref<engine::InputField> inputName;
  engine::Ref<engine::InputField> inputEmail;
  engine::Ref<engine::InputField> inputPw;
  engine::Ref<engine::InputField> inputPwConfirm;
  // The login page's fields.
  engine::Ref<engine::InputField> loginInputEmail;
  engine::Ref<engine::InputField> loginInputPw;
  engine::Ref<engine::GameObject> panelRegister;
  engine::Ref<engine::GameObject> panelLogin;
  // Each performs its action once in the next frame and clears itself.
  bool dbgTogglePanel = false;
  bool dbgToggleToRegisterPanel = false;
  bool dbgToggleToLoginPanel = false;
  // Says that accounts are not set up; shown in place of the pages when the session has no
  // server, hidden otherwise.
  engine::Ref<engine::GameObject> panelNotSetUp;

  void Start() override;
  void Update() override;

  void TryLogin();
  void TryRegister();
  void ToggleToLoginPanel();
  void ToggleToRegisterPanel();
  void TogglePanel();
  void OpenForgotPasswordUrl();
  // The panel's close control: the panel goes at the end of the frame.
  void Close();
};

}  // namespace game
