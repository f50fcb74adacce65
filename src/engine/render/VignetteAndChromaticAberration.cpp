/*
 * Hands its two settings to the "Vignette" material and draws the source image through it into the
 * destination.
 */
#include "engine/render/VignetteAndChromaticAberration.h"

#include "engine/render/Graphics.h"

namespace engine {

void VignetteAndChromaticAberration::Reflect(TypeBuilder<VignetteAndChromaticAberration>& t) {
  t.Field("intensity", &VignetteAndChromaticAberration::intensity_)
      .Field("chromaticAberration", &VignetteAndChromaticAberration::chromaticAberration_);
}

void VignetteAndChromaticAberration::OnRenderImage(RenderTexture& source,
                                                   RenderTexture& destination) {
  Material* material = EffectMaterial("Vignette");
  // Without a material the method returns before the blit, so it writes nothing to the
  // destination.
  if (!material) return;
  material->SetFloat("_Intensity", intensity_);
  material->SetFloat("_ChromaticAberration", chromaticAberration_);
  Graphics::Blit(source, destination, *material);
}

}  // namespace engine
