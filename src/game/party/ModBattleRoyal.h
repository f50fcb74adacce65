#pragma once
// Runs a Battle Royal match: two crowds, blue and red, fight over one ship. The ship entering a
// mine is a goal for red, entering a lose object a goal for blue (the level controller counts
// them, GameCore::TriggerWinCondition and TriggerLoseCondition); after every goal the ship is
// put back at a random spawn point and the resettable objects at their starts. The first side
// to reach winScore wins, once, with the level controller's winner banner, and the match goes
// back to the main menu.
//
// While it exists every cursor's food acts on its own side's fat dudes only, in its side's
// colour (PartySides). One per Battle Royal scene, reached through `it` from its Start on.
// Main thread only.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Statics.h"
#include "engine/core/Vector3.h"
#include "engine/ui/Text.h"
#include "game/core/BattleRoyalMode.h"

namespace game {

class ModBattleRoyal : public engine::Component, public BattleRoyalMode {
  BM_COMPONENT(ModBattleRoyal, engine::Component)

 public:
  static inline engine::Static<engine::Ref<ModBattleRoyal>> it;

  // The ship's spawn points: those set in the scene, then every object tagged "ShipSpawn".
  std::vector<engine::Ref<engine::GameObject>> allSpawns;
  // Height above a spawn point at which the ship is placed.
  float yOffset = 0.53f;
  engine::Ref<engine::GameObject> ship;
  // Goals needed to win, 1 to PartyScene::kMaxWinScore.
  int winScore = 5;
  // Blue's and red's goals.
  int scoreD = 0;
  int scoreR = 0;
  // Found by name ("Score_D", "Score_R") before the first frame when the scene has them.
  engine::Ref<engine::Text> score_D;
  engine::Ref<engine::Text> score_R;
  // Put back to their start positions after every goal.
  std::vector<engine::Ref<engine::GameObject>> resetUponWin;
  // The start positions of resetUponWin, in its order, taken before the first frame.
  std::vector<std::pair<engine::Ref<engine::GameObject>, engine::Vector3>> resetablesStartPos;

  // Tells the cursors that Battle Royal runs, before anything can spawn food.
  void Awake() override;
  // Takes the resettables' starts, colours the trails, gathers the spawn points, places the
  // ship, shows the score panel and the texts.
  void Start() override;
  // C+S respawns the ship; a side at winScore is declared the winner; the score texts.
  void Update() override;
  void OnDestroy() override;

  // BattleRoyalMode, for the level controller's goals.
  int WinScore() const override { return winScore; }
  int Score(PartySide side) const override { return side == PartySide::Blue ? scoreD : scoreR; }
  void AddGoal(PartySide side) override;
  bool MatchDecided() const override;
  // The ship at a random spawn point, still and upright; half of the time it hangs there
  // (kinematic) and the crowds must bring the goals to it. A glitch and fireworks mark it.
  void SpawnShipRandom() override;
  // Every resettable object at its start position; velocities stay as they are.
  void ResetBalls() override;

  // An entry of allSpawns drawn uniformly; null when there is none.
  engine::GameObject* GetRandomSpawn();
  // Declares `player` ("Blue" or "Red") the winner: the level controller's banner, explosions,
  // then the main menu. Only the first declaration counts.
  void PlayerWins(const std::string& player);
  void SetScoreText();

  bool WinnerDeclared() const { return winnerDeclared_; }

 private:
  bool winnerDeclared_ = false;
  bool noSpawnLogged_ = false;
};

}  // namespace game
