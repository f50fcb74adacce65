/*
 * Gives game code static access to the current Runtime: quit requests, the quit event and folder
 * paths are forwarded to it, and content files are searched for under two of those paths.
 */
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
const std::filesystem::path& Application::generatedContentPath() {
  return Runtime::current().settings().generatedContentPath;
}

std::filesystem::path Application::FindContentFile(const std::filesystem::path& relative) {
  if (relative.empty() || relative.is_absolute()) return {};
  // Whole parts are compared, so "art/../x" is refused but "a..b" is not.
  for (const auto& part : relative)
    if (part == "..") return {};
  for (const std::filesystem::path* root : {&contentPath(), &generatedContentPath()}) {
    // An empty root joined with relative would give relative itself, looked up from the working
    // directory.
    if (root->empty()) continue;
    // With ec, a file system error counts as not found instead of throwing.
    std::error_code ec;
    const std::filesystem::path candidate = *root / relative;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return {};
}

}  // namespace engine
