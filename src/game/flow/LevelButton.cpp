#include "game/flow/LevelButton.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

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
  // A custom level that cannot be opened says so on its button and stays where it is; the
  // loader has logged the file and the reason.
  if (LevelData->SceneName.empty() && LevelLoader->CustomLevelProblem(LevelData->LevelName)) {
    if (auto* label = gameObject()->GetComponentInChildren<engine::Text>())
      label->set_text(LevelData->LevelName + "\ncannot be opened");
    if (auto* button = gameObject()->GetComponent<engine::Button>())
      button->set_interactable(false);
    return;
  }
  LevelLoader->GoToLevel(LevelData);
}

}  // namespace game
