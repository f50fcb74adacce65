#pragma once
// One entry of the generic menu: a button with its label. The menu makes these from the main
// UI controller's button template and hands each its click action.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class GenericMenuButton : public engine::Component {
  BM_COMPONENT(GenericMenuButton, engine::Component)

 public:
  engine::Ref<engine::Button> btn;
  engine::Ref<engine::Text> text;
  // Kept for the templates that set them; the menu never reads them.
  engine::Ref<engine::GameObject> decoLeft;
  engine::Ref<engine::GameObject> decoRight;
  std::string playAudio;
  engine::Event<> clickEvent;

  // Adds `action` to btn's click listeners; earlier listeners stay. The listener is dropped
  // with this button, so an action may safely capture what lives as long as the menu.
  void SetClickAction(std::function<void()> action);
  // Does nothing; templates bind it to controls that need a target.
  void Stinkt();
};

}  // namespace game
