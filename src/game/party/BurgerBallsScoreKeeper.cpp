/*
 * Turns the position of the ball it sits on into a score. Awake announces the party mode to the
 * cursors, Start checks the win score and prepares the panel, and Update waits for the ball to
 * fall, counts the goal and serves again. PlayerWins passes the result to the level controller
 * once; after that a fallen ball still comes back but no longer scores.
 */
#include "game/party/BurgerBallsScoreKeeper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/GameCore.h"
#include "game/input/PartySides.h"
#include "game/party/PartyScene.h"

namespace game {

void BurgerBallsScoreKeeper::Reflect(engine::TypeBuilder<BurgerBallsScoreKeeper>& t) {
  t.Field("winScore", &BurgerBallsScoreKeeper::winScore)
      .Range(1, PartyScene::kMaxWinScore)
      .Field("scoreLeft", &BurgerBallsScoreKeeper::scoreLeft)
      .Range(0, PartyScene::kMaxWinScore)
      .Field("scoreRight", &BurgerBallsScoreKeeper::scoreRight)
      .Range(0, PartyScene::kMaxWinScore)
      .Field("score_D", &BurgerBallsScoreKeeper::score_D)
      .Field("score_R", &BurgerBallsScoreKeeper::score_R)
      .Operation("PlayerWins", &BurgerBallsScoreKeeper::PlayerWins)
      .Operation("SetScoreText", &BurgerBallsScoreKeeper::SetScoreText);
}

void BurgerBallsScoreKeeper::Awake() {
  PartySides::scoreKeeper = engine::Ref<engine::Component>(this);
}

void BurgerBallsScoreKeeper::Start() {
  winScore = PartyScene::CheckedWinScore(winScore, "BurgerBallsScoreKeeper");
  PartyScene::ShowScorePanel();
  PartyScene::ColourCursorTrails();
  // A text found by name replaces the reference set in the scene; if none is found, that reference
  // stays.
  if (engine::Text* text = PartyScene::FindText("Score_D")) score_D = text;
  if (engine::Text* text = PartyScene::FindText("Score_R")) score_R = text;
  SetScoreText();
  PartyScene::DescribeWinScore(winScore);
}

void BurgerBallsScoreKeeper::OnDestroy() {
  if (PartySides::scoreKeeper.get().get() == this) PartySides::scoreKeeper = nullptr;
}

void BurgerBallsScoreKeeper::Update() {
  engine::Transform* ball = transform();
  const engine::Vector3 at = ball->position();
  if (at.y >= kFallenBelowY) return;

  // Once a side has won the banner is up: a late fall would change the score under it.
  if (!winnerDeclared_) {
    // A ball falling at x = 2 scores for blue; one at exactly x = 0 counts for red.
    if (at.x > 0.0f)
      scoreLeft += 1;
    else
      scoreRight += 1;
    if (scoreLeft >= winScore) PlayerWins("Blue");
    if (scoreRight >= winScore) PlayerWins("Red");
  }
  SetScoreText();
  ball->set_position({kServeX, kServeY, at.z});
  // Without this the ball would carry its falling speed into the new serve.
  if (auto* body = GetComponent<engine::Rigidbody2D>()) body->set_velocity({0.0f, 0.0f});
}

void BurgerBallsScoreKeeper::PlayerWins(const std::string& player) {
  if (winnerDeclared_) return;
  // Set before the level controller is looked up, so a missing one is warned about once.
  winnerDeclared_ = true;
  if (GameCore* core = PartyScene::Core())
    core->TriggerWinConditionBBB(player);
  else
    engine::Log::Warning("BurgerBallsScoreKeeper: no level controller to celebrate " + player,
                         this);
}

void BurgerBallsScoreKeeper::SetScoreText() {
  if (score_D) score_D->set_text(std::to_string(scoreLeft));
  if (score_R) score_R->set_text(std::to_string(scoreRight));
}

}  // namespace game
