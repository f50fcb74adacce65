#pragma once
// Moves its pointer object (a hand, an arrow) from one target to the next, turning one of its
// sides towards the current target, for a number of passes or endlessly; a tutorial's way of
// showing the player where to look.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Vector3.h"
#include "game/ui/Direction.h"

namespace game {

class HoverOverObjects : public engine::Component {
  BM_COMPONENT(HoverOverObjects, engine::Component)

 public:
  // Progress of a move per frame at 60 frames per second, in thousandths.
  float Speed = 1.0f;
  bool EndlessRepetitions = false;
  int NumberRepetitions = 0;
  Direction PointingDirection = Direction::Left;
  // Kept for the scenes that set it; the pointer always turns.
  bool LookAtCurrentObject = true;
  bool PlayOnStart = true;
  bool DisableOnFinish = true;
  // Added to each target's position. A move ends when the pointer's x is within 0.1 of the
  // target's own x, so an x offset beyond that keeps the pointer at its first target.
  engine::Vector3 Offset;
  std::vector<engine::Ref<engine::GameObject>> ObjectsToHoverOver;

  void Start() override;

  // Starts a run of all passes; a run still going is given up for it.
  void Play();

 private:
  engine::Routine Hover();
  void TurnTowards(const engine::Vector3& target);

  engine::RoutineHandle run_;
};

}  // namespace game
