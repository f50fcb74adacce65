#pragma once
// Where the player is in the campaign: the current stage and the index of the current entry.
// The index is never saved; every run starts at 0.

#include <memory>

#include "engine/core/Statics.h"
#include "game/progress/LevelData.h"

namespace game {

class LvlOrder {
 public:
  // Stage1Levels::Stage1() until something assigns another list.
  static std::shared_ptr<LevelList>& CurrentStage();
  static inline engine::Static<int> CurrentLevel{0};

 private:
  static inline engine::Static<std::shared_ptr<LevelList>> currentStage_;
  static inline engine::Static<bool> taken_{false};
};

}  // namespace game
