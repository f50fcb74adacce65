#pragma once
// Shows the overlays configured for a scene (hints, banners) for their time window after that
// scene has loaded, and hides the ones that may be clicked away when the primary pointer
// button (the left mouse button or a touch) is held after the cooldown.
//
// Lives on an object kept across scene loads; it listens to scene loads while enabled.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"
#include "game/ui/SceneSpecialOverlay.h"

namespace game {

class MgrSpecialOverlay : public engine::Component {
  BM_COMPONENT(MgrSpecialOverlay, engine::Component)

 public:
  std::vector<SceneSpecialOverlay> overlays;
  // Places in `overlays` of the entries started since the last scene load and not clicked
  // away; places, so that an entry's routine handle is the one it was started with.
  std::vector<int> activeOverlays;
  // Real time since start-up of the most recent overlay start; the cooldown of every entry
  // counts from it.
  float timeLastOverlayStart = -1000.0f;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Hides every active overlay and forgets them; their routines stop, so that an overlay of
  // the scene before cannot appear in the next one.
  void ClearOverlays();

 private:
  void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);
  engine::Routine ShowOverlay(int index);
  void ClickAway();
  SceneSpecialOverlay* Entry(int index);

  bool listening_ = false;
};

}  // namespace game
