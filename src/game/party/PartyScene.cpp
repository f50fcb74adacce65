/*
 * Helpers that hold no state: apart from the score check, they look up cursors, UI and scene
 * objects at the moment of the call and skip, warn or return null when these are absent, so an
 * object made later needs another call.
 */
#include "game/party/PartyScene.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/render/TextMesh.h"
#include "game/core/GameCore.h"
#include "game/input/CustomCursor.h"
#include "game/ui/UIMainScript.h"
#include "game/vantor/CursorRules.h"

namespace game {

// Empty slots still count: with slot 0 empty, the cursor in slot 1 gets the colour of side 1, so
// trails and sides keep matching.
void PartyScene::ColourCursorTrails() {
  const auto& all = CustomCursor::allCursors.get();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (const auto& cursor = all[i])
      cursor->SetTrailColor(vantor::CursorRules::SideColor(static_cast<int>(i)));
}

void PartyScene::ShowScorePanel() {
  // The mode may start before the main UI has published itself.
  UIMainScript* ui = UIMainScript::it.get().get();
  if (ui == nullptr) ui = engine::FindObjectOfType<UIMainScript>();
  if (ui == nullptr || !ui->scoreContainer) {
    engine::Log::Warning("PartyScene: no main UI with a score panel, the scores are not shown");
    return;
  }
  ui->scoreContainer->gameObject()->SetActive(true);
}

engine::Text* PartyScene::FindText(std::string_view name) {
  engine::GameObject* go = engine::GameObject::Find(name);
  return go != nullptr ? go->GetComponent<engine::Text>() : nullptr;
}

void PartyScene::DescribeWinScore(int winScore) {
  engine::GameObject* go = engine::GameObject::Find("bbbDescription");
  if (go == nullptr) return;
  const std::string text = "First side that scores " + std::to_string(winScore) + " wins! :D";
  // The UI text wins when the object carries both kinds; the world text is tried after it.
  if (auto* ui = go->GetComponent<engine::Text>())
    ui->set_text(text);
  else if (auto* world = go->GetComponent<engine::TextMesh>())
    world->set_text(text);
}

int PartyScene::CheckedWinScore(int winScore, std::string_view who) {
  // 0 becomes 1 and 150 becomes 99, while 5 passes through without a log line. The caller has to
  // play to the returned value, as its own variable is not changed.
  const int checked = std::clamp(winScore, 1, kMaxWinScore);
  if (checked != winScore)
    engine::Log::Warning(std::string(who) + ": winScore " + std::to_string(winScore) +
                         " is outside 1 to " + std::to_string(kMaxWinScore) + "; playing to " +
                         std::to_string(checked));
  return checked;
}

GameCore* PartyScene::Core() {
  GameCore* core = GameCore::it.get().get();
  return core != nullptr ? core : engine::FindObjectOfType<GameCore>();
}

}  // namespace game
