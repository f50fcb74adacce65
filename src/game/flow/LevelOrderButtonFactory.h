#pragma once
// Lays out a row of level buttons by hand, each at local x = Offset + index * Spacing and all
// pressable: the row the level chooser replaced. Nothing calls it by default.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "game/flow/LevelButton.h"
#include "game/flow/LevelLoader.h"
#include "game/progress/LevelData.h"

namespace game {

class LevelOrderButtonFactory : public engine::Component {
  BM_COMPONENT(LevelOrderButtonFactory, engine::Component)

 public:
  // One level button, as the chooser's: a button with a text in its children and a
  // LevelButton at its root.
  engine::Template levelButton;
  int Spacing = 120;
  int Offset = -200;

  // One button per entry as a child of this object, going to the entry through `levelLoader`.
  // The buttons made, in the order of `levels`.
  std::vector<engine::Ref<LevelButton>> CreateButtons(const LevelList& levels,
                                                      LevelLoader* levelLoader);
};

}  // namespace game
