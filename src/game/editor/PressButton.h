#pragma once
// A control that acts the moment the pointer goes down on it, not when it is let go: the level
// editor's move and turn buttons, which the player holds and drags from.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/EventInterfaces.h"

namespace game {

class PressButton : public engine::Component, public engine::IPointerDownHandler {
  BM_COMPONENT(PressButton, engine::Component)

 public:
  // Set per scene, like a button's onClick.
  engine::Event<> onPress;

  // Left button only; called by the event system before the frame's Update.
  void OnPointerDown(engine::PointerEventData& eventData) override;
};

}  // namespace game
