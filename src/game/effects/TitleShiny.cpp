/*
 * Picks the graphic to colour each frame and moves its colour one step along the shared cycle,
 * using the colour on screen as the starting point.
 */
#include "game/effects/TitleShiny.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void TitleShiny::Reflect(engine::TypeBuilder<TitleShiny>& t) {
  t.Field("colorss", &TitleShiny::colorss)
      .Field("KeepAlpha", &TitleShiny::KeepAlpha)
      .Field("timeMul", &TitleShiny::timeMul)
      .Field("lerp", &TitleShiny::lerp)
      .Field("text", &TitleShiny::text)
      .Field("imgOverride", &TitleShiny::imgOverride);
}

void TitleShiny::Start() {
  if (!text) text = gameObject()->GetComponent<engine::Text>();
}

engine::Graphic* TitleShiny::Target() const {
  // Asked anew every frame, so an image set or cleared while running takes effect on the next
  // update.
  if (imgOverride) return imgOverride.get();
  if (text) return text.get();
  return nullptr;
}

void TitleShiny::Update() {
  engine::Graphic* graphic = Target();
  if (!graphic) return;
  // Read before Follow, whose result also blends alpha towards the palette's.
  const float alpha = graphic->color().a;
  engine::Color color = shiny::Follow(graphic->color(), colorss, timeMul, lerp);
  if (KeepAlpha) color.a = alpha;
  graphic->set_color(color);
}

}  // namespace game
