/*
 * Left clicks and submit events both go through Press, which fires onClick_ only while the button
 * is active and interactable.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Reflect(TypeBuilder<Button>& t) {
  t.Field("onClick", &Button::onClick_);
}

void Button::Press() {
  if (!IsActive() || !IsInteractable()) return;
  onClick_.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  Press();
}

void Button::OnSubmit(BaseEventData&) {
  Press();
}

}  // namespace engine
