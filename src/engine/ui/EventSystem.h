#pragma once
// Turns the pointer and the keys into UI events, and keeps the selected UI element, as the
// reference engine's EventSystem with its standalone input module.
//
// One per scene is enough; current() is the first enabled one, and only it processes. The UI
// system runs Process() once per frame, after input sampling and before Start and Update, so
// that clicks, the selection and their listeners have happened when game code reads the
// pointer. The game may run without any EventSystem: then nothing receives events.
//
// Each frame:
//   1. a selection that is destroyed, inactive or no longer interactable is dropped;
//   2. the selected object gets IUpdateSelectedHandler (an input field takes the typed text);
//   3. the pointer: the first touch when there is one, else the mouse (left, right and middle
//      buttons). It is raycast against the graphics of every enabled canvas (RaycastAll), and
//      the topmost hit gets enter and exit, down, up, click, the drag events and scrolling
//      (see EventInterfaces.h). A press on anything clears the selection unless it lands on
//      the selected object; a press on a Selectable selects it;
//   4. Enter or keypad Enter submits the selected object, unless step 2 used the frame.
//
// Main thread only.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class EventSystem final : public Component {
  BM_COMPONENT(EventSystem, Component)

 public:
  EventSystem();
  ~EventSystem() override;

  // The first enabled EventSystem (in the order they were enabled), or null.
  static EventSystem* current();
  // Puts `eventSystem` (enabled) first, so that it is the one that processes.
  static void set_current(EventSystem* eventSystem);

  // The selected object, or null: also while it is inactive or its Selectable is not
  // interactable (the next frame drops such a selection). Destroying it clears it.
  GameObject* currentSelectedGameObject() const;
  // Deselects the old object (IDeselectHandler) and selects the new one (ISelectHandler); null
  // clears. Called again from inside one of those handlers it logs an error and does nothing.
  void SetSelectedGameObject(GameObject* selected);
  void SetSelectedGameObject(GameObject* selected, BaseEventData& eventData);
  // Clears the selection (with IDeselectHandler) when it is `go`, even while `go` no longer
  // counts as selected (inactive, not interactable): what a Selectable that goes away calls.
  void ClearSelectionOf(const GameObject& go);
  // True while SetSelectedGameObject runs its handlers.
  bool alreadySelecting() const { return selecting_; }

  // Pixels the pressed pointer must move before a drag begins; default 10.
  int pixelDragThreshold() const { return pixelDragThreshold_; }
  void set_pixelDragThreshold(int pixels) { pixelDragThreshold_ = pixels < 0 ? 0 : pixels; }

  // Whether the pointer (-1 the mouse, else a touch's fingerId) was over a UI graphic when this
  // frame was processed.
  bool IsPointerOverGameObject(int pointerId = -1) const;

  // Every raycast-target graphic under eventData.position on the enabled canvases, topmost
  // first: screen-overlay canvases (by sorting layer and sortingOrder) over the ones that
  // cameras draw (by camera depth, sorting layer, sortingOrder, nearness to the camera); inside
  // one canvas the later drawn over the earlier. Overlay canvases are hit in screen pixels;
  // camera and world-space canvases through Canvas::eventCamera() (the canvas's worldCamera,
  // else the main camera for world space) onto the graphic's plane. Inactive objects, disabled
  // graphics and points outside an enclosing RectMask2D are not hit.
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;

  // One frame of event processing (see above). The UI system calls it for current().
  void Process();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void DropInvalidSelection();
  bool SendUpdateToSelected();
  bool ProcessTouch();
  void ProcessMouse();
  void Raycast(PointerEventData& data);
  void ProcessPress(PointerEventData& data, bool pressed, bool released);
  void ProcessDrag(PointerEventData& data);
  void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnterTarget);
  void DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& data);
  void SendSubmitToSelected();
  // Sends exit to everything hovered and forgets the presses.
  void ClearPointers();

  Ref<GameObject> selected_;
  bool selecting_ = false;
  int pixelDragThreshold_ = 10;

  // Left, right, middle; the hover belongs to the left.
  std::vector<PointerEventData> mouse_;
  PointerEventData touch_;
  bool mouseSeen_ = false;
  bool touchDown_ = false;
  bool overGameObject_ = false;
  int overPointerId_ = -1;
};

}  // namespace engine
