#pragma once
// The main menu's entry for the player's account: its label shows the logged-in name (or
// loggedOutText), and pressing it opens the login panel, or, when logged in, the generic menu
// with the account and a way to log out. Beside it, the shop button, hidden while the game has
// no shop page.
//
// Reads the session (UserSession::it) and the shop (WebShop::it) of the run every frame, so it
// follows a login made anywhere. Main thread only.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

class AccountButton : public engine::Component {
  BM_COMPONENT(AccountButton, engine::Component)

 public:
  engine::Ref<engine::Text> label;
  std::string loggedOutText = "Log in";
  engine::Ref<engine::GameObject> shopButton;

  // The label and the shop button.
  void Update() override;

  void OpenAccount();
  void OpenShop();
  void Logout();

  // What the label says now.
  std::string LabelText() const;
};

}  // namespace game
