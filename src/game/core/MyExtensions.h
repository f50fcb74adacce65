#pragma once
// The game's own copy of the platform layer's scene helpers (VantorExtensions), with the same
// behaviour; game code calls these. Main thread only.

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/vantor/VantorExtensions.h"

namespace game {

class MyExtensions {
 public:
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    vantor::VantorExtensions::Shuffle(list);
  }

  // Alpha capped at 0.6, opaque setup at the cap, blended below it (see VantorExtensions).
  static void ChangeTransparency(engine::GameObject* gameObject, float to, float lerp_alpha) {
    vantor::VantorExtensions::ChangeTransparency(gameObject, to, lerp_alpha);
  }
  static void ChangeTransparency(engine::GameObject* gameObject, float to) {
    ChangeTransparency(gameObject, to, 0.0f);
  }

  static void SetUIAlpha(engine::GameObject* go_, float newAlpha, float alphaLerp) {
    vantor::VantorExtensions::SetUIAlpha(go_, newAlpha, alphaLerp);
  }

  // Depth first from `parent` itself, inactive objects included; null or no list on no match.
  static engine::GameObject* FindChildObjectByName(engine::GameObject* parent,
                                                   std::string_view name) {
    return vantor::VantorExtensions::FindChildObjectByName(parent, name);
  }
  static engine::GameObject* FindChildObjectByTag(engine::GameObject* parent,
                                                  std::string_view tag) {
    return vantor::VantorExtensions::FindChildObjectByTag(parent, tag);
  }
  static std::optional<std::vector<engine::GameObject*>> FindChildObjectsByTag(
      engine::GameObject* parent, std::string_view tag) {
    return vantor::VantorExtensions::FindChildObjectsByTag(parent, tag);
  }
  static std::optional<std::vector<engine::GameObject*>> FindChildObjectsByName(
      engine::GameObject* parent, std::string_view name) {
    return vantor::VantorExtensions::FindChildObjectsByName(parent, name);
  }
};

}  // namespace game
