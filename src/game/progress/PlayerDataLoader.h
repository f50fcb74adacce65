#pragma once
// Loads and saves "playerdata.fat": the campaign list with its unlock flags, and the settings.
// The component loads the file when its scene starts (it lives in the services template, so
// that happens before the first scene's objects start); the static calls work at any time.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Statics.h"

namespace game {

class PlayerDataLoader : public engine::Component {
  BM_COMPONENT(PlayerDataLoader, engine::Component)

 public:
  // The persistent data folder followed by "/playerdata.fat"; set when the component starts.
  static inline engine::Static<std::string> playerDataPath;

  // Resets the current stage to the built-in campaign and the settings to the defaults, then
  // takes both from the file if there is one. A file that cannot be read is logged and moved
  // aside, and the defaults stay. An empty or broken element of the file's list takes the
  // built-in entry of its index (one past the built-in table is left out), and the mended list
  // is saved at once, a copy of the file as read kept aside first when an element was broken.
  // Sound is on after every load. LvlOrder::CurrentLevel is not touched.
  static void LoadPlayerData();
  // Writes the current stage and settings (atomically); a failure is logged and play goes on.
  // Never throws.
  static void SavePlayerData();

  void Start() override;

 private:
  static const std::string& Path();
};

}  // namespace game
