#pragma once
// What the cursors ask of the party modes. The modes (ModBattleRoyal, BurgerBallsScoreKeeper)
// stand on the cursors, so they publish themselves here while they exist instead of being looked
// up by type: a Battle Royal makes every cursor's food act on its own side only, and either mode
// gives the cursors made during it their side's trail.
//
// Main thread only. The slots are Refs, so a mode that goes reads as absent without clearing.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Statics.h"

namespace game {

class PartySides {
 public:
  // The scene's Battle Royal controller, set before its first frame.
  static inline engine::Static<engine::Ref<engine::Component>> battleRoyal;
  // The scene's Beach Burger Balls score keeper, set before its first frame.
  static inline engine::Static<engine::Ref<engine::Component>> scoreKeeper;

  static bool BattleRoyal() { return static_cast<bool>(battleRoyal.get()); }
  static bool AnyPartyMode() { return BattleRoyal() || static_cast<bool>(scoreKeeper.get()); }
};

}  // namespace game
