#pragma once
// The game's broken-screen effect on a camera: splits the colour channels towards the edges
// (Aberration), warps the picture (Distortion, zoomed by DistortionOffset), scales its
// brightness and darkens the corners (Vignette), in one full-screen pass of aberrationShader
// (content/shaders/RGBAberration.shader when none is set). RGBAberrationGlitcher and
// TVShutdownEffect drive it; the subliminal glitch switches it on for a frame or two.
//
// Its material is made on first use and dropped when the effect is switched off. When the
// shader cannot be had or cannot run, the effect switches itself off and the picture passes
// through unchanged.

#include <memory>

#include "engine/core/Asset.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"
#include "engine/render/ScreenEffect.h"
#include "engine/render/Shader.h"

namespace game {

class RGBAberration : public engine::ScreenEffect {
  BM_COMPONENT(RGBAberration, engine::ScreenEffect)

 public:
  static constexpr const char* kDefaultShader = "RGBAberration";

  float Aberration = 0.25f;           // "_AberrationOffset"
  float Distortion = 0.05f;           // "_Distortion"
  float DistortionOffset = 1.0f;      // "_DistortionOffset"
  float BrightnessMultiplier = 1.0f;  // "_Brightness"
  float Vignette = 0.05f;             // "_Vignette"
  engine::Asset<engine::Shader> aberrationShader;
  // Made from aberrationShader on first use.
  std::shared_ptr<engine::Material> aberrationMaterial;

  void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) override;
  void OnDisable() override;

  // Moves the effect back to a clean picture by `speed` per frame (see ResetValuesRoutine).
  void ResetValues(float speed);
  // Each frame while Aberration, Distortion or Vignette is above 0: BrightnessMultiplier and
  // DistortionOffset move by `speed` towards 1, the other three go down by `speed` (not below
  // 0). Then every value is set to its clean state: brightness 1, offset 1, the rest 0.
  engine::Routine ResetValuesRoutine(float speed);

  // Writes the five values into `material`, as a pass does.
  void ApplyTo(engine::Material& material) const;
};

}  // namespace game
