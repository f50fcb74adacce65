/*
 * Finds the renderer once, then feeds its end colour through shiny::Follow every frame; the colour
 * written is the one read next frame, so the blend keeps no state of its own.
 */
#include "game/effects/LineShiny.h"

#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"

namespace game {

void LineShiny::Reflect(engine::TypeBuilder<LineShiny>& t) {
  t.Field("colorss", &LineShiny::colorss)
      .Field("timeMul", &LineShiny::timeMul)
      .Field("lerp", &LineShiny::lerp)
      .Field("rend", &LineShiny::rend);
}

void LineShiny::Start() {
  if (!rend) rend = gameObject()->GetComponent<engine::LineRenderer>();
}

void LineShiny::Update() {
  if (!rend) return;
  const engine::Color color = shiny::Follow(rend->endColor(), colorss, timeMul, lerp);
  rend->set_endColor(color);
  rend->set_startColor(color);
}

}  // namespace game
