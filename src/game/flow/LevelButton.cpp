/*
 * Passes a press on to the level loader, which does the actual scene change; the button only
 * checks that both of its references are set.
 */
#include "game/flow/LevelButton.h"

#include "engine/core/Log.h"

namespace game {

void LevelButton::Reflect(engine::TypeBuilder<LevelButton>& t) {
  t.Field("LevelLoader", &LevelButton::LevelLoader)
      .Operation("OnButtonPressed", &LevelButton::OnButtonPressed);
}

void LevelButton::OnButtonPressed() {
  if (!LevelLoader || !LevelData) {
    engine::Log::Error("Level button " + gameObject()->name() +
                       " has no level loader or no level entry");
    return;
  }
  LevelLoader->GoToLevel(LevelData);
}

}  // namespace game
