#pragma once
// What level play asks of the scene's main UI controller (UIMainScript). That controller lives
// in game/ui, which stands on this layer, so it publishes itself here while it exists instead of
// being looked up by type: the win routines, the burger hits on menu entries and the reset
// panel's pulse reach it through `current`.

#include <functional>
#include <string>

#include "engine/core/Statics.h"

namespace game {

class MainUi {
 public:
  // The main UI controller of the active scene, or null. The controller sets it before its
  // first frame and clears it when it goes.
  static inline engine::Static<MainUi*> current{nullptr};

  // Shows the results panel, reveals its icons and calls onComplete once the reveal is over.
  virtual void ShowRatings(std::function<void()> onComplete) = 0;
  virtual void HideRatings() = 0;
  // winner is a side's display word ("Blue" or "Red").
  virtual void ShowWinner(const std::string& winner) = 0;
  virtual void HideWinner() = 0;
  virtual void ShowGenericPopUp(const std::string& text) = 0;
  virtual void HideGenericPopUp() = 0;
  // The menu entries a burger or an apple can hit in the world.
  virtual void GoToCampaign() = 0;
  virtual void GoToBattleRoyal() = 0;
  virtual void GoToBeachFatBalls() = 0;
  // Sets the height percentage of the reset panel when that panel carries a percentage-size
  // component; does nothing otherwise.
  virtual void SetResetPanelHeightPercentage(float percentage) = 0;

 protected:
  ~MainUi() = default;
};

}  // namespace game
