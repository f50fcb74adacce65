#include "engine/core/Application.h"

#include "engine/core/Runtime.h"

namespace engine {

void Application::Quit() {
  Runtime::current().RequestQuit();
}
bool Application::isPlaying() {
  return Runtime::instance() != nullptr;
}
Event<>& Application::quitting() {
  return Runtime::current().quitting();
}

const std::filesystem::path& Application::persistentDataPath() {
  return Runtime::current().settings().persistentDataPath;
}
const std::filesystem::path& Application::dataPath() {
  return Runtime::current().settings().dataPath;
}
const std::filesystem::path& Application::contentPath() {
  return Runtime::current().settings().contentPath;
}

}  // namespace engine
