/*
 * Redraws the picture through the effect's material, passing the saturation on just before the
 * blit so that a changed value shows in the next picture drawn.
 */
#include "engine/render/ColorCorrectionCurves.h"

#include "engine/render/Graphics.h"

namespace engine {

void ColorCorrectionCurves::Reflect(TypeBuilder<ColorCorrectionCurves>& t) {
  t.Field("saturation", &ColorCorrectionCurves::saturation_);
}

void ColorCorrectionCurves::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
  Material* material = EffectMaterial("ColorCorrection");
  if (!material) return;
  material->SetFloat("_Saturation", saturation_);
  Graphics::Blit(source, destination, *material);
}

}  // namespace engine
