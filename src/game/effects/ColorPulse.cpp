/*
 * Recolours an image from level time. Update computes the colour afresh on each call and carries
 * nothing over from the last one, so a change to a setting shows at the next update.
 */
#include "game/effects/ColorPulse.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/effects/ColorPulseCycle.h"

namespace game {

void ColorPulse::Reflect(engine::TypeBuilder<ColorPulse>& t) {
  t.Field("colorPulseTimeMul", &ColorPulse::colorPulseTimeMul)
      .Field("colorPulseCol1", &ColorPulse::colorPulseCol1)
      .Field("colorPulseCol2", &ColorPulse::colorPulseCol2)
      .Field("colorCurve", &ColorPulse::colorCurve)
      .Field("useCurve", &ColorPulse::useCurve)
      .Field("img", &ColorPulse::img);
}

void ColorPulse::Start() {
  // An image that is already set wins; while img is null, Update does nothing.
  if (!img) img = gameObject()->GetComponent<engine::Image>();
}

void ColorPulse::Update() {
  if (!img) return;
  img->set_color(pulse::PulseColorAt(engine::Time::timeSinceLevelLoad(), colorPulseTimeMul,
                                     colorPulseCol1, colorPulseCol2, colorCurve, useCurve));
}

}  // namespace game
