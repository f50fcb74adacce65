/*
 * Turns a left pointer press straight into the onPress event; a press of another button returns
 * before anything is invoked.
 */
#include "game/editor/PressButton.h"

#include "engine/core/Reflection.h"
#include "engine/ui/PointerEventData.h"

namespace game {

void PressButton::Reflect(engine::TypeBuilder<PressButton>& t) {
  t.Field("onPress", &PressButton::onPress);
}

void PressButton::OnPointerDown(engine::PointerEventData& eventData) {
  if (eventData.button != engine::PointerEventData::InputButton::Left) return;
  onPress.Invoke();
}

}  // namespace game
