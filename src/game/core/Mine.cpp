/*
 * Each frame checks the mine's height, then the debug switch, then recolours the material from
 * level time. Ship contact, the debug switch and the reflected operation share WinTrigger, which
 * passes the win to the level controller. Only contact respects destroyTriggered.
 */
#include "game/core/Mine.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/core/GameCore.h"
#include "game/progress/ValueStore.h"

namespace game {

void Mine::Reflect(engine::TypeBuilder<Mine>& t) {
  t.Field("colorPulseTimeMul", &Mine::colorPulseTimeMul)
      .Field("colorPulseCol1", &Mine::colorPulseCol1)
      .Field("colorPulseCol2", &Mine::colorPulseCol2)
      .Field("colorCurve", &Mine::colorCurve)
      .Field("useCurve", &Mine::useCurve)
      .Field("visual", &Mine::visual)
      .Field("dbgWin", &Mine::dbgWin)
      .Field("shipLayer", &Mine::shipLayer)
      .Field("rend", &Mine::rend)
      .Field("destroyTriggered", &Mine::destroyTriggered)
      .Operation("WinTrigger", &Mine::WinTrigger);
}

void Mine::Start() {
  rend = visual ? visual->gameObject()->GetComponent<engine::Renderer>() : nullptr;
  shipLayer = engine::LayerMask::NameToLayer("Ship");
}

void Mine::Update() {
  if (transform()->position().y < -5.0f) {
    ValueStore& store = ValueStore::It();
    // Written once: the store's change event drives the achievement rules.
    if (!store.GetOrCreateValue<bool>("MineOutsideLevel"))
      store.StoreValue("MineOutsideLevel", true);
  }
  if (dbgWin) {
    WinTrigger();
    dbgWin = false;
  }
  // A Battle Royal goal does not pulse: its colour is its side's.
  GameCore* core = GameCore::it.get().get();
  // This return also covers a scene without a controller. It has to stay below the height check
  // and the debug switch, which run in every mode.
  if (!core || core->BattleRoyal()) return;

  // The sine is shifted but not scaled, so t runs from -0.5 to 1.5; a sine of 0 gives 0.5, the
  // even mix. The curve, when used, receives that whole range.
  float t = std::sin(engine::Time::timeSinceLevelLoad() * colorPulseTimeMul) + 0.5f;
  if (useCurve) t = colorCurve.Evaluate(t);
  if (rend)
    rend->material().SetColor("_Color", engine::Color::Lerp(colorPulseCol1, colorPulseCol2, t));
}

void Mine::OnTriggerEnter2D(engine::Collider2D& other) {
  if (!destroyTriggered && other.gameObject()->layer() == shipLayer) WinTrigger();
}

void Mine::WinTrigger() {
  // Leaving before destroyTriggered is set keeps the mine reacting to later contacts in the
  // editor.
  if (engine::SceneManager::GetActiveScene().name() == "LevelEditor") return;
  engine::Log::Info("Win!");
  GameCore* core = GameCore::it.get().get();
  // A Battle Royal mine keeps scoring after every respawn of the ship.
  if (!core || !core->BattleRoyal()) destroyTriggered = true;
  if (core)
    core->TriggerWinCondition(false);
  else
    engine::Log::Warning("Mine: no level controller to win the level", this);
}

}  // namespace game
