/*
 * Runs the per-frame event pass: Process checks the selection, gives the selected object its
 * update, handles touch or mouse, and then handles submit. For the pointer, Raycast fills
 * pointerCurrentRaycast, HandlePointerExitAndEnter updates the hover from it, ProcessPress handles
 * down, up and click, and ProcessDrag follows with drags. These steps share one PointerEventData
 * per button or touch, which carries the press, drag and hover state from frame to frame, so their
 * order matters. Handlers run in the middle of these steps and may change the selection or destroy
 * objects, which is why targets are kept as Ref and read again.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace detail {
// Called from the catch blocks of ExecuteEvents::Execute, so one failing handler is logged with
// its type and object name while the loop goes on to the next.
void ReportHandlerException(const Component& handler, const char* what) {
  Log::Error(fmt::format("{} in an event handler of {} on '{}'", what, handler.type().name,
                         handler.name()),
             &handler);
}
}  // namespace detail

namespace {

// Enabled event systems in the order they were enabled; the first processes.
Static<std::vector<Ref<EventSystem>>> enabledSystems;

// Measured from press to press, not from release to press.
constexpr float kDoubleClickSeconds = 0.3f;

// Looks up current() at each call, so a change of the first enabled system takes effect without
// registering the processor again.
void ProcessCurrent() {
  if (EventSystem* es = EventSystem::current()) es->Process();
}

// Nearest object that is an ancestor of both, counting a and b themselves. Null when either is
// null or they share no ancestor; the hover code then walks all the way up.
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
  if (!a || !b) return nullptr;
  for (GameObject* x = a; x; x = x->parent())
    for (GameObject* y = b; y; y = y->parent())
      if (x == y) return x;
  return nullptr;
}

// The graphics of one canvas under the point, in its drawing order.
void HitsOn(const Canvas& canvas, const Vector2& point, std::vector<RaycastResult>& out) {
  Camera* camera = canvas.eventCamera();
  // Without a camera there is no viewport to test, and the point is used as it is.
  if (camera && !camera->pixelRect().Contains(point)) return;
  const std::vector<Graphic*> graphics = Graphic::GraphicsOf(canvas);
  for (std::size_t i = 0; i < graphics.size(); ++i) {
    Graphic& g = *graphics[i];
    if (!g.raycastTarget()) continue;
    const RectTransform& rt = g.rectTransform();
    if (!RectTransformUtility::RectangleContainsScreenPoint(rt, point, camera)) continue;
    // The rectangle test comes first, then the graphic's own Raycast can still refuse a point
    // inside its rectangle.
    if (!g.Raycast(point, camera)) continue;
    Vector3 world;
    if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, point, camera, world))
      continue;
    float distance = 0.0f;
    if (camera) {
      const Transform* ct = camera->transform();
      // Depth along the view direction, not the straight distance: a hit at offset (3, 0, 4) from
      // a camera looking along (0, 0, 1) gets 4, not 5.
      distance = Vector3::Dot(world - ct->position(), ct->forward());
      if (distance < 0.0f) continue;  // behind the camera: not what the player points at
    }
    RaycastResult r;
    r.gameObject = g.gameObject();
    r.canvas = const_cast<Canvas*>(&canvas);
    r.camera = camera;
    r.distance = distance;
    r.worldPosition = world;
    r.screenPosition = point;
    // The index in this canvas's drawing order, so it can be compared only between hits of the
    // same canvas, as DrawnOver does.
    r.depth = static_cast<int>(i);
    r.sortingLayer = canvas.sortingLayerValue();
    r.sortingOrder = canvas.sortingOrder();
    out.push_back(std::move(r));
  }
}

float CanvasDistance(const Canvas& canvas, const Camera& camera) {
  const Transform* ct = camera.transform();
  return Vector3::Dot(canvas.transform()->position() - ct->position(), ct->forward());
}

// Topmost first: what is drawn later lies over what is drawn earlier.
bool DrawnOver(const RaycastResult& a, const RaycastResult& b) {
  const Camera* ca = a.camera.get();
  const Camera* cb = b.camera.get();
  if ((ca == nullptr) != (cb == nullptr)) return ca == nullptr;  // overlays after all cameras
  if (a.canvas != b.canvas) {
    // Camera depth decides only between two different cameras; canvases seen by the same camera go
    // on to the sorting layer.
    if (ca && cb && ca != cb && ca->depth() != cb->depth()) return ca->depth() > cb->depth();
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    const Canvas* pa = a.canvas.get();
    const Canvas* pb = b.canvas.get();
    // A canvas that no longer exists sorts behind one that does, and two such canvases count as
    // equal.
    if (!pa || !pb) return pa != nullptr;
    // Renderers sort by their own distance, so whole canvases do, never single hits.
    if (ca && cb) {
      const float da = CanvasDistance(*pa, *ca);
      const float db = CanvasDistance(*pb, *cb);
      if (da != db) return da < db;
    }
    // The last tie-break between canvases: the one with the higher serial counts as on top.
    return pa->serial() > pb->serial();
  }
  return a.depth > b.depth;
}

}  // namespace

void EventSystem::Reflect(TypeBuilder<EventSystem>& t) {
  t.Property("pixelDragThreshold", &EventSystem::pixelDragThreshold,
             &EventSystem::set_pixelDragThreshold);
}

// The mouse buttons get negative ids, which is how IsPointerOverGameObject tells the mouse from a
// touch.
EventSystem::EventSystem() : mouse_(3, PointerEventData(this)), touch_(this) {
  mouse_[0].pointerId = -1;
  mouse_[1].pointerId = -2;
  mouse_[1].button = PointerEventData::InputButton::Right;
  mouse_[2].pointerId = -3;
  mouse_[2].button = PointerEventData::InputButton::Middle;
}

EventSystem::~EventSystem() = default;

EventSystem* EventSystem::current() {
  for (const Ref<EventSystem>& es : enabledSystems.get())
    if (EventSystem* p = es.get()) return p;
  return nullptr;
}

void EventSystem::set_current(EventSystem* eventSystem) {
  auto& all = enabledSystems.get();
  auto it = std::find(all.begin(), all.end(), eventSystem);
  if (!eventSystem || it == all.end()) return;
  // Moves the entry to the front and keeps the order of the rest: choosing C in A, B, C gives C,
  // A, B. A system that is not in the enabled list was already turned away above.
  std::rotate(all.begin(), it, it + 1);
}

void EventSystem::OnEnable() {
  enabledSystems.get().emplace_back(this);
  if (Runtime::instance()) UISystem::Get().SetEventProcessor(&ProcessCurrent);
}

void EventSystem::OnDisable() {
  // Exit and deselect handlers run while this system is still in the list, so current() can still
  // return it to them. The removal comes afterwards.
  ClearPointers();
  SetSelectedGameObject(nullptr);
  auto& all = enabledSystems.get();
  std::erase_if(all, [this](const Ref<EventSystem>& es) { return !es || es.get() == this; });
  // The processor is removed with the last enabled system; otherwise the next one in the list
  // takes over.
  if (all.empty())
    if (UISystem* ui = UISystem::Find()) ui->SetEventProcessor({});
}

// Filters selected_ without changing it, so the stored reference can still be set while this
// returns null. DropInvalidSelection relies on that difference.
GameObject* EventSystem::currentSelectedGameObject() const {
  GameObject* go = selected_.get();
  if (!go || !go->activeInHierarchy()) return nullptr;
  if (const auto* s = go->GetComponent<Selectable>(); s && !s->IsInteractable()) return nullptr;
  return go;
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
  BaseEventData data(this);
  SetSelectedGameObject(selected, data);
}

void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData& eventData) {
  if (selecting_) {
    Log::Error(fmt::format("Attempting to select {} while already selecting an object.",
                           selected ? selected->name() : std::string("nothing")),
               this);
    return;
  }
  GameObject* old = selected_.get();
  if (old == selected) {
    // Here get() is null but the id may remain. Resetting it keeps DropInvalidSelection from
    // finding the same dead selection again next frame.
    if (!old) selected_.reset();  // forget a destroyed selection
    return;
  }
  // OnDeselect runs while selected_ is still the old object, and OnSelect runs once it is the new
  // one. Execute catches what handlers throw, so the flag is cleared again afterwards.
  selecting_ = true;
  ExecuteEvents::Execute(old, eventData, &IDeselectHandler::OnDeselect);
  selected_ = selected;
  ExecuteEvents::Execute(selected, eventData, &ISelectHandler::OnSelect);
  selecting_ = false;
}

void EventSystem::ClearSelectionOf(const GameObject& go) {
  if (selected_.get() == &go) SetSelectedGameObject(nullptr);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  // Negative ids match each other, so asking for -2 also answers for the mouse, whose raycast is
  // recorded under -1. A touch must match its fingerId exactly.
  return overGameObject_ && (pointerId == overPointerId_ || (pointerId < 0 && overPointerId_ < 0));
}

void EventSystem::RaycastAll(const PointerEventData& eventData,
                             std::vector<RaycastResult>& results) const {
  results.clear();
  const UISystem* ui = UISystem::Find();
  if (!ui) return;
  for (const Canvas* canvas : ui->canvases())
    if (canvas->isActiveAndEnabled()) HitsOn(*canvas, eventData.position, results);
  // Hits were gathered canvas by canvas in no overall order; the sort puts the topmost at the
  // front, where Raycast takes it.
  std::stable_sort(results.begin(), results.end(), DrawnOver);
}

void EventSystem::Process() {
  if (current() != this || !isActiveAndEnabled()) return;
  DropInvalidSelection();
  // An update handler that marks the event used, such as one that takes Enter itself, suppresses
  // submit for this frame. The pointer is still processed.
  const bool used = SendUpdateToSelected();
  if (!ProcessTouch() && Input::mousePresent()) ProcessMouse();
  if (!used) SendSubmitToSelected();
}

void EventSystem::DropInvalidSelection() {
  // A set id with no current selection means destroyed, inactive or not interactable. An active
  // object that merely lost interactability still gets its OnDeselect.
  if (selected_.id() && !currentSelectedGameObject()) SetSelectedGameObject(nullptr);
}

bool EventSystem::SendUpdateToSelected() {
  GameObject* selected = currentSelectedGameObject();
  if (!selected) return false;
  BaseEventData data(this);
  ExecuteEvents::Execute(selected, data, &IUpdateSelectedHandler::OnUpdateSelected);
  return data.used();
}

void EventSystem::SendSubmitToSelected() {
  // Read again after the pointer step, so Enter goes to an object that was selected by a press in
  // this same frame.
  GameObject* selected = currentSelectedGameObject();
  if (!selected) return;
  if (!Input::GetKeyDown(KeyCode::Return) && !Input::GetKeyDown(KeyCode::KeypadEnter)) return;
  BaseEventData data(this);
  ExecuteEvents::Execute(selected, data, &ISubmitHandler::OnSubmit);
}

void EventSystem::Raycast(PointerEventData& data) {
  std::vector<RaycastResult> results;
  RaycastAll(data, results);
  data.pointerCurrentRaycast = results.empty() ? RaycastResult{} : results.front();
  overGameObject_ = !results.empty();
  overPointerId_ = data.pointerId;
}

bool EventSystem::ProcessTouch() {
  if (Input::touchCount() == 0) {
    if (touchDown_) {
      // The touch vanished without an end phase: finish it as a release where it was.
      ProcessPress(touch_, false, true);
      HandlePointerExitAndEnter(touch_, nullptr);
      touchDown_ = false;
    }
    return false;
  }
  const Touch t = Input::GetTouch(0);
  // A touch not tracked yet counts as pressed whatever its phase. One that is first seen as Ended
  // is both pressed and released here, so a very short tap still gives down, up and click.
  const bool pressed = t.phase == TouchPhase::Began || !touchDown_;
  const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  touch_.pointerId = t.fingerId;
  // Must come before position is overwritten, as it needs last frame's value.
  touch_.delta = pressed ? Vector2::zero : t.position - touch_.position;
  touch_.position = t.position;
  touch_.scrollDelta = Vector2::zero;
  Raycast(touch_);
  if (pressed) HandlePointerExitAndEnter(touch_, touch_.pointerCurrentRaycast.gameObject.get());
  ProcessPress(touch_, pressed, released);
  if (released) {
    // Exit comes after up and click, since a lifted finger hovers over nothing.
    HandlePointerExitAndEnter(touch_, nullptr);
    touchDown_ = false;
  } else {
    touchDown_ = true;
    HandlePointerExitAndEnter(touch_, touch_.pointerCurrentRaycast.gameObject.get());
    ProcessDrag(touch_);
  }
  return true;
}

void EventSystem::ProcessMouse() {
  const Vector2 position(Input::mousePosition().x, Input::mousePosition().y);
  PointerEventData& left = mouse_[0];
  // The first frame has no earlier position, so the delta is zero instead of a jump from the
  // initial value.
  left.delta = mouseSeen_ ? position - left.position : Vector2::zero;
  left.position = position;
  left.scrollDelta = Input::mouseScrollDelta();
  mouseSeen_ = true;
  Raycast(left);
  GameObject* over = left.pointerCurrentRaycast.gameObject.get();
  HandlePointerExitAndEnter(left, over);
  for (int b = 0; b < 3; ++b) {
    PointerEventData& data = mouse_[static_cast<std::size_t>(b)];
    // One raycast and one hover serve all three buttons; the others copy them from the left but
    // keep their own press and drag state.
    if (b > 0) {
      data.delta = left.delta;
      data.position = left.position;
      data.pointerCurrentRaycast = left.pointerCurrentRaycast;
      data.pointerEnter = left.pointerEnter;
    }
    ProcessPress(data, Input::GetMouseButtonDown(b), Input::GetMouseButtonUp(b));
    ProcessDrag(data);
  }
  if (left.scrollDelta.sqrMagnitude() > 0.0f)
    ExecuteEvents::ExecuteHierarchy(over, left, &IScrollHandler::OnScroll);
}

void EventSystem::ProcessPress(PointerEventData& data, bool pressed, bool released) {
  GameObject* currentOverGo = data.pointerCurrentRaycast.gameObject.get();
  if (pressed) {
    data.eligibleForClick = true;
    data.delta = Vector2::zero;
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    // Has to run before the down handlers, or it could clear a selection that they make.
    DeselectIfSelectionChanged(currentOverGo, data);

    GameObject* newPressed =
        ExecuteEvents::ExecuteHierarchy(currentOverGo, data, &IPointerDownHandler::OnPointerDown);
    // With no down handler, the nearest click handler takes the press, so an object that only
    // handles clicks can still be clicked.
    if (!newPressed)
      newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
    const float now = Time::realtimeSinceStartup();
    // Presses on one object at 1.0 s and 1.2 s count 2; another at 1.6 s comes 0.4 s later and
    // starts again at 1. lastPress is set on release, so it names the previous press here.
    if (newPressed && newPressed == data.lastPress.get() &&
        now - data.clickTime < kDoubleClickSeconds)
      ++data.clickCount;
    else
      data.clickCount = 1;
    data.clickTime = now;
    data.pointerPress = newPressed;
    data.rawPointerPress = currentOverGo;
    // Found separately from the press: a button inside a draggable panel takes the press while the
    // panel becomes the drag target.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(currentOverGo);
    if (GameObject* drag = data.pointerDrag.get())
      ExecuteEvents::Execute(drag, data,
                             &IInitializePotentialDragHandler::OnInitializePotentialDrag);
  }
  if (released) {
    GameObject* press = data.pointerPress.get();
    ExecuteEvents::Execute(press, data, &IPointerUpHandler::OnPointerUp);
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
    // The object that took the press must also be the click handler now under the pointer. If a
    // child took the press with a down handler alone, its clickable parent gets no click.
    if (press && press == clickHandler && data.eligibleForClick)
      ExecuteEvents::Execute(press, data, &IPointerClickHandler::OnPointerClick);
    data.eligibleForClick = false;
    if (press) data.lastPress = press;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    // EndDrag goes out only when a drag really began, not for a press that stayed within the
    // threshold.
    if (GameObject* drag = data.pointerDrag.get(); drag && data.dragging)
      ExecuteEvents::Execute(drag, data, &IEndDragHandler::OnEndDrag);
    data.dragging = false;
    data.pointerDrag = nullptr;
  }
}

void EventSystem::ProcessDrag(PointerEventData& data) {
  GameObject* drag = data.pointerDrag.get();
  if (!drag || !data.IsPointerMoving()) return;
  if (!data.dragging) {
    const float threshold = static_cast<float>(pixelDragThreshold_);
    // Squared lengths avoid a root. With the default of 10, a move of (6, 7) gives 85 and waits,
    // while (6, 8) gives 100 and starts the drag.
    if (data.useDragThreshold &&
        (data.pressPosition - data.position).sqrMagnitude() < threshold * threshold)
      return;
    ExecuteEvents::Execute(drag, data, &IBeginDragHandler::OnBeginDrag);
    // Set after the handlers, so OnBeginDrag still sees dragging as false.
    data.dragging = true;
  }
  // A drag of something else takes the press away: the pressed button gets no click.
  if (GameObject* press = data.pointerPress.get(); press && press != drag) {
    ExecuteEvents::Execute(press, data, &IPointerUpHandler::OnPointerUp);
    data.eligibleForClick = false;
    data.lastPress = press;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
  }
  // Read again because the begin and up handlers may have destroyed the object or cleared
  // pointerDrag.
  if (GameObject* still = data.pointerDrag.get())
    ExecuteEvents::Execute(still, data, &IDragHandler::OnDrag);
}

void EventSystem::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnterTarget) {
  GameObject* oldEnter = data.pointerEnter.get();
  if (!newEnterTarget || !oldEnter) {
    // The list is moved out first, so handlers that change data.hovered cannot disturb the loop.
    const std::vector<Ref<GameObject>> hovered = std::exchange(data.hovered, {});
    for (const Ref<GameObject>& h : hovered)
      ExecuteEvents::Execute(h.get(), data, &IPointerExitHandler::OnPointerExit);
    if (!newEnterTarget) {
      data.pointerEnter = nullptr;
      return;
    }
    // From here the new target is treated as entered from nowhere: it and all its ancestors get
    // enter.
    oldEnter = nullptr;
  }
  if (oldEnter == newEnterTarget) return;

  // Objects above both targets see no change. Moving from A to its sibling B under one panel sends
  // exit to A and enter to B, and nothing to the panel.
  GameObject* commonRoot = FindCommonRoot(oldEnter, newEnterTarget);
  for (GameObject* go = oldEnter; go && go != commonRoot; go = go->parent()) {
    ExecuteEvents::Execute(go, data, &IPointerExitHandler::OnPointerExit);
    std::erase_if(data.hovered, [go](const Ref<GameObject>& h) { return h.get() == go; });
  }
  data.pointerEnter = newEnterTarget;
  for (GameObject* go = newEnterTarget; go && go != commonRoot; go = go->parent()) {
    ExecuteEvents::Execute(go, data, &IPointerEnterHandler::OnPointerEnter);
    data.hovered.emplace_back(go);
  }
}

void EventSystem::DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& data) {
  GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
  // Compares the nearest select handler, not the object hit, so pressing a label inside the
  // selected button keeps the selection.
  if (selectHandler != selected_.get()) SetSelectedGameObject(nullptr, data);
}

void EventSystem::ClearPointers() {
  for (PointerEventData& data : mouse_) {
    data.pointerPress = nullptr;
    data.pointerDrag = nullptr;
    data.dragging = false;
    data.eligibleForClick = false;
  }
  // The hovered list is kept on the left button's data, so exits for the mouse are sent from there
  // alone.
  HandlePointerExitAndEnter(mouse_[0], nullptr);
  HandlePointerExitAndEnter(touch_, nullptr);
  touchDown_ = false;
  // Makes the next mouse frame start with a zero delta after the system is enabled again.
  mouseSeen_ = false;
  overGameObject_ = false;
}

}  // namespace engine
