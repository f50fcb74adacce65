#pragma once
// The size of the game's screen (the window, or the recorded or scripted screen when headless),
// as the input backend last reported it. Readable at any time; without a Runtime, or before an
// input backend was attached, the headless defaults of InputState.

namespace engine {

class Screen {
 public:
  // Pixels.
  static int width();
  static int height();
  // Dots per inch as the system reports it.
  static float dpi();
};

}  // namespace engine
