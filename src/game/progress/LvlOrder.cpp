#include "game/progress/LvlOrder.h"

#include "game/progress/Stage1Levels.h"

namespace game {

std::shared_ptr<LevelList>& LvlOrder::CurrentStage() {
  if (!taken_.get()) {
    taken_ = true;
    currentStage_ = Stage1Levels::Stage1();
  }
  return currentStage_.get();
}

}  // namespace game
