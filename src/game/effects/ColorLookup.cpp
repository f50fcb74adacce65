/*
 * Reflects the five palette colours and publishes the component through `it` when it starts.
 */
#include "game/effects/ColorLookup.h"

namespace game {

void ColorLookup::Reflect(engine::TypeBuilder<ColorLookup>& t) {
  t.Field("menu1", &ColorLookup::menu1)
      .Field("menu2", &ColorLookup::menu2)
      .Field("menu3", &ColorLookup::menu3)
      .Field("ep1Bg", &ColorLookup::ep1Bg)
      .Field("ep2Bg", &ColorLookup::ep2Bg);
}

void ColorLookup::Start() {
  it = this;
}

void ColorLookup::OnDestroy() {
  // Clears `it` only while it still points here, so a palette that started later stays published.
  if (it.get().get() == this) it = nullptr;
}

}  // namespace game
