#pragma once
// The base of the UI toolkit's components (graphics, controls, layout) and of game components
// that join the UI, such as custom layout elements (see LayoutInterfaces.h).
//
// A UIBehaviour lives on an object with a RectTransform: rectTransform() adds one on first use
// when the object has none, and Awake makes sure of it, so that layout sees the object from the
// frame it wakes. Subclasses that override Awake call UIBehaviour::Awake().
//
// The two notifications below come from the object's RectTransform and the UI pass; they are
// called on enabled and disabled UIBehaviours alike, only on active objects. Main thread only.

#include "engine/core/Component.h"

namespace engine {

class Canvas;
class RectTransform;

class UIBehaviour : public Component {
  BM_COMPONENT(UIBehaviour, Component)

 public:
  // The object's RectTransform, added on first use when missing. Valid while the object lives.
  RectTransform& rectTransform() const;

  // Enabled and on an active object.
  virtual bool IsActive() const { return isActiveAndEnabled(); }
  // Destroy was called on this component or its object (it is gone at the end of the frame).
  bool IsDestroyed() const { return destroyRequested(); }

  // The nearest enabled Canvas on this object or above it, or null.
  Canvas* canvas() const;

  void Awake() override;

  // The size or pivot of the object's rect changed: at once when a RectTransform setter
  // changes it, at the next UI pass when a parent's change moved it.
  virtual void OnRectTransformDimensionsChange() {}
  // The object was moved under another parent; noticed at the next UI pass or RectTransform
  // change after the move.
  virtual void OnTransformParentChanged() {}
};

}  // namespace engine
