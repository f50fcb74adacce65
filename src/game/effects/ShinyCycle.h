#pragma once
// The colour cycle that the shimmer components share: pale grey, salmon, red, dark red, black
// and back to grey, one step per second times timeMul, followed by each visual a fraction of
// the way per frame.

#include <vector>

#include "engine/core/Color.h"

namespace game::shiny {

// The five colours of a new shimmer component.
std::vector<engine::Color> DefaultColors();

// The cycle's colour at `t` steps: colors[i] blended towards the next one (the last towards the
// first) by the fraction of t. Negative steps run the cycle backwards. An empty cycle gives
// `fallback`, so that a palette emptied in a scene leaves its visual as it is.
engine::Color CycleColor(const std::vector<engine::Color>& colors, float t,
                         const engine::Color& fallback);

// The colour a visual showing `current` takes this frame: `lerp` of the way towards the cycle's
// colour at seconds-since-level-load times `timeMul`.
engine::Color Follow(const engine::Color& current, const std::vector<engine::Color>& colors,
                     float timeMul, float lerp);

}  // namespace game::shiny
