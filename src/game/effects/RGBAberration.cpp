/*
 * Draws the camera picture through one material whose five values are plain fields, written again
 * on every pass, so whoever changes a field sees it in the next picture. The material is built
 * lazily by OnRenderImage and dropped by OnDisable. ResetValues starts a routine that eases the
 * same fields back over several frames, so other code writing them meanwhile competes with it.
 */
#include "game/effects/RGBAberration.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Graphics.h"

namespace game {

void RGBAberration::Reflect(engine::TypeBuilder<RGBAberration>& t) {
  t.Field("Aberration", &RGBAberration::Aberration)
      .Field("Distortion", &RGBAberration::Distortion)
      .Field("DistortionOffset", &RGBAberration::DistortionOffset)
      .Field("BrightnessMultiplier", &RGBAberration::BrightnessMultiplier)
      .Field("Vignette", &RGBAberration::Vignette)
      .Field("aberrationShader", &RGBAberration::aberrationShader)
      .Operation("ResetValues", &RGBAberration::ResetValues);
}

void RGBAberration::ApplyTo(engine::Material& material) const {
  material.SetFloat("_AberrationOffset", Aberration);
  material.SetFloat("_Distortion", Distortion);
  material.SetFloat("_DistortionOffset", DistortionOffset);
  material.SetFloat("_Brightness", BrightnessMultiplier);
  material.SetFloat("_Vignette", Vignette);
}

void RGBAberration::OnRenderImage(engine::RenderTexture& source,
                                  engine::RenderTexture& destination) {
  if (!aberrationMaterial) {
    engine::Asset<engine::Shader> shader = aberrationShader;
    if (!shader) {
      std::string error;
      shader = engine::Asset<engine::Shader>::Load(kDefaultShader, error);
      if (!shader) {
        engine::Log::Error(
            fmt::format("RGBAberration on '{}' is switched off: {}", gameObject()->name(), error),
            this);
        // Switching off keeps the failed load from being repeated and logged again for each
        // picture.
        set_enabled(false);
        return;
      }
    }
    aberrationMaterial = std::make_shared<engine::Material>(shader);
  }
  if (!CheckSupport(*aberrationMaterial->shader())) return;

  source.set_filterMode(engine::FilterMode::Bilinear);
  ApplyTo(*aberrationMaterial);
  engine::Graphics::Blit(source, destination, *aberrationMaterial, 0);
}

void RGBAberration::OnDisable() {
  // The pass looks at aberrationShader only while there is no material, so a newly set shader
  // takes effect after this.
  aberrationMaterial.reset();
}

void RGBAberration::ResetValues(float speed) {
  StartRoutine(ResetValuesRoutine(speed));
}

engine::Routine RGBAberration::ResetValuesRoutine(float speed) {
  // A step of nothing would never end.
  if (!(speed > 0.0f)) speed = 0.01f;
  // Stops at 1 from either side: 0.95 with a speed of 0.1 gives 1, not 1.05.
  auto toward1 = [speed](float v) {
    return v < 1.0f ? std::min(1.0f, v + speed) : std::max(1.0f, v - speed);
  };
  while (Aberration > 0.0f || Distortion > 0.0f || Vignette > 0.0f) {
    BrightnessMultiplier = toward1(BrightnessMultiplier);
    DistortionOffset = toward1(DistortionOffset);
    Distortion = std::max(0.0f, Distortion - speed);
    Aberration = std::max(0.0f, Aberration - speed);
    Vignette = std::max(0.0f, Vignette - speed);
    co_await engine::EndOfFrame();
  }
  // The loop does not wait for brightness or offset. From Aberration 0.25 alone at speed 0.1 it
  // ends after three frames, when a brightness that began at 0 is only 0.3, so the rest is made up
  // here.
  BrightnessMultiplier = 1.0f;
  Distortion = 0.0f;
  Aberration = 0.0f;
  Vignette = 0.0f;
  DistortionOffset = 1.0f;
}

}  // namespace game
