/*
 * Exposes the button's fields to reflection and attaches click actions to the button it refers to.
 */
#include "game/ui/GenericMenuButton.h"

#include <utility>

#include "engine/core/Log.h"

namespace game {

void GenericMenuButton::Reflect(engine::TypeBuilder<GenericMenuButton>& t) {
  t.Field("btn", &GenericMenuButton::btn)
      .Field("text", &GenericMenuButton::text)
      .Field("decoLeft", &GenericMenuButton::decoLeft)
      .Field("decoRight", &GenericMenuButton::decoRight)
      .Field("playAudio", &GenericMenuButton::playAudio)
      .Field("clickEvent", &GenericMenuButton::clickEvent)
      .Operation("Stinkt", &GenericMenuButton::Stinkt);
}

void GenericMenuButton::SetClickAction(std::function<void()> action) {
  // Calling an empty std::function throws, so one is turned away here instead of failing at the
  // click. This comes before the button check, so a missing button with no action logs nothing.
  if (!action) return;
  if (!btn) {
    engine::Log::Warning("GenericMenuButton " + gameObject()->name() +
                         " has no button; its action cannot be clicked");
    return;
  }
  btn->onClick().Add(std::move(action), this);
}

void GenericMenuButton::Stinkt() {}

}  // namespace game
