#pragma once
// One level of a chooser row: pressing it brings up its entry through its loader. The chooser
// (or the row factory) fills both fields right after making the button from its template; the
// template binds the button's click to OnButtonPressed.

#include <memory>

#include "engine/core/Component.h"
#include "game/flow/LevelLoader.h"
#include "game/progress/LevelData.h"

namespace game {

class LevelButton : public engine::Component {
  BM_COMPONENT(LevelButton, engine::Component)

 public:
  // The entry this button stands for; shared with the stage it came from.
  std::shared_ptr<game::LevelData> LevelData;
  // The loader to use; not owned.
  engine::Ref<game::LevelLoader> LevelLoader;

  // GoToLevel of LevelLoader with LevelData; without either it logs and does nothing.
  void OnButtonPressed();
};

}  // namespace game
