#pragma once
// The generic menu: a world-space panel with a title, a footer and a vertical list of buttons
// and text blocks. The main UI controller spawns it in front of the camera and empties it on
// every activation; its menu actions (and the back button) then set the title and footer and
// add the content. Items are made from the templates of the current main UI controller
// (UIMainScript::it), which must exist with its templates set.
//
//   DiegeticGenericMenu* menu = UIMainScript::it->ActivateGenericMenu();
//   menu->titleText->set_text("Settings");
//   menu->AddButton("Mute", [] { ... });
//
// Main thread only.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

namespace game {

class GenericMenuButton;

class DiegeticGenericMenu : public engine::Component {
  BM_COMPONENT(DiegeticGenericMenu, engine::Component)

 public:
  // Height of a text block added without one, in UI units.
  static constexpr float kDefaultTextHeight = 200.0f;

  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::HorizontalLayoutGroup> footerContainer;
  engine::Ref<engine::Text> footerText;
  // Parent of the items in the order added; its layout group stacks them.
  engine::Ref<engine::VerticalLayoutGroup> buttonsContainer;

  // Removes every item; title and footer keep their texts. The items leave the layout at once
  // and are destroyed at the end of the frame.
  void ClearContent();
  // Appends a button labelled `text` that runs `action` on every click. Null when the current
  // main UI controller or its button template is missing.
  GenericMenuButton* AddButton(const std::string& text, std::function<void()> action);
  // Appends a text block `height` UI units high. Null when the current main UI controller or its
  // text template is missing.
  engine::GameObject* AddText(const std::string& text);
  engine::GameObject* AddText(const std::string& text, float height);

 private:
  // Parents an item below buttonsContainer, keeping its world position, upright and unscaled.
  void Append(engine::GameObject& item);
};

}  // namespace game
