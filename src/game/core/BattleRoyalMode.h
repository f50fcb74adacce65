#pragma once
// What level play asks of the scene's Battle Royal controller (ModBattleRoyal). The controller
// lives in game/party, which stands on this layer, so the level controller finds it among the
// scene's components by this face before its first frame. Its presence turns a mine's win into
// a goal for red and a hazard's loss into a goal for blue; the controller respawns the ship
// after every goal and declares the winner.
//
// Main thread only.

namespace game {

// The two sides of the party modes: blue ("D", tag "FatDude_D") and red ("R", tag "FatDude_R").
enum class PartySide { Blue, Red };

class BattleRoyalMode {
 public:
  // Goals a side needs to win.
  virtual int WinScore() const = 0;
  virtual int Score(PartySide side) const = 0;
  // One more goal for `side`.
  virtual void AddGoal(PartySide side) = 0;
  // A side has reached WinScore: the match is decided, the goals that follow count nothing.
  virtual bool MatchDecided() const = 0;
  // The ship back at a random spawn point, and the resettable objects at their starts.
  virtual void SpawnShipRandom() = 0;
  virtual void ResetBalls() = 0;

 protected:
  ~BattleRoyalMode() = default;
};

}  // namespace game
