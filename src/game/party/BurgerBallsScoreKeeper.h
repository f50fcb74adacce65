#pragma once
// Keeps the score of Beach Burger Balls. It sits on the ball: when the ball has fallen off the
// stage (below y = -2), the side opposite to where it fell scores (right of x = 0: blue, the
// left side; otherwise red), and the ball is put back above the middle of the stage. The first
// side at winScore wins, once, with the level controller's winner banner.
//
// While it exists the cursors made get their side's trail (PartySides). Main thread only.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace game {

class BurgerBallsScoreKeeper : public engine::Component {
  BM_COMPONENT(BurgerBallsScoreKeeper, engine::Component)

 public:
  // Below this height the ball has fallen off the stage.
  static constexpr float kFallenBelowY = -2.0f;
  // Where a fallen ball comes back (x and y; it keeps its z).
  static constexpr float kServeX = 0.0f;
  static constexpr float kServeY = 1.6f;

  // Goals needed to win, 1 to PartyScene::kMaxWinScore.
  int winScore = 1;
  // Blue's goals (the left side) and red's (the right side).
  int scoreLeft = 0;
  int scoreRight = 0;
  // Found by name ("Score_D", "Score_R") before the first frame when the scene has them.
  engine::Ref<engine::Text> score_D;
  engine::Ref<engine::Text> score_R;

  // Tells the cursors that a party mode runs.
  void Awake() override;
  // Shows the score panel, colours the trails, finds the texts.
  void Start() override;
  // A fallen ball scores and comes back.
  void Update() override;
  void OnDestroy() override;

  // Declares `player` ("Blue" or "Red") the winner through the level controller
  // (TriggerWinConditionBBB). Only the first declaration counts.
  void PlayerWins(const std::string& player);
  void SetScoreText();

  bool WinnerDeclared() const { return winnerDeclared_; }

 private:
  bool winnerDeclared_ = false;
};

}  // namespace game
