/*
 * Turns pointer and selection events into one visible state and shows that state as a tint on a
 * graphic. The handlers record flags, currentSelectionState ranks them, DoStateTransition picks
 * the colour, and StartTint sets it at once or starts a fade that Update carries on frame by
 * frame. The selection itself belongs to the event system; hasSelection_ is the local copy, kept
 * in step by the select and deselect handlers and read anew in OnEnable.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Time.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

void ColorBlock::Reflect(RecordBuilder<ColorBlock>& r) {
  r.Name("ColorBlock")
      .Field("normalColor", &ColorBlock::normalColor)
      .Field("highlightedColor", &ColorBlock::highlightedColor)
      .Field("pressedColor", &ColorBlock::pressedColor)
      .Field("selectedColor", &ColorBlock::selectedColor)
      .Field("disabledColor", &ColorBlock::disabledColor)
      .Field("colorMultiplier", &ColorBlock::colorMultiplier)
      .Field("fadeDuration", &ColorBlock::fadeDuration);
}

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
  // The first three go through their setters, so a change made by reflection also updates the
  // state shown.
  t.Property("interactable", &Selectable::interactable, &Selectable::set_interactable)
      .Property("transition", &Selectable::transition, &Selectable::set_transition)
      .Property("colors", &Selectable::colors, &Selectable::set_colors)
      .Field("targetGraphic", &Selectable::targetGraphic_)
      .Operation("Select", &Selectable::Select);
}

Selectable::Selectable() = default;
Selectable::~Selectable() = default;

void Selectable::set_interactable(bool interactable) {
  if (interactable_ == interactable) return;
  interactable_ = interactable;
  if (!interactable_) {
    // Forgets the press, so switching the control back on while the button is held does not show
    // Pressed. The hover flag stays, and the control can return to Highlighted.
    isPointerDown_ = false;
    Deselect();
  }
  EvaluateAndTransitionToSelectionState();
}

void Selectable::set_transition(Transition transition) {
  if (transition_ == transition) return;
  // The tint of the old transition must not stay behind.
  StartTint(Color::white, true);
  transition_ = transition;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::set_colors(const ColorBlock& colors) {
  colors_ = colors;
  EvaluateAndTransitionToSelectionState();
}

Graphic* Selectable::targetGraphic() const {
  return targetGraphic_.get();
}

void Selectable::set_targetGraphic(Graphic* graphic) {
  // The old graphic would keep its last tint, since nothing here refers to it afterwards. Setting
  // the same graphic again skips the reset.
  if (Graphic* old = targetGraphic_.get(); old && old != graphic)
    old->canvasRenderer().SetColor(Color::white);
  targetGraphic_ = graphic;
  // Shown without a fade; while inactive nothing is tinted, and OnEnable does it later.
  if (isActiveAndEnabled()) DoStateTransition(currentSelectionState(), true);
}

Selectable::SelectionState Selectable::currentSelectionState() const {
  // The order is the priority. A control that is selected, hovered and held shows Pressed, and
  // falls back to Selected on release.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (isPointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (isPointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

bool Selectable::IsSelected() const {
  const EventSystem* es = EventSystem::current();
  return es && es->currentSelectedGameObject() == gameObject();
}

void Selectable::Select() {
  EventSystem* es = EventSystem::current();
  // Does nothing while the event system reports a selection change under way, so changes do not
  // nest.
  if (!es || es->alreadySelecting()) return;
  es->SetSelectedGameObject(gameObject());
}

void Selectable::Deselect() {
  // The deselect handlers skip an object already inactive; the state is reset here for them.
  if (EventSystem* es = EventSystem::current()) es->ClearSelectionOf(*gameObject());
  hasSelection_ = false;
}

void Selectable::Awake() {
  UIBehaviour::Awake();
  // Fills in only a missing graphic; one already assigned stays.
  if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  // Select and deselect events may have been missed while disabled, so the flag is read from the
  // event system before the state is worked out.
  hasSelection_ = IsSelected();
  DoStateTransition(currentSelectionState(), true);
}

void Selectable::OnDisable() {
  // The up and exit events may not arrive at a disabled control; flags left set would show a stale
  // state on enabling.
  isPointerInside_ = false;
  isPointerDown_ = false;
  Deselect();
  // Last, so it also drops a fade still running, which Update could not finish while the control
  // is disabled.
  StartTint(Color::white, true);
}

void Selectable::Update() {
  Graphic* g = fading_.get();
  if (!g) return;
  fadeElapsed_ += Time::unscaledDeltaTime();
  // With duration 0.1 and 0.05 elapsed, t is 0.5, and a fade from 1.0 to 0.784 shows about 0.892.
  // A duration of zero ends at once.
  const float t = fadeDuration_ > 0.0f ? fadeElapsed_ / fadeDuration_ : 1.0f;
  if (t < 1.0f) {
    g->canvasRenderer().SetColor(Color::Lerp(fadeFrom_, fadeTo_, t));
    return;
  }
  // Sets the exact target, because the last frame rarely lands on t = 1, then marks the fade as
  // over.
  g->canvasRenderer().SetColor(fadeTo_);
  fading_.reset();
}

void Selectable::EvaluateAndTransitionToSelectionState() {
  if (!isActiveAndEnabled()) return;
  DoStateTransition(currentSelectionState(), false);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  // With no transition the renderer's colour is left untouched.
  if (transition_ != Transition::ColorTint) return;
  Color tint;
  switch (state) {
    case SelectionState::Normal:
      tint = colors_.normalColor;
      break;
    case SelectionState::Highlighted:
      tint = colors_.highlightedColor;
      break;
    case SelectionState::Pressed:
      tint = colors_.pressedColor;
      break;
    case SelectionState::Selected:
      tint = colors_.selectedColor;
      break;
    case SelectionState::Disabled:
      tint = colors_.disabledColor;
      break;
  }
  StartTint(tint * colors_.colorMultiplier, instant);
}

void Selectable::StartTint(const Color& target, bool instant) {
  Graphic* g = targetGraphic_.get();
  // A new tint replaces a running fade, even when it is instant or there is no graphic; otherwise
  // Update would go on painting the old target.
  fading_.reset();
  if (!g) return;
  CanvasRenderer& cr = g->canvasRenderer();
  if (instant || colors_.fadeDuration <= 0.0f) {
    cr.SetColor(target);
    return;
  }
  fading_ = g;
  // Starts from the colour showing now, so a state change in mid-fade does not jump.
  fadeFrom_ = cr.GetColor();
  fadeTo_ = target;
  fadeElapsed_ = 0.0f;
  fadeDuration_ = colors_.fadeDuration;
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  if (IsInteractable() && IsActive()) {
    if (EventSystem* es = EventSystem::current(); es && !es->alreadySelecting())
      es->SetSelectedGameObject(gameObject(), eventData);
  }
  // Set even when the control is not interactable; Disabled ranks first, so the press does not
  // show then.
  isPointerDown_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  isPointerDown_ = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  isPointerInside_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData&) {
  // A press survives leaving the control: isPointerDown_ stays set and Pressed keeps showing until
  // the button is released.
  isPointerInside_ = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect(BaseEventData&) {
  hasSelection_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(BaseEventData&) {
  hasSelection_ = false;
  EvaluateAndTransitionToSelectionState();
}

}  // namespace engine
