#pragma once
// The base of the controls the player works with (Button, InputField, Slider), as the reference
// engine's Selectable: whether it may be used, which state it shows, and becoming the event
// system's selected object when pressed.
//
// States: Disabled while not interactable, else Pressed while the left button that went down
// on it is held, else Selected while it is the selected object, else Highlighted while the
// pointer is over it, else Normal. With the ColorTint transition the state's colour (times
// colorMultiplier) tints the target graphic through its CanvasRenderer's colour, fading over
// fadeDuration real seconds; the graphic's own color, which game code may animate, stays as
// set. targetGraphic defaults to the Graphic on the same object.
//
// A selectable that is disabled, deactivated or made non-interactable while selected gives up
// the selection at once, so a hidden control never holds it. Navigation between selectables
// with keys or pads is not supported. Main thread only.

#include "engine/core/Color.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Graphic;

// The colours of the ColorTint transition; defaults as in the reference engine.
struct ColorBlock {
  Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;

  static void Reflect(RecordBuilder<ColorBlock>& r);
  friend bool operator==(const ColorBlock&, const ColorBlock&) = default;
};

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  BM_COMPONENT(Selectable, UIBehaviour)

 public:
  // Values as in the reference engine (which also has SpriteSwap = 2 and Animation = 3).
  enum class Transition { None = 0, ColorTint = 1 };
  enum class SelectionState {
    Normal = 0,
    Highlighted = 1,
    Pressed = 2,
    Selected = 3,
    Disabled = 4
  };

  Selectable();
  ~Selectable() override;

  // Default true. Switching it off deselects the control when it is selected.
  bool interactable() const { return interactable_; }
  void set_interactable(bool interactable);
  // Whether the player may use it now: interactable(). Controls also ignore the pointer while
  // disabled or inactive (UIBehaviour::IsActive).
  bool IsInteractable() const { return interactable_; }

  // Default ColorTint.
  Transition transition() const { return transition_; }
  void set_transition(Transition transition);
  const ColorBlock& colors() const { return colors_; }
  void set_colors(const ColorBlock& colors);
  // The graphic the transition tints; not owned.
  Graphic* targetGraphic() const;
  void set_targetGraphic(Graphic* graphic);

  SelectionState currentSelectionState() const;
  // The pointer is over it / the left button went down on it and is held.
  bool IsHighlighted() const { return isPointerInside_; }
  bool IsPressed() const { return isPointerDown_; }

  // Makes it the current event system's selected object (nothing without an event system).
  void Select();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // The fade of the colour tint.
  void Update() override;

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;

 protected:
  // Shows the state: the tint, at once or fading. Subclasses that show more call the base.
  virtual void DoStateTransition(SelectionState state, bool instant);
  void EvaluateAndTransitionToSelectionState();
  // True when the event system's selection is this object.
  bool IsSelected() const;

 private:
  void Deselect();
  void StartTint(const Color& target, bool instant);

  bool interactable_ = true;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  Ref<Graphic> targetGraphic_;

  bool isPointerInside_ = false;
  bool isPointerDown_ = false;
  bool hasSelection_ = false;

  // The running fade of the tint.
  Ref<Graphic> fading_;
  Color fadeFrom_;
  Color fadeTo_;
  float fadeElapsed_ = 0.0f;
  float fadeDuration_ = 0.0f;
};

BM_ENUM(Selectable::Transition, None, ColorTint)

}  // namespace engine
