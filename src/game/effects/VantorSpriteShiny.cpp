#include "game/effects/VantorSpriteShiny.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

namespace game::vantor {

void SpriteShiny::Reflect(engine::TypeBuilder<SpriteShiny>& t) {
  t.Field("colorss", &SpriteShiny::colorss)
      .Field("timeMul", &SpriteShiny::timeMul)
      .Field("lerp", &SpriteShiny::lerp)
      .Field("rend", &SpriteShiny::rend);
}

void SpriteShiny::Start() {
  if (!rend) rend = gameObject()->GetComponent<engine::SpriteRenderer>();
}

void SpriteShiny::Update() {
  if (!rend) return;
  rend->set_color(shiny::Follow(rend->color(), colorss, timeMul, lerp));
}

}  // namespace game::vantor
