/*
 * Draws one hue in Start and writes it to "_Color"; full saturation and value keep greys and dark
 * shades out, and an object without a renderer is left alone.
 */
#include "game/effects/RandomColor.h"

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Renderer.h"

namespace game {

void RandomColor::Reflect(engine::TypeBuilder<RandomColor>&) {}

void RandomColor::Start() {
  auto* rend = gameObject()->GetComponent<engine::Renderer>();
  if (!rend) return;
  rend->material().SetColor("_Color",
                            engine::Color::HSVToRGB(engine::Random::Range(0.0f, 1.0f), 1.0f, 1.0f));
}

}  // namespace game
