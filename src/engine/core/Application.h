#pragma once
// The running program as game code sees it.

#include <filesystem>

#include "engine/core/Event.h"

namespace engine {

class Application {
 public:
  // Ends the run after the current frame through the quit path (OnApplicationQuit, then
  // quitting), as closing the window or a signal does.
  static void Quit();
  static bool isPlaying();
  // Raised once at the end of the run, after OnApplicationQuit: the place for final saves.
  static Event<>& quitting();

  // Saves and the log.
  static const std::filesystem::path& persistentDataPath();
  // The application's data folder: custom levels live in its "levels" folder.
  static const std::filesystem::path& dataPath();
  // Scenes, templates and the other content files.
  static const std::filesystem::path& contentPath();
  // Content made at build time: rasterised art, synthesised sounds.
  static const std::filesystem::path& generatedContentPath();
  // The content file at `relative` (for example "art/burger.png"): the hand-made content first,
  // then the generated content; empty when neither has it. A path that would leave the content
  // folders (absolute, or with "..") is never found.
  static std::filesystem::path FindContentFile(const std::filesystem::path& relative);
};

}  // namespace engine
