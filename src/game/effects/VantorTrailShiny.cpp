#include "game/effects/VantorTrailShiny.h"

#include "engine/core/GameObject.h"
#include "engine/render/TrailRenderer.h"

namespace game::vantor {

void TrailShiny::Reflect(engine::TypeBuilder<TrailShiny>& t) {
  t.Field("colorss", &TrailShiny::colorss)
      .Field("timeMul", &TrailShiny::timeMul)
      .Field("lerp", &TrailShiny::lerp)
      .Field("rend", &TrailShiny::rend);
}

void TrailShiny::Start() {
  if (!rend) rend = gameObject()->GetComponent<engine::TrailRenderer>();
}

void TrailShiny::Update() {
  if (!rend) return;
  const engine::Color color = shiny::Follow(rend->startColor(), colorss, timeMul, lerp);
  rend->set_startColor(color);
  rend->set_endColor(color);
}

}  // namespace game::vantor
