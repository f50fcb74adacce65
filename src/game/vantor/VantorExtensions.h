#pragma once
// Helpers on object trees for the exercise-controller platform layer: fading renderers and UI
// elements, finding descendants by name or tag, shuffling. The game carries a twin of these,
// MyExtensions, that behaves the same. Main thread only.

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

namespace game::vantor {

class VantorExtensions {
 public:
  // Fisher-Yates in place; a list of one element or none draws no random number, so a level
  // plays the same whether or not such a list was shuffled.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    for (std::size_t n = list.size(); n > 1; --n) {
      const auto k = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(n)));
      using std::swap;
      swap(list[k], list[n - 1]);
    }
  }

  // Moves the alpha of every renderer's own material in the tree, inactive ones included,
  // towards `to`: lerp_alpha 0 jumps, values near 1 fade slowly over repeated calls. The alpha
  // never goes above 0.6; at 0.6 the material draws opaque, below it blended.
  static void ChangeTransparency(engine::GameObject* gameObject, float to, float lerp_alpha);
  static void ChangeTransparency(engine::GameObject* gameObject, float to) {
    ChangeTransparency(gameObject, to, 0.0f);
  }

  // Every UI element of the object and its active descendants:
  // alpha = newAlpha * alphaLerp + (1 - alphaLerp) * alpha.
  static void SetUIAlpha(engine::GameObject* go_, float newAlpha, float alphaLerp);

  // Depth first, `parent` itself first, inactive objects included; null when nothing matches
  // (or `parent` is null).
  static engine::GameObject* FindChildObjectByName(engine::GameObject* parent,
                                                   std::string_view name);
  static engine::GameObject* FindChildObjectByTag(engine::GameObject* parent, std::string_view tag);
  // All matches in the same order; no list at all (rather than an empty one) when nothing
  // matches, which callers test for.
  static std::optional<std::vector<engine::GameObject*>> FindChildObjectsByTag(
      engine::GameObject* parent, std::string_view tag);
  static std::optional<std::vector<engine::GameObject*>> FindChildObjectsByName(
      engine::GameObject* parent, std::string_view name);
};

}  // namespace game::vantor
