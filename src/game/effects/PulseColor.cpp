/*
 * Recolours a renderer every frame from the level clock. Start settles which renderer is meant and
 * Update works the colour out afresh from the time and the settings, so no phase is stored here.
 */
#include "game/effects/PulseColor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "game/effects/ColorPulseCycle.h"

namespace game {

void PulseColor::Reflect(engine::TypeBuilder<PulseColor>& t) {
  t.Field("colorPulseTimeMul", &PulseColor::colorPulseTimeMul)
      .Field("colorPulseCol1", &PulseColor::colorPulseCol1)
      .Field("colorPulseCol2", &PulseColor::colorPulseCol2)
      .Field("colorCurve", &PulseColor::colorCurve)
      .Field("useCurve", &PulseColor::useCurve)
      .Field("visual", &PulseColor::visual)
      .Field("rend", &PulseColor::rend)
      .Field("destroyTriggered", &PulseColor::destroyTriggered);
}

void PulseColor::Start() {
  // Without a `visual`, rend keeps the value it was loaded with; a `visual` that has no renderer
  // leaves Update idle.
  if (visual) rend = visual->GetComponent<engine::Renderer>();
}

void PulseColor::Update() {
  if (!rend) return;
  rend->material().SetColor(
      "_Color", pulse::PulseColorAt(engine::Time::timeSinceLevelLoad(), colorPulseTimeMul,
                                    colorPulseCol1, colorPulseCol2, colorCurve, useCurve));
}

}  // namespace game
