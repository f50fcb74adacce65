/*
 * Moves the player's progress between the file and the statics the game plays from:
 * LvlOrder::CurrentStage, Stage1Levels::Stage1 and Settings::CurrentSettings. Loading gives the
 * stage and settings their starting values first and replaces them only once the whole file has
 * decoded, so a failure on the way leaves usable values. Saving takes the current stage and
 * settings; PlayerDataFile decides the bytes.
 */
#include "game/progress/PlayerDataLoader.h"

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "game/progress/LvlOrder.h"
#include "game/progress/PlayerData.h"
#include "game/progress/PlayerDataFile.h"
#include "game/progress/Settings.h"
#include "game/progress/Stage1Levels.h"

namespace game {

using engine::Log;

void PlayerDataLoader::Reflect(engine::TypeBuilder<PlayerDataLoader>&) {}

void PlayerDataLoader::Start() {
  playerDataPath = engine::Application::persistentDataPath().string() + "/playerdata.fat";
  LoadPlayerData();
}

const std::string& PlayerDataLoader::Path() {
  // A save before any loader started still goes to the right place.
  if (playerDataPath.get().empty())
    playerDataPath = engine::Application::persistentDataPath().string() + "/playerdata.fat";
  return playerDataPath.get();
}

void PlayerDataLoader::LoadPlayerData() {
  const std::string& path = Path();
  Log::Info("<color=brown>Player Data Path " + path + "</color>");
  LvlOrder::CurrentStage() = Stage1Levels::Stage1();
  Settings::CurrentSettings = Settings::DefaultSettings();

  if (engine::AtomicFile::Exists(path)) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    PlayerData data;
    bool loaded = engine::AtomicFile::Read(path, &bytes, &error);
    if (loaded) {
      try {
        // A throw here becomes the same flag and error text that a failed read gives, so both end
        // in the one branch that moves the file aside.
        data = PlayerDataFile::Decode(bytes);
      } catch (const std::exception& e) {
        error = e.what();
        loaded = false;
      }
    }
    // A file that decodes but has a null list counts as unreadable, while null settings just leave
    // the defaults in force.
    if (loaded && data.Stage1Levels) {
      if (data.Settings) Settings::CurrentSettings = data.Settings;
      // Both statics get the same list object, so an unlock made through one is seen through the
      // other.
      LvlOrder::CurrentStage() = data.Stage1Levels;
      Stage1Levels::Stage1() = data.Stage1Levels;
    } else {
      if (loaded) error = "it holds no campaign list";
      // Kept for the player to recover; the next save must not overwrite it.
      std::string moveError;
      const auto aside = engine::AtomicFile::MoveAside(path, &moveError);
      Log::Error(fmt::format("The player data {} cannot be read ({}); {}; using the defaults", path,
                             error,
                             aside ? "it was moved to " + aside->string()
                                   : "it could not be moved aside: " + moveError));
    }
  }
  // This also covers settings from the file: a saved AudioIsMuted of true does not survive a load.
  Settings::CurrentSettings.get()->AudioIsMuted = false;
}

void PlayerDataLoader::SavePlayerData() {
  const std::string& path = Path();
  PlayerData data;
  data.Stage1Levels = LvlOrder::CurrentStage();
  // CurrentSettings is unset if nothing was loaded yet.
  data.Settings = Settings::CurrentSettings.get() ? Settings::CurrentSettings.get()
                                                  : Settings::DefaultSettings();
  std::string error;
  if (!engine::AtomicFile::Write(path, PlayerDataFile::Encode(data), &error))
    Log::Error(fmt::format("The player data could not be saved to {}: {}", path, error));
}

}  // namespace game
