#pragma once
// Scene names that designers set per scene are often pasted from the scene file's name; the
// engine loads and reports scenes by the bare name.

#include <string>
#include <string_view>

namespace game {

// The suffix of the engine's scene files (content/scenes/<name>.yaml).
inline constexpr std::string_view kSceneFileExtension = ".yaml";

// `name` without a trailing scene-file suffix; other names unchanged.
inline std::string WithoutSceneFileExtension(std::string_view name) {
  if (name.size() > kSceneFileExtension.size() &&
      name.substr(name.size() - kSceneFileExtension.size()) == kSceneFileExtension)
    name.remove_suffix(kSceneFileExtension.size());
  return std::string(name);
}

}  // namespace game
