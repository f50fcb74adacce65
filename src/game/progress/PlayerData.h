#pragma once
// What "playerdata.fat" holds: the whole campaign list (titles, scenes and unlock flags) and
// the settings.

#include <memory>

#include "game/progress/LevelData.h"
#include "game/progress/Settings.h"

namespace game {

class PlayerData {
 public:
  std::shared_ptr<LevelList> Stage1Levels;
  std::shared_ptr<game::Settings> Settings;
};

}  // namespace game
