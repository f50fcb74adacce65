/*
 * Builds one instantiated template per non-empty entry and keeps references to them, so that
 * UpdateButtons can refresh the locks later without rebuilding the row. Both paths share
 * SetPressable for the lock and ResetRowPosition for the scroll position. The arrows do not set a
 * target; they add velocity to the scroll view, which carries the row on from there.
 */
#include "game/flow/LevelChooser.h"

#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

using engine::Log;

void LevelChooser::Reflect(engine::TypeBuilder<LevelChooser>& t) {
  t.Field("LevelsBar", &LevelChooser::LevelsBar)
      .Field("Buttons", &LevelChooser::Buttons)
      .Field("ScrollRectLevels", &LevelChooser::ScrollRectLevels)
      .Field("LevelButtonTemplate", &LevelChooser::LevelButtonTemplate)
      .Field("Spacing", &LevelChooser::Spacing)
      .Field("Offset", &LevelChooser::Offset)
      .Field("ScrollAmountScreenPercentage", &LevelChooser::ScrollAmountScreenPercentage)
      .Field("ScrollVelocity", &LevelChooser::ScrollVelocity)
      .Operation("UpdateButtons", &LevelChooser::UpdateButtons)
      .Operation("OnButtonNextClicked", &LevelChooser::OnButtonNextClicked)
      .Operation("OnButtonPreviousClicked", &LevelChooser::OnButtonPreviousClicked);
}

namespace {

// A button without an entry counts as locked, so a null LevelData disables the control instead of
// being dereferenced.
void SetPressable(const LevelButton& button) {
  auto* control = button.GetComponentInChildren<engine::Button>(true);
  if (!control) {
    Log::Warning("Level button " + button.gameObject()->name() + " has no button to lock");
    return;
  }
  control->set_interactable(button.LevelData && button.LevelData->IsUnlocked);
}

}  // namespace

void LevelChooser::Initialize(const LevelList& levels, LevelLoader* levelLoader) {
  Buttons.clear();
  // The list is already cleared here, so a chooser without a template ends with no buttons rather
  // than with those of the last fill.
  if (!LevelButtonTemplate) {
    Log::Error("LevelChooser " + gameObject()->name() + " has no level button template");
    return;
  }
  engine::Transform* bar = LevelsBar ? LevelsBar->transform() : transform();
  for (const auto& entry : levels) {
    // A stage file may leave an entry empty; there is nothing to show or go to for it.
    if (!entry) continue;
    engine::GameObject* made = engine::Instantiate(LevelButtonTemplate, bar);
    auto* button = made ? made->GetComponent<LevelButton>() : nullptr;
    if (!button) {
      Log::Error("The level button template of " + gameObject()->name() +
                 " has no LevelButton at its root");
      // An object without the component could never lead to a level, so it is not left in the row.
      // The loop goes on, so a wrong template logs once per entry.
      if (made) engine::Destroy(made);
      continue;
    }
    // Must be set before SetPressable, which reads the unlock state through it.
    button->LevelData = entry;
    button->LevelLoader = levelLoader;
    SetPressable(*button);
    if (auto* text = made->GetComponentInChildren<engine::Text>(true))
      text->set_text(entry->LevelName);
    Buttons.emplace_back(button);
  }
  ResetRowPosition();
}

void LevelChooser::UpdateButtons() {
  for (const auto& button : Buttons)
    if (button) SetPressable(*button);
  ResetRowPosition();
}

void LevelChooser::OnButtonNextClicked() {
  if (!ScrollRectLevels) return;
  // From the very left edge the row is first nudged to 0.01. The negative x velocity then moves
  // the content left and brings later levels into view; clicks add up while the row still glides.
  if (ScrollRectLevels->horizontalNormalizedPosition() <= 0.0f)
    ScrollRectLevels->set_normalizedPosition({kRowStartPosition, 0.0f});
  ScrollRectLevels->set_velocity(ScrollRectLevels->velocity() +
                                 engine::Vector2(-ScrollVelocity, 0.0f));
}

void LevelChooser::OnButtonPreviousClicked() {
  if (!ScrollRectLevels) return;
  // The mirror case: at the right edge the row is set to 1 - 0.01 = 0.99 before it is pushed back.
  if (ScrollRectLevels->horizontalNormalizedPosition() >= 1.0f)
    ScrollRectLevels->set_normalizedPosition({1.0f - kRowStartPosition, 0.0f});
  ScrollRectLevels->set_velocity(ScrollRectLevels->velocity() +
                                 engine::Vector2(ScrollVelocity, 0.0f));
}

void LevelChooser::OnEnable() { StartRoutine(ResetRowAfterLayout()); }

void LevelChooser::Start() { ResetRowPosition(); }

void LevelChooser::ResetRowPosition() {
  if (ScrollRectLevels) ScrollRectLevels->set_normalizedPosition({kRowStartPosition, 0.0f});
}

engine::Routine LevelChooser::ResetRowAfterLayout() {
  co_await engine::EndOfFrame();
  co_await engine::EndOfFrame();
  ResetRowPosition();
}

}  // namespace game
