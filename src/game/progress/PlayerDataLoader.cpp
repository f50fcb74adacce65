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

namespace {

// Every entry of a loaded list is a LevelData: an empty or broken element takes the campaign's
// own entry of its index, so that going on from the entry before it never finds nothing. An
// element past the campaign's end has no such entry and is left out. Returns whether anything
// was mended.
bool MendEntries(const std::string& path, LevelList& levels,
                 const std::vector<PlayerDataFile::BrokenEntry>& broken) {
  std::shared_ptr<LevelList> campaign;
  bool mended = false;
  for (std::size_t i = levels.size(); i-- > 0;) {
    if (levels[i]) continue;
    mended = true;
    if (!campaign) campaign = Stage1Levels::BuildStage1();
    std::string what = fmt::format("entry {} is empty", i);
    for (const auto& b : broken)
      if (b.index == i) what = b.reason;
    if (i < campaign->size()) {
      levels[i] = (*campaign)[i];
      Log::Warning(
          fmt::format("The player data {}: {}; the campaign's own entry \"{}\" takes its place",
                      path, what, levels[i]->LevelName));
    } else {
      levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(i));
      Log::Warning(
          fmt::format("The player data {}: {}; the campaign has no entry {}, so it is left out",
                      path, what, i));
    }
  }
  return mended;
}

}  // namespace

void PlayerDataLoader::LoadPlayerData() {
  const std::string& path = Path();
  Log::Info("<color=brown>Player Data Path " + path + "</color>");
  LvlOrder::CurrentStage() = Stage1Levels::Stage1();
  Settings::CurrentSettings = Settings::DefaultSettings();

  bool mended = false;
  bool keepCopy = false;
  std::vector<std::uint8_t> bytes;
  if (engine::AtomicFile::Exists(path)) {
    std::string error;
    PlayerData data;
    std::vector<PlayerDataFile::BrokenEntry> broken;
    bool loaded = engine::AtomicFile::Read(path, &bytes, &error);
    if (loaded) {
      try {
        data = PlayerDataFile::Decode(bytes, &broken);
      } catch (const std::exception& e) {
        error = e.what();
        loaded = false;
      }
    }
    if (loaded && data.Stage1Levels) {
      mended = MendEntries(path, *data.Stage1Levels, broken);
      keepCopy = !broken.empty();
      if (data.Settings) Settings::CurrentSettings = data.Settings;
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
  Settings::CurrentSettings.get()->AudioIsMuted = false;

  if (!mended) return;
  // The file is mended at once, so that every later load finds it whole. What broken elements
  // held is kept in a copy first (an empty one held nothing).
  if (keepCopy) {
    std::string copyError;
    const auto aside = engine::AtomicFile::CopyAside(path, bytes, &copyError);
    if (!aside) {
      Log::Error(
          fmt::format("The player data {} could not be copied aside ({}); it is left as it is "
                      "until the next save",
                      path, copyError));
      return;
    }
    Log::Error(
        fmt::format("The player data {} was copied as it was read to {}", path, aside->string()));
  }
  SavePlayerData();
}

void PlayerDataLoader::SavePlayerData() {
  const std::string& path = Path();
  PlayerData data;
  data.Stage1Levels = LvlOrder::CurrentStage();
  data.Settings = Settings::CurrentSettings.get() ? Settings::CurrentSettings.get()
                                                  : Settings::DefaultSettings();
  std::vector<std::uint8_t> bytes;
  try {
    bytes = PlayerDataFile::Encode(data);
  } catch (const std::exception& e) {
    Log::Error(fmt::format("The player data could not be saved to {}: {}", path, e.what()));
    return;
  }
  std::string error;
  if (!engine::AtomicFile::Write(path, bytes, &error))
    Log::Error(fmt::format("The player data could not be saved to {}: {}", path, error));
}

}  // namespace game
