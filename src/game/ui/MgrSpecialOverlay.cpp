/*
 * Starts one routine per overlay whose scene name matches a freshly loaded scene, and lets that
 * routine switch the overlay's object on and off. Scene loads, the routines and the per-frame
 * pointer check share activeOverlays, which holds indices into `overlays`. A load first stops and
 * hides what the previous scene started, then starts the new matches. A click stops the routine as
 * well as hiding the object, since a routine left running could show it again.
 */
#include "game/ui/MgrSpecialOverlay.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/flow/SceneFileName.h"

namespace game {

void SceneSpecialOverlay::Reflect(engine::RecordBuilder<SceneSpecialOverlay>& r) {
  r.Field("name", &SceneSpecialOverlay::name)
      .Field("sceneName", &SceneSpecialOverlay::sceneName)
      .Field("go", &SceneSpecialOverlay::go)
      .Field("showStart", &SceneSpecialOverlay::showStart)
      .Field("showEnd", &SceneSpecialOverlay::showEnd)
      .Field("canBeClickedAway", &SceneSpecialOverlay::canBeClickedAway)
      .Field("canBeClickedAwayCooldown", &SceneSpecialOverlay::canBeClickedAwayCooldown);
}

void MgrSpecialOverlay::Reflect(engine::TypeBuilder<MgrSpecialOverlay>& t) {
  t.Field("overlays", &MgrSpecialOverlay::overlays)
      .Field("activeOverlays", &MgrSpecialOverlay::activeOverlays)
      .Field("timeLastOverlayStart", &MgrSpecialOverlay::timeLastOverlayStart)
      .Operation("ClearOverlays", &MgrSpecialOverlay::ClearOverlays);
}

void MgrSpecialOverlay::OnEnable() {
  if (listening_) return;
  engine::SceneManager::sceneLoaded().Add(this, &MgrSpecialOverlay::OnSceneLoaded);
  listening_ = true;
}

void MgrSpecialOverlay::OnDisable() {
  if (!listening_) return;
  engine::SceneManager::sceneLoaded().Remove(this, &MgrSpecialOverlay::OnSceneLoaded);
  listening_ = false;
}

// Turns an index into a pointer, or null when `overlays` no longer reaches that far. The pointer
// is good only until the vector changes, so code that waits must call this again afterwards.
SceneSpecialOverlay* MgrSpecialOverlay::Entry(int index) {
  if (index < 0 || index >= static_cast<int>(overlays.size())) return nullptr;
  return &overlays[static_cast<std::size_t>(index)];
}

void MgrSpecialOverlay::ClearOverlays() {
  for (int index : activeOverlays) {
    SceneSpecialOverlay* entry = Entry(index);
    if (!entry) continue;
    StopRoutine(entry->routine);
    if (entry->go) entry->go->SetActive(false);
  }
  activeOverlays.clear();
}

void MgrSpecialOverlay::OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode) {
  // Has to come before the loop: the routines started below add themselves to activeOverlays, and
  // clearing later would forget them while they run.
  ClearOverlays();
  const std::string& sceneName = scene.name();
  engine::Log::Info("Special Overlay in action. new scene is '" + sceneName + "'");
  for (std::size_t i = 0; i < overlays.size(); ++i) {
    // The extension is stripped from the configured name only. The search goes on after a match,
    // so one scene can start several overlays.
    if (WithoutSceneFileExtension(overlays[i].sceneName) != sceneName) continue;
    engine::Log::Info("we have a match! sso is " + overlays[i].name);
    const engine::RoutineHandle routine = StartRoutine(ShowOverlay(static_cast<int>(i)));
    overlays[i].routine = routine;
  }
}

engine::Routine MgrSpecialOverlay::ShowOverlay(int index) {
  const SceneSpecialOverlay* entry = Entry(index);
  if (!entry) co_return;
  activeOverlays.push_back(index);
  timeLastOverlayStart = engine::Time::realtimeSinceStartup();
  if (entry->go) entry->go->SetActive(false);
  // Both times are copied before the first wait, because `entry` may no longer be valid after it.
  const float showStart = entry->showStart;
  const float showEnd = entry->showEnd;

  co_await engine::WaitSeconds(showStart);
  if ((entry = Entry(index)) && entry->go) entry->go->SetActive(true);
  if (showEnd == -1.0f) co_return;

  // The second wait is only the remainder: with showStart 2 and showEnd 5 the object comes on
  // after 2 seconds, waits 3 more and goes off at 5. The index stays in activeOverlays after that.
  co_await engine::WaitSeconds(showEnd - showStart);
  if ((entry = Entry(index)) && entry->go) entry->go->SetActive(false);
}

void MgrSpecialOverlay::Update() {
  // Tests for a held button, not a fresh press, so ClickAway runs every frame while it is down. A
  // press begun during the cooldown takes effect as soon as the cooldown has passed.
  const bool pressed = engine::Input::GetMouseButton(0) || engine::Input::touchCount() > 0;
  if (pressed) ClickAway();
}

void MgrSpecialOverlay::ClickAway() {
  // Collected first and erased after the loop, since erasing from activeOverlays while iterating
  // over it would invalidate the iterators.
  std::vector<int> removed;
  for (int index : activeOverlays) {
    SceneSpecialOverlay* entry = Entry(index);
    if (!entry || !entry->canBeClickedAway) continue;
    if (engine::Time::realtimeSinceStartup() - timeLastOverlayStart >
        entry->canBeClickedAwayCooldown) {
      if (entry->routine) {
        // An overlay still waiting for its showStart can be dismissed too; with its routine
        // stopped it does not appear later.
        StopRoutine(entry->routine);
        if (entry->go) entry->go->SetActive(false);
        removed.push_back(index);
      }
    } else {
      engine::Log::Info("MgrSpecialOverlay: Cooldown still running");
    }
  }
  std::erase_if(activeOverlays, [&](int index) {
    return std::find(removed.begin(), removed.end(), index) != removed.end();
  });
}

}  // namespace game
