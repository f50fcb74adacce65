#pragma once
// The built-in stages: Stage1, the 43-entry campaign (an intro, 41 levels, an outro), and
// StageDemo, five levels of a demo. Both are built at their first use, each from its own entry
// objects. Loading the player data file replaces Stage1 with the file's list.

#include <memory>

#include "engine/core/Statics.h"
#include "game/progress/LevelData.h"

namespace game {

class Stage1Levels {
 public:
  // The campaign list; assign to replace it.
  static std::shared_ptr<LevelList>& Stage1();
  static std::shared_ptr<LevelList>& StageDemo();

  // Fresh copies of the built-in tables, for code that must not share the live entries.
  static std::shared_ptr<LevelList> BuildStage1();
  static std::shared_ptr<LevelList> BuildStageDemo();

 private:
  static inline engine::Static<std::shared_ptr<LevelList>> stage1_;
  static inline engine::Static<std::shared_ptr<LevelList>> stageDemo_;
};

}  // namespace game
