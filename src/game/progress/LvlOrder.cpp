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

bool LvlOrder::EnterSceneDirectly(std::string_view sceneName) {
  // A custom level's entry has no scene name; it can never be started by one.
  if (sceneName.empty()) return false;
  const LevelList& stage = *CurrentStage();
  for (std::size_t i = 0; i < stage.size(); ++i) {
    if (stage[i] && stage[i]->SceneName == sceneName) {
      CurrentLevel = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

}  // namespace game
