#pragma once
// The back-to-menu control of a level: it asks first, in the generic menu.

#include "engine/core/Component.h"

namespace game {

class BackButton : public engine::Component {
  BM_COMPONENT(BackButton, engine::Component)

 public:
  // Fills the generic menu with the exit confirmation; its one button sends the level
  // controller that is current when it is clicked back to the main menu. Does nothing without
  // a main UI controller or a generic menu.
  void GoToMainMenu();
};

}  // namespace game
