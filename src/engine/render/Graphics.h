#pragma once
// Drawing calls for screen effects (inside ScreenEffect::OnRenderImage).

#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace engine {

class Graphics {
 public:
  // Copies `source` into `destination`, scaled to fit. Headless: does nothing.
  static void Blit(Texture& source, RenderTexture& destination);
  // Sets the material's "_MainTex" to `source` and draws one quad over all of `destination`
  // through the material's pass (-1: every pass in turn, each over the last one's result).
  // Returns false when the material's shader cannot run: `source` is then copied unchanged and
  // the effect being run (if any) is switched off. Headless: draws nothing, and returns false
  // only for a shader whose file did not parse.
  static bool Blit(Texture& source, RenderTexture& destination, Material& material,
                   int pass = -1);
};

}  // namespace engine
