#include "engine/core/ProjectSettings.h"

#include "engine/core/Statics.h"

namespace engine {
namespace {

struct Settings {
  Physics2DSettings physics2D;
  std::string startScene;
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
void ProjectSettings::Reset() {
  settings().get() = Settings{};
}

}  // namespace engine
