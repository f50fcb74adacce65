#pragma once
// The player's settings: only whether the sound is muted.

#include <memory>

#include "engine/core/Statics.h"

namespace game {

class Settings {
 public:
  bool AudioIsMuted = false;

  // The settings in force: unset until the first load, which sets them to the loaded ones or,
  // without a file, to DefaultSettings() itself.
  static inline engine::Static<std::shared_ptr<Settings>> CurrentSettings;
  // A Settings with AudioIsMuted false, created at first use.
  static const std::shared_ptr<Settings>& DefaultSettings();

 private:
  static inline engine::Static<std::shared_ptr<Settings>> defaultSettings_;
};

inline const std::shared_ptr<Settings>& Settings::DefaultSettings() {
  if (!defaultSettings_.get()) defaultSettings_ = std::make_shared<Settings>();
  return defaultSettings_.get();
}

}  // namespace game
