/*
 * Keeps the project's settings in one object, created on first use, and hands out references into
 * it, so a write through an accessor changes the shared settings directly.
 */
#include "engine/core/ProjectSettings.h"

#include "engine/core/Statics.h"

namespace engine {
namespace {

struct Settings {
  Physics2DSettings physics2D;
  std::string startScene;
  std::vector<std::string> sortingLayers{"Default"};
};

Static<Settings>& settings() {
  static Static<Settings> s;
  return s;
}

}  // namespace

Physics2DSettings& ProjectSettings::physics2D() {
  return settings().get().physics2D;
}
std::string& ProjectSettings::startScene() {
  return settings().get().startScene;
}
std::vector<std::string>& ProjectSettings::sortingLayers() { return settings().get().sortingLayers; }

// Returns the first match, so with layers {"Default", "UI"} the name "UI" gives 1.
int ProjectSettings::SortingLayerValue(std::string_view name) {
  const auto& layers = sortingLayers();
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (layers[i] == name) return static_cast<int>(i);
  return -1;
}

void ProjectSettings::Reset() {
  // Replacing the whole object also cuts the layer list back to "Default".
  settings().get() = Settings{};
}

}  // namespace engine
