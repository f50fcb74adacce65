/*
 * Computes the shimmer in two steps: CycleColor finds the palette colour for a time, and Follow
 * moves the shown colour part of the way to it.
 */
#include "game/effects/ShinyCycle.h"

#include <cmath>

#include "engine/core/Time.h"

namespace game::shiny {

using engine::Color;

std::vector<Color> DefaultColors() {
  return {
      Color(0.627451f, 0.627451f, 0.627451f, 1.0f),
      Color(1.0f, 0.5647059f, 0.4117647f, 1.0f),
      Color(1.0f, 0.0f, 0.0f, 1.0f),
      Color(0.4117647f, 0.0f, 0.0f, 1.0f),
      Color(0.0f, 0.0f, 0.0f, 1.0f),
  };
}

Color CycleColor(const std::vector<Color>& colors, float t, const Color& fallback) {
  if (colors.empty() || !std::isfinite(t)) return fallback;
  const double steps = std::floor(static_cast<double>(t));
  const auto n = static_cast<long long>(colors.size());
  // Floored, so that a negative time still picks a colour inside the cycle.
  long long i = static_cast<long long>(std::fmod(steps, static_cast<double>(n)));
  // fmod keeps the sign of the time. For t = -0.25 and five colours, steps is -1, i becomes 4, j
  // is 0 and f is 0.75: three quarters of the way from the last colour to the first.
  if (i < 0) i += n;
  const long long j = (i + 1) % n;
  const auto f = static_cast<float>(static_cast<double>(t) - steps);
  return Color::LerpUnclamped(colors[static_cast<std::size_t>(i)],
                              colors[static_cast<std::size_t>(j)], f);
}

Color Follow(const Color& current, const std::vector<Color>& colors, float timeMul, float lerp) {
  const Color target = CycleColor(colors, engine::Time::timeSinceLevelLoad() * timeMul, current);
  // With lerp 0.05 each call closes 5% of the remaining gap, so the pace depends on the frame
  // rate.
  return Color::Lerp(current, target, lerp);
}

}  // namespace game::shiny
