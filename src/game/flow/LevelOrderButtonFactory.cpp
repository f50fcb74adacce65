/*
 * Instantiates one button per non-empty entry, places it by arithmetic instead of a layout, and
 * returns the references without keeping them. A second call therefore adds another row at the
 * same positions unless the caller has destroyed the first.
 */
#include "game/flow/LevelOrderButtonFactory.h"

#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

void LevelOrderButtonFactory::Reflect(engine::TypeBuilder<LevelOrderButtonFactory>& t) {
  t.Field("levelButton", &LevelOrderButtonFactory::levelButton)
      .Field("Spacing", &LevelOrderButtonFactory::Spacing)
      .Field("Offset", &LevelOrderButtonFactory::Offset);
}

std::vector<engine::Ref<LevelButton>> LevelOrderButtonFactory::CreateButtons(
    const LevelList& levels, LevelLoader* levelLoader) {
  std::vector<engine::Ref<LevelButton>> made;
  if (!levelButton) {
    engine::Log::Error("LevelOrderButtonFactory " + gameObject()->name() +
                       " has no level button template");
    return made;
  }
  for (std::size_t index = 0; index < levels.size(); ++index) {
    const auto& entry = levels[index];
    if (!entry) continue;
    engine::GameObject* go = engine::Instantiate(levelButton, transform());
    auto* button = go ? go->GetComponent<LevelButton>() : nullptr;
    if (!button) {
      engine::Log::Error("The level button template of " + gameObject()->name() +
                         " has no LevelButton at its root");
      if (go) engine::Destroy(go);
      continue;
    }
    engine::Vector3 position = go->transform()->localPosition();
    // With the default values, entries 0, 1 and 2 land at x = -200, -80 and 40. The index counts
    // skipped entries too, so an empty entry leaves a gap; y and z stay as the template made them.
    position.x = static_cast<float>(Offset) + static_cast<float>(index) * static_cast<float>(Spacing);
    go->transform()->set_localPosition(position);
    // IsUnlocked is not consulted here, unlike in the chooser.
    if (auto* control = go->GetComponentInChildren<engine::Button>(true))
      control->set_interactable(true);
    if (auto* text = go->GetComponentInChildren<engine::Text>(true))
      text->set_text(entry->LevelName);
    button->LevelData = entry;
    button->LevelLoader = levelLoader;
    made.emplace_back(button);
  }
  return made;
}

}  // namespace game
