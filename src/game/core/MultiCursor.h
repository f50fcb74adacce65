#pragma once
// What level play asks of the cursor manager (MgrMultiCursor). The manager lives in game/input,
// which stands on this layer, so it publishes itself here while it exists: the level controller
// leaves spawning to the cursors while several controllers play (Vantor mode).

#include "engine/core/Statics.h"

namespace game {

class MultiCursor {
 public:
  // The live cursor manager, or null. The manager sets it before its first frame and clears it
  // when it goes.
  static inline engine::Static<MultiCursor*> current{nullptr};

  // Vantor mode: several controllers play, the mouse and touches drop no food.
  virtual bool IsVantorActive() const = 0;

 protected:
  ~MultiCursor() = default;
};

}  // namespace game
