#pragma once
// What both party modes do to the scene they run in: the cursors' trails in their sides'
// colours, the main UI's score panel, the score texts found by name and the description of how
// many goals win.
//
// Main thread only.

#include <string_view>

#include "engine/ui/Text.h"

namespace game {

class GameCore;

class PartyScene {
 public:
  // The most goals a match may ask for: more would never end on one screen.
  static constexpr int kMaxWinScore = 99;

  // Every game cursor's trail in the colour of its side, by its place among all cursors.
  static void ColourCursorTrails();
  // Shows the main UI's party score panel, when the scene has a main UI with one.
  static void ShowScorePanel();
  // The UI text on the scene object named `name`, or null.
  static engine::Text* FindText(std::string_view name);
  // "First side that scores " + winScore + " wins! :D" on the scene object "bbbDescription", a
  // UI text or a world text, if there is one.
  static void DescribeWinScore(int winScore);
  // winScore within 1 to kMaxWinScore; `who` names the mode in the log line that says it was
  // out of range. A content file outside the range is refused when it loads; this catches a
  // value set by code.
  static int CheckedWinScore(int winScore, std::string_view who);
  // The scene's level controller, also before it has published itself.
  static GameCore* Core();
};

}  // namespace game
