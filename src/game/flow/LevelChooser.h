#pragma once
// The level chooser: a horizontally scrolling row of one button per level, in which locked
// levels cannot be pressed. The main menu fills it with the campaign's current stage or with
// the custom levels, and destroys the old button objects before filling it again.
//
// The row starts at its left end: when the chooser starts, after each fill and two frames after
// each time it is enabled (once the layout has caught up with the new buttons).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/flow/LevelButton.h"
#include "game/flow/LevelLoader.h"
#include "game/progress/LevelData.h"

namespace game {

class LevelChooser : public engine::Component {
  BM_COMPONENT(LevelChooser, engine::Component)

 public:
  // Where the row sits when it is reset: just inside the left end, so that the arrow to the
  // left can tell "at the end" from "almost there".
  static constexpr float kRowStartPosition = 0.01f;

  // The container that receives the buttons.
  engine::Ref<engine::RectTransform> LevelsBar;
  // The buttons made by the last fill.
  std::vector<engine::Ref<LevelButton>> Buttons;
  // The horizontal scroll view around the bar.
  engine::Ref<engine::ScrollRect> ScrollRectLevels;
  // One level button: a button with a text in its children and a LevelButton at its root.
  engine::Template LevelButtonTemplate;
  // Kept for the scene files that set them; the chooser leaves the placing to the bar's layout.
  int Spacing = 120;
  int Offset = -200;
  float ScrollAmountScreenPercentage = 0.33f;
  // Canvas units per second that an arrow adds to the row's glide.
  float ScrollVelocity = 1000.0f;

  // One button per entry of `levels` in order, pressable exactly when the entry is unlocked,
  // showing its LevelName and going to it through `levelLoader`. Buttons of an earlier fill
  // are forgotten, not destroyed (their owner destroys them).
  void Initialize(const LevelList& levels, LevelLoader* levelLoader);
  // Makes each button pressable exactly when its entry is unlocked now, and resets the row.
  void UpdateButtons();
  // Bound to the arrow controls: glide the row towards its right or its left end.
  void OnButtonNextClicked();
  void OnButtonPreviousClicked();

  void OnEnable() override;
  void Start() override;

 private:
  void ResetRowPosition();
  engine::Routine ResetRowAfterLayout();
};

}  // namespace game
