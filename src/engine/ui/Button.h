#pragma once
// A control that runs its listeners when clicked, as the reference engine's Button.
//
// onClick runs when the left button is pressed and released over the button, when Enter is
// pressed while it is selected, and when code calls onClick().Invoke() (which runs the
// listeners whatever the button's state, as a food hit on an in-world button does). The
// persistent calls that scene files bind to operations by name run first, in file order, then
// the listeners added in code, in the order added. A button that is not interactable, disabled
// or inactive ignores the pointer and Enter. Main thread only.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  BM_COMPONENT(Button, Selectable)

 public:
  Event<>& onClick() { return onClick_; }
  const Event<>& onClick() const { return onClick_; }

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;

 private:
  void Press();

  Event<> onClick_;
};

}  // namespace engine
