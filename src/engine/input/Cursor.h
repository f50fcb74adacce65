#pragma once
// The mouse pointer's visibility. The game decides it; the input backend applies it to the
// window (a headless backend only remembers it). Needs a live Runtime; the wish lasts until
// changed, for the rest of the run.

namespace engine {

class Cursor {
 public:
  static bool visible();
  static void set_visible(bool visible);
};

}  // namespace engine
