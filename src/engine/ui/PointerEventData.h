#pragma once
// What the event system hands to the handlers of EventInterfaces.h, as the reference engine's
// BaseEventData, PointerEventData and RaycastResult. Plain data: the event system owns one
// PointerEventData per pointer and button and keeps it from frame to frame, so a handler may
// read it during its call but must not keep a pointer to it.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Camera.h"

namespace engine {

class Canvas;
class EventSystem;

// Data of every event: the event system that sends it and whether a handler used it up.
class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* eventSystem = nullptr) : eventSystem_(eventSystem) {}
  virtual ~BaseEventData() = default;

  EventSystem* eventSystem() const { return eventSystem_; }
  // A handler that took the event calls Use(): an update of the selected element that used
  // the keys keeps Enter from also submitting in the same frame.
  void Use() { used_ = true; }
  bool used() const { return used_; }
  void Reset() { used_ = false; }

 private:
  EventSystem* eventSystem_;
  bool used_ = false;
};

// One graphic under the pointer.
struct RaycastResult {
  Ref<GameObject> gameObject;
  // The root canvas the graphic is drawn with.
  Ref<Canvas> canvas;
  // The camera the canvas is seen through; null for screen-overlay canvases.
  Ref<Camera> camera;
  // From the camera to the hit along its view, in world units; 0 on an overlay canvas.
  float distance = 0.0f;
  // The hit on the graphic's plane, in world space (screen space for overlay canvases).
  Vector3 worldPosition;
  Vector2 screenPosition;
  // Place in the canvas's drawing order: higher is drawn later, over lower.
  int depth = 0;
  int sortingLayer = 0;
  int sortingOrder = 0;

  bool isValid() const { return gameObject.get() != nullptr; }
};

class PointerEventData : public BaseEventData {
 public:
  // Values as in the reference engine.
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };

  using BaseEventData::BaseEventData;

  // -1, -2, -3 for the left, right and middle mouse buttons; a touch's fingerId.
  int pointerId = -1;
  InputButton button = InputButton::Left;
  // Screen pixels from the lower-left corner.
  Vector2 position;
  // Moved since the last frame.
  Vector2 delta;
  // Where the press began.
  Vector2 pressPosition;
  // The mouse wheel this frame.
  Vector2 scrollDelta;

  // The object the pointer is over (the topmost hit), and it with every ancestor that has been
  // told the pointer entered.
  Ref<GameObject> pointerEnter;
  std::vector<Ref<GameObject>> hovered;
  // The object that took the press (its pointer-down or click handler), the object hit by
  // the press, the press before this one, and the object that the pointer drags.
  Ref<GameObject> pointerPress;
  Ref<GameObject> rawPointerPress;
  Ref<GameObject> lastPress;
  Ref<GameObject> pointerDrag;

  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;

  // A release over the pressed element still makes a click: no drag took the press away.
  bool eligibleForClick = false;
  bool dragging = false;
  // False (set by an IInitializePotentialDragHandler) starts a drag with the first movement.
  bool useDragThreshold = true;
  // Presses in a row on the same element, each within 0.3 s of the last.
  int clickCount = 0;
  float clickTime = 0.0f;  // real seconds of the last press

  // The cameras to map the pointer into the rectangles of what it is over and what it pressed.
  Camera* enterEventCamera() const { return pointerCurrentRaycast.camera.get(); }
  Camera* pressEventCamera() const { return pointerPressRaycast.camera.get(); }
  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
};

}  // namespace engine
