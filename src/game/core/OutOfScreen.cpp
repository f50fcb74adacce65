/*
 * Projects the object's position through the main camera each frame and, when that point lies
 * outside the screen, writes the store flag and asks the level controller for the reset pulse,
 * each under its own switch.
 */
#include "game/core/OutOfScreen.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "game/core/GameCore.h"
#include "game/progress/ValueStore.h"

namespace game {

void OutOfScreen::Reflect(engine::TypeBuilder<OutOfScreen>& t) {
  t.Field("thisIsAnImportantThing", &OutOfScreen::thisIsAnImportantThing)
      .Field("StoreInValueStoreWhenOffScreen", &OutOfScreen::StoreInValueStoreWhenOffScreen)
      .Field("ValueStoreId", &OutOfScreen::ValueStoreId)
      .Field("cam", &OutOfScreen::cam);
}

void OutOfScreen::Start() {
  cam = engine::Camera::main();
  if (!cam)
    engine::Log::Warning("OutOfScreen: no main camera, the object is never off screen", this);
}

void OutOfScreen::Update() {
  if (!cam) return;
  const engine::Vector3 at = cam->WorldToScreenPoint(transform()->position());
  // Tests one point, not the object's outline, with the edges included: at a width of 1920, x =
  // 1920 is still on screen.
  const bool onScreen = at.x >= 0.0f && at.x <= static_cast<float>(engine::Screen::width()) &&
                        at.y >= 0.0f && at.y <= static_cast<float>(engine::Screen::height());
  if (onScreen) return;
  // An empty id would only add a nameless entry to the save file.
  if (StoreInValueStoreWhenOffScreen && !ValueStoreId.empty())
    ValueStore::It().StoreValue(ValueStoreId, true);
  if (thisIsAnImportantThing) {
    // Independent of the store note above; without a controller the request is silently dropped.
    if (GameCore* core = GameCore::it.get().get()) core->StressReset();
  }
}

}  // namespace game
