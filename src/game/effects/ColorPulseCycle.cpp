/*
 * Computes the pulse colour purely from its arguments, so equal times give equal colours.
 */
#include "game/effects/ColorPulseCycle.h"

#include <cmath>

namespace game::pulse {

float MixFactor(float seconds, float timeMul, const engine::AnimationCurve& curve, bool useCurve) {
  // Ranges from -0.5 to 1.5, and the curve is evaluated with that unclamped value: a sine of 0.25
  // gives 0.75.
  float m = std::sin(seconds * timeMul) + 0.5f;
  if (useCurve) m = curve.Evaluate(m);
  return m;
}

engine::Color PulseColorAt(float seconds, float timeMul, const engine::Color& col1,
                           const engine::Color& col2, const engine::AnimationCurve& curve,
                           bool useCurve) {
  return engine::Color::Lerp(col1, col2, MixFactor(seconds, timeMul, curve, useCurve));
}

}  // namespace game::pulse
