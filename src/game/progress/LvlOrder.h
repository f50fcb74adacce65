#pragma once
// Where the player is in the campaign: the current stage and the index of the current entry.
// The index is never saved; every run starts at 0.

#include <memory>
#include <string_view>

#include "engine/core/Statics.h"
#include "game/progress/LevelData.h"

namespace game {

class LvlOrder {
 public:
  // Stage1Levels::Stage1() until something assigns another list.
  static std::shared_ptr<LevelList>& CurrentStage();
  static inline engine::Static<int> CurrentLevel{0};

  // For a scene that starts without the level loader bringing it up (the program's first scene,
  // named on its command line or by a replay): when an entry of the current stage names the
  // scene, CurrentLevel becomes that entry's index, so that a win there unlocks the entry after
  // it and not the one after index 0. Any other scene leaves CurrentLevel as it is. Returns
  // whether an entry was found.
  static bool EnterSceneDirectly(std::string_view sceneName);

 private:
  static inline engine::Static<std::shared_ptr<LevelList>> currentStage_;
  static inline engine::Static<bool> taken_{false};
};

}  // namespace game
