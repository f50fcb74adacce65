#pragma once
// The colour pulse that PulseColor and ColorPulse share: a sine of level time, shifted by 0.5
// and not scaled, mixes two colours, so the colour rests on the second while the sine is at or
// above 0.5, on the first at or below -0.5, and blends in between.

#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"

namespace game::pulse {

// The mix factor at `seconds` of level time: sin(seconds * timeMul) + 0.5, through `curve`
// when useCurve is set; not clamped.
float MixFactor(float seconds, float timeMul, const engine::AnimationCurve& curve, bool useCurve);

// col1 blended towards col2 by the mix factor, clamped to 0..1.
engine::Color PulseColorAt(float seconds, float timeMul, const engine::Color& col1,
                           const engine::Color& col2, const engine::AnimationCurve& curve,
                           bool useCurve);

}  // namespace game::pulse
