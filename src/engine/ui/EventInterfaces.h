#pragma once
// The interfaces through which components receive the event system's pointer, selection and
// key events, as the reference engine has them, and ExecuteEvents, which delivers them.
//
// A component receives an event by deriving from its interface:
//
//   class ButtonGeneric : public engine::Component, public engine::IPointerEnterHandler {
//     BM_COMPONENT(ButtonGeneric, engine::Component)
//    public:
//     void OnPointerEnter(engine::PointerEventData& eventData) override;
//   };
//
// An event for an object goes to the first object, from the one hit up through its parents,
// that has an enabled component implementing the interface; every such component on that
// object receives it, in component order. Handlers run on the main thread inside the event
// system's processing, which comes after input sampling and before Start and Update of the
// frame. An exception a handler throws is logged; the other handlers still run.

#include <exception>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

// The pointer came over the object or one of its children.
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
// The pointer left the object and all its children (or its touch ended).
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
// A button went down over the object.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
// The button that went down over the object went up, wherever the pointer is now; also when a
// drag of another object takes the press away.
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
// Pressed and released over the same object, with no drag of another object in between.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
// A press found this object as the one to drag; the last chance to set useDragThreshold.
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
// The pressed pointer moved beyond EventSystem::pixelDragThreshold.
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
// Every frame the dragging pointer moves.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
// The dragging pointer was released.
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
// The mouse wheel turned over the object; eventData.scrollDelta says how far.
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& eventData) = 0;
};
// The object became the event system's selected object.
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect(BaseEventData& eventData) = 0;
};
// The object stopped being the selected object.
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect(BaseEventData& eventData) = 0;
};
// Every frame while the object is selected, before Submit: the keyboard's turn.
class IUpdateSelectedHandler {
 public:
  virtual ~IUpdateSelectedHandler() = default;
  virtual void OnUpdateSelected(BaseEventData& eventData) = 0;
};
// Enter (or keypad Enter) went down while the object is selected.
class ISubmitHandler {
 public:
  virtual ~ISubmitHandler() = default;
  virtual void OnSubmit(BaseEventData& eventData) = 0;
};

namespace detail {
void ReportHandlerException(const Component& handler, const char* what);
}

class ExecuteEvents {
 public:
  // Calls `function` with `data` on every enabled component of `target` (an active object)
  // that implements Handler. True when there was one. A null target has none.
  template <class Handler, class Data, class Arg>
  requires std::is_base_of_v<Arg, Data>
  static bool Execute(GameObject* target, Data& data, void (Handler::*function)(Arg&)) {
    std::vector<Ref<Component>> handlers;
    CollectHandlers<Handler>(target, handlers);
    for (const Ref<Component>& ref : handlers) {
      Component* c = ref.get();
      if (!c) continue;
      try {
        (dynamic_cast<Handler*>(c)->*function)(data);
      } catch (const std::exception& e) {
        detail::ReportHandlerException(*c, e.what());
      } catch (...) {
        detail::ReportHandlerException(*c, "unknown exception");
      }
    }
    return !handlers.empty();
  }

  // Execute on GetEventHandler<Handler>(root); returns the object that handled it, or null.
  template <class Handler, class Data, class Arg>
  requires std::is_base_of_v<Arg, Data>
  static GameObject* ExecuteHierarchy(GameObject* root, Data& data,
                                      void (Handler::*function)(Arg&)) {
    GameObject* target = GetEventHandler<Handler>(root);
    if (target) Execute(target, data, function);
    return target;
  }

  // The object itself or its nearest ancestor that has an enabled Handler, or null.
  template <class Handler>
  static GameObject* GetEventHandler(GameObject* root) {
    for (GameObject* go = root; go; go = go->parent())
      if (CanHandle<Handler>(go)) return go;
    return nullptr;
  }

  template <class Handler>
  static bool CanHandle(const GameObject* go) {
    if (!go || !go->activeInHierarchy()) return false;
    for (const auto& c : go->components())
      if (c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return true;
    return false;
  }

 private:
  template <class Handler>
  static void CollectHandlers(const GameObject* go, std::vector<Ref<Component>>& out) {
    if (!go || !go->activeInHierarchy()) return;
    for (const auto& c : go->components())
      if (c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) out.emplace_back(c.get());
  }
};

}  // namespace engine
