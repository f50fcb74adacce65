/*
 * Runs a match as a series of rounds around one ship. Start records the resettable objects' places
 * and the spawn points, then opens the first round with SpawnShipRandom and ResetBalls, the same
 * pair the C+S keys use. Goals come in through AddGoal, which only counts them; Update compares
 * the scores with winScore and declares the winner through PlayerWins. Awake and Start publish the
 * match in two static slots, which OnDestroy clears if they still point to it.
 */
#include "game/party/ModBattleRoyal.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GameCore.h"
#include "game/input/PartySides.h"
#include "game/party/PartyScene.h"
#include "game/ui/SubconsciousAdvertisment.h"

namespace game {

using engine::Log;

void ModBattleRoyal::Reflect(engine::TypeBuilder<ModBattleRoyal>& t) {
  t.Field("allSpawns", &ModBattleRoyal::allSpawns)
      .Field("yOffset", &ModBattleRoyal::yOffset)
      .Field("ship", &ModBattleRoyal::ship)
      .Field("winScore", &ModBattleRoyal::winScore)
      .Range(1, PartyScene::kMaxWinScore)
      .Field("scoreD", &ModBattleRoyal::scoreD)
      .Range(0, PartyScene::kMaxWinScore)
      .Field("scoreR", &ModBattleRoyal::scoreR)
      .Range(0, PartyScene::kMaxWinScore)
      .Field("score_D", &ModBattleRoyal::score_D)
      .Field("score_R", &ModBattleRoyal::score_R)
      .Field("resetUponWin", &ModBattleRoyal::resetUponWin)
      .Operation("SpawnShipRandom", &ModBattleRoyal::SpawnShipRandom)
      .Operation("ResetBalls", &ModBattleRoyal::ResetBalls)
      .Operation("PlayerWins", &ModBattleRoyal::PlayerWins)
      .Operation("SetScoreText", &ModBattleRoyal::SetScoreText);
}

void ModBattleRoyal::Awake() {
  PartySides::battleRoyal = engine::Ref<engine::Component>(this);
}

void ModBattleRoyal::Start() {
  it = this;
  winScore = PartyScene::CheckedWinScore(winScore, "ModBattleRoyal");

  for (const auto& go : resetUponWin) {
    if (!go) continue;
    // An object listed twice in resetUponWin keeps one entry, with the start position taken first.
    const bool known = std::any_of(resetablesStartPos.begin(), resetablesStartPos.end(),
                                   [&](const auto& entry) { return entry.first == go; });
    if (known) continue;
    const engine::Vector3 at = go->transform()->position();
    resetablesStartPos.emplace_back(go, at);
    Log::Info("added to reset list, pos, " + at.ToString());
  }

  PartyScene::ColourCursorTrails();

  for (engine::GameObject* spawn : engine::GameObject::FindGameObjectsWithTag("ShipSpawn"))
    allSpawns.emplace_back(spawn);

  // Both calls need the steps above: the spawn points must be gathered before one is drawn, and
  // the starts stored before objects are put back to them.
  SpawnShipRandom();
  ResetBalls();

  PartyScene::ShowScorePanel();
  if (engine::Text* text = PartyScene::FindText("Score_D")) score_D = text;
  if (engine::Text* text = PartyScene::FindText("Score_R")) score_R = text;
  SetScoreText();
  PartyScene::DescribeWinScore(winScore);
}

void ModBattleRoyal::OnDestroy() {
  if (it.get().get() == this) it = nullptr;
  if (PartySides::battleRoyal.get().get() == this) PartySides::battleRoyal = nullptr;
}

void ModBattleRoyal::Update() {
  using engine::Input;
  using engine::KeyCode;
  if (Input::GetKeyDown(KeyCode::C) && Input::GetKeyDown(KeyCode::S)) {
    SpawnShipRandom();
    ResetBalls();
  }
  // Blue is tested first, and PlayerWins takes only the first call, so blue wins if both sides
  // reach winScore before the same check.
  if (scoreD >= winScore) PlayerWins("Blue");
  if (scoreR >= winScore) PlayerWins("Red");
  SetScoreText();
}

void ModBattleRoyal::AddGoal(PartySide side) {
  if (side == PartySide::Blue)
    scoreD += 1;
  else
    scoreR += 1;
}

bool ModBattleRoyal::MatchDecided() const {
  // The score tests cover the time between the deciding goal and the next Update: with winScore 5,
  // a side's fifth goal makes this true at once, before winnerDeclared_ is set.
  return winnerDeclared_ || scoreD >= winScore || scoreR >= winScore;
}

engine::GameObject* ModBattleRoyal::GetRandomSpawn() {
  // Spawn points destroyed since the last draw are dropped first, so the index cannot land on an
  // empty Ref.
  std::erase_if(allSpawns, [](const auto& spawn) { return !spawn; });
  if (allSpawns.empty()) return nullptr;
  const int index = engine::Random::Range(0, static_cast<int>(allSpawns.size()));
  return allSpawns[static_cast<std::size_t>(index)].get();
}

void ModBattleRoyal::SpawnShipRandom() {
  engine::GameObject* spawn = GetRandomSpawn();
  if (spawn == nullptr || !ship) {
    // The flag keeps repeated calls from filling the log; one warning covers both causes.
    if (!noSpawnLogged_)
      Log::Warning(spawn == nullptr
                       ? "ModBattleRoyal: no spawn point (tag \"ShipSpawn\"), the ship stays"
                       : "ModBattleRoyal: no ship to spawn",
                   this);
    noSpawnLogged_ = true;
    return;
  }
  const engine::Vector3 at = spawn->transform()->position();
  engine::Transform* shipTransform = ship->transform();
  // With the default yOffset a spawn point at y = 1 places the ship at y = 1.53; the ship keeps
  // its own z.
  shipTransform->set_position({at.x, at.y + yOffset, shipTransform->position().z});
  shipTransform->set_localRotation(engine::Quaternion::identity);
  engine::Rigidbody2D* body = ship->GetComponent<engine::Rigidbody2D>();
  if (body != nullptr) {
    body->set_velocity({0.0f, 0.0f});
    body->set_angularVelocity(0.0f);
  }
  const bool hangs = engine::Random::Range(0.0f, 1.0f) > 0.5f;
  // Set on every spawn, so a ship that hung in the last round can fall again in this one.
  if (body != nullptr) body->set_isKinematic(hangs);

  if (SubconsciousAdvertisment* glitch = SubconsciousAdvertisment::it.get().get())
    glitch->DoGlitch();

  GameCore* core = PartyScene::Core();
  if (core == nullptr) return;
  if (engine::ParticleSystem* fireworks = core->MakeFireworks()) {
    fireworks->set_startColor(engine::Color::red);
    if (engine::Random::Range(0.0f, 1.0f) < 0.5f) fireworks->set_startColor(engine::Color::blue);
    fireworks->set_loop(false);
  }
}

void ModBattleRoyal::ResetBalls() {
  for (const auto& [go, at] : resetablesStartPos) {
    if (!go) continue;
    go->transform()->set_position(at);
    Log::Info("reset go to " + go->transform()->position().ToString());
  }
}

void ModBattleRoyal::PlayerWins(const std::string& player) {
  if (winnerDeclared_) return;
  // Update calls again every frame while the score stands; this flag, set before the banner, lets
  // one call through.
  winnerDeclared_ = true;
  if (GameCore* core = PartyScene::Core())
    core->TriggerWinConditionBattleRoyal(player);
  else
    Log::Warning("ModBattleRoyal: no level controller to celebrate " + player, this);
}

void ModBattleRoyal::SetScoreText() {
  if (score_D) score_D->set_text(std::to_string(scoreD));
  if (score_R) score_R->set_text(std::to_string(scoreR));
}

}  // namespace game
