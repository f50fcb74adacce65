/*
 * Turns each frame's typed characters and editing keys into changes of a UTF-8 string, shown
 * through a separate label, placeholder and caret graphic. ActivateInputField switches the
 * window's text input on, OnUpdateSelected edits while focused_ is set, and DeactivateInputField
 * switches the input off and reports the final text. caret_ counts code points while std::string
 * works in bytes, so edits convert positions through ByteOf. Text set by code passes through
 * SetText; typing and deleting change text_ directly. The label gets what Shown returns, so a
 * change to text_ has to be followed by UpdateLabel.
 */
#include "engine/ui/InputField.h"

#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// As a desktop keyboard repeats.
constexpr float kRepeatDelay = 0.5f;
constexpr float kRepeatInterval = 0.05f;

// UTF-8 continuation bytes have the form 10xxxxxx. For "é" (C3 A9), C3 masks to C0 and starts a
// code point, A9 masks to 80 and does not.
bool StartsCodePoint(char c) {
  return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
}

int CodePoints(const std::string& s) {
  int n = 0;
  for (char c : s) n += StartsCodePoint(c) ? 1 : 0;
  return n;
}

// The byte where code point `index` starts (the size at or past the end).
std::size_t ByteOf(const std::string& s, int index) {
  // In "aéb" (61 C3 A9 62) index 2 gives byte 3 and index 3 gives the size, 4.
  int n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!StartsCodePoint(s[i])) continue;
    if (n == index) return i;
    ++n;
  }
  return s.size();
}

// The code points of `s`, each as its UTF-8 bytes.
std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  for (char c : s) {
    // Text that begins with a continuation byte has no element to extend yet, so that byte opens
    // one; back() on an empty vector would be undefined.
    if (StartsCodePoint(c) || out.empty())
      out.emplace_back(1, c);
    else
      out.back() += c;
  }
  return out;
}

// Needs a non-empty string, which Split guarantees. Dropping newline and backspace characters here
// leaves Enter and Backspace to the key checks in OnUpdateSelected.
bool IsControl(const std::string& codePoint) {
  const auto c = static_cast<unsigned char>(codePoint[0]);
  return c < 0x20u || c == 0x7Fu;
}

void SetTextInput(bool active, bool secret) {
  if (!Runtime::instance()) return;
  Input::set_textInputActive(active);
  // Tied to active, so ending the input also clears the secret mode.
  Input::set_secretTextInput(active && secret);
}

void HideCaret(Graphic& caret) {
  // A caret going with the world needs no hiding, and its object may be half torn down.
  if (caret.IsDestroyed()) return;
  caret.gameObject()->SetActive(false);
}

}  // namespace

// The caret's two numbers go through their setters so that loaded values are held at 0 or more
// too.
void InputField::Reflect(TypeBuilder<InputField>& t) {
  // Plain fields: OnEnable applies the limit and shows the text, whatever order a file uses.
  t.Field("textComponent", &InputField::textComponent_)
      .Field("placeholder", &InputField::placeholder_)
      .Field("caretGraphic", &InputField::caretGraphic_)
      .Property("caretBlinkRate", &InputField::caretBlinkRate, &InputField::set_caretBlinkRate)
      .Property("caretWidth", &InputField::caretWidth, &InputField::set_caretWidth)
      .Field("text", &InputField::text_)
      .Field("characterLimit", &InputField::characterLimit_)
      .Field("contentType", &InputField::contentType_)
      .Field("readOnly", &InputField::readOnly_)
      .Field("onValueChanged", &InputField::onValueChanged_)
      .Field("onEndEdit", &InputField::onEndEdit_)
      .Field("onSubmit", &InputField::onSubmit_)
      .Operation("ActivateInputField", &InputField::ActivateInputField)
      .Operation("DeactivateInputField", &InputField::DeactivateInputField);
}

InputField::InputField() = default;
InputField::~InputField() = default;

Text* InputField::textComponent() const {
  return textComponent_.get();
}
void InputField::set_textComponent(Text* text) {
  textComponent_ = text;
  UpdateLabel();
}
Graphic* InputField::placeholder() const {
  return placeholder_.get();
}
void InputField::set_placeholder(Graphic* placeholder) {
  placeholder_ = placeholder;
  UpdateLabel();
}

Graphic* InputField::caretGraphic() const {
  return caretGraphic_.get();
}
void InputField::set_caretGraphic(Graphic* caret) {
  // UpdateCaret only touches the current caret, so the old one would stay visible if it were not
  // hidden here.
  if (Graphic* old = caretGraphic_.get(); old && old != caret) HideCaret(*old);
  caretGraphic_ = caret;
  // caret_ is never negative, so -1 makes UpdateCaret restart the blink and the new caret shows at
  // once.
  blinkCaret_ = -1;
  UpdateCaret();
}

int InputField::length() const {
  return CodePoints(text_);
}

// Moves only the number; the graphic follows at the next UpdateCaret.
void InputField::set_caretPosition(int position) {
  caret_ = position < 0 ? 0 : (position > length() ? length() : position);
}

void InputField::set_characterLimit(int limit) {
  characterLimit_ = limit < 0 ? 0 : limit;
  SetText(text_, true);
}

void InputField::set_contentType(ContentType type) {
  contentType_ = type;
  // Otherwise the secret mode is set only on activation, and a field already focused would keep
  // the old one.
  if (focused_) SetTextInput(true, contentType_ == ContentType::Password);
  UpdateLabel();
}

// The copy matters: set_characterLimit and OnEnable pass text_ itself. The limit is applied before
// the comparison, so a longer text that is cut back to the current one raises no event.
void InputField::SetText(const std::string& text, bool sendCallback) {
  std::string next = text;
  if (characterLimit_ > 0 && CodePoints(next) > characterLimit_)
    next.resize(ByteOf(next, characterLimit_));
  if (next == text_) return;
  text_ = std::move(next);
  // The new text may be shorter than the caret's position.
  set_caretPosition(caret_);
  UpdateLabel();
  if (sendCallback) onValueChanged_.Invoke(text_);
}

// One star per code point keeps caret_ valid in both strings: "né" is 3 bytes but shows as 2
// stars, and caret 2 is the end of either.
std::string InputField::Shown() const {
  return contentType_ == ContentType::Password
             ? std::string(static_cast<std::size_t>(length()), '*')
             : text_;
}

void InputField::UpdateLabel() {
  if (Text* label = textComponent_.get()) label->set_text(Shown());
  if (Graphic* placeholder = placeholder_.get()) placeholder->set_enabled(text_.empty());
}

bool InputField::Append(const std::string& typed) {
  if (readOnly_) return false;
  bool changed = false;
  for (const std::string& cp : Split(typed)) {
    if (IsControl(cp)) continue;
    // text_, caret_ and the length are read afresh for each code point, because the onValueChanged
    // handler below may have replaced the text.
    if (characterLimit_ > 0 && length() >= characterLimit_) break;
    text_.insert(ByteOf(text_, caret_), cp);
    ++caret_;
    changed = true;
    UpdateLabel();
    // Runs once per code point, so "ab" typed in one frame notifies twice. OnUpdateSelected
    // therefore ignores the result of Append and notifies only for deletions.
    onValueChanged_.Invoke(text_);
  }
  return changed;
}

bool InputField::Backspace() {
  if (readOnly_ || caret_ == 0) return false;
  // Both byte positions are taken before caret_ moves. In "aé" with the caret at 2 they are 1 and
  // 3, so both bytes of "é" go.
  const std::size_t from = ByteOf(text_, caret_ - 1);
  text_.erase(from, ByteOf(text_, caret_) - from);
  --caret_;
  return true;
}

bool InputField::ForwardDelete() {
  if (readOnly_ || caret_ >= length()) return false;
  const std::size_t from = ByteOf(text_, caret_);
  text_.erase(from, ByteOf(text_, caret_ + 1) - from);
  return true;
}

// Only the key pressed last repeats, since one repeatKey_ serves them all. A key pressed at 2.0 s
// acts then, at about 2.5 s, and every 0.05 s or so after that.
bool InputField::KeyActs(KeyCode key) {
  const float now = Time::realtimeSinceStartup();
  if (Input::GetKeyDown(key)) {
    repeatKey_ = key;
    repeatAt_ = now + kRepeatDelay;
    return true;
  }
  if (repeatKey_ != key) return false;
  if (!Input::GetKey(key)) {
    repeatKey_ = KeyCode::None;
    return false;
  }
  if (now < repeatAt_) return false;
  // Counted from now, not from the missed time, so a slow frame yields one repeat and not a burst.
  repeatAt_ = now + kRepeatInterval;
  return true;
}

void InputField::OnUpdateSelected(BaseEventData& eventData) {
  if (!focused_) return;
  Append(Input::inputString());
  bool changed = false;
  // The call stands left of || so that it runs even when changed is already true.
  if (KeyActs(KeyCode::Backspace)) changed = Backspace() || changed;
  if (KeyActs(KeyCode::Delete)) changed = ForwardDelete() || changed;
  if (KeyActs(KeyCode::LeftArrow)) set_caretPosition(caret_ - 1);
  if (KeyActs(KeyCode::RightArrow)) set_caretPosition(caret_ + 1);
  if (Input::GetKeyDown(KeyCode::Home)) caret_ = 0;
  if (Input::GetKeyDown(KeyCode::End)) caret_ = length();
  if (changed) {
    UpdateLabel();
    onValueChanged_.Invoke(text_);
  }
  // Checked after the edits, so onSubmit gets the characters typed in this same frame.
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) {
    onSubmit_.Invoke(text_);
    DeactivateInputField();
  }
  UpdateCaret();
  eventData.Use();
}

float InputField::CaretX(const Text& label, int index) const {
  const std::string& shown = label.text();
  // Measures the label's own text, stars included. xMin carries the alignment: a line starting at
  // -40 with 25 units before the caret gives -15.
  return label.layout().bounds.xMin() +
         label.MeasureAdvance(std::string_view(shown).substr(0, ByteOf(shown, index)));
}

void InputField::PlaceCaret(Graphic& caret, const Text& label) const {
  const TextLayoutResult& laid = label.layout();
  const Asset<Font>& font = label.font();
  const float size = static_cast<float>(label.fontSizeUsedForBestFit());
  // The first line's middle lies half a line box below the top of the laid-out text: ascent 0.9
  // and descent -0.2 at size 20 make a box of 22, so 11 below yMax.
  const float lineBox = font ? (font->ascent() - font->descent()) * size : 0.0f;
  const float height = font ? font->lineHeight() * size : 0.0f;
  // A rect too low for a line lays out none; the caret then waits where the line would go.
  const float middle =
      laid.lineCount > 0 ? laid.bounds.yMax() - lineBox * 0.5f : laid.bounds.center().y;
  const float x = CaretX(label, caret_);

  // The caret may sit anywhere in the hierarchy: its box goes through the world into the
  // space its own parent places it in.
  const Transform* from = label.transform();
  const Transform* to = caret.transform()->parent();
  auto map = [&](float px, float py) {
    const Vector3 world = from->TransformPoint({px, py, 0.0f});
    const Vector3 local = to ? to->InverseTransformPoint(world) : world;
    return Vector2(local.x, local.y);
  };
  const Vector2 lo = map(x, middle - height * 0.5f);
  const Vector2 hi = map(x + caretWidth_, middle + height * 0.5f);

  RectTransform& rt = caret.rectTransform();
  // With both anchors on one point, sizeDelta is the size itself and anchoredPosition is measured
  // from the centre of the parent's rect.
  const Vector2 centred(0.5f, 0.5f);
  // Each setter places the caret's subtree again; most frames nothing changed.
  if (rt.anchorMin() != centred) rt.set_anchorMin(centred);
  if (rt.anchorMax() != centred) rt.set_anchorMax(centred);
  if (rt.pivot() != centred) rt.set_pivot(centred);
  // A mirrored parent can swap the corners, hence abs.
  const Vector2 sizeDelta(std::abs(hi.x - lo.x), std::abs(hi.y - lo.y));
  if (rt.sizeDelta() != sizeDelta) rt.set_sizeDelta(sizeDelta);
  const RectTransform* parent = rt.parentRect();
  const Vector2 reference = parent ? parent->rect().center() : Vector2::zero;
  // If the parent's rect centre is at x = 100 and the caret spans 30 to 32, its midpoint 31
  // becomes -69.
  const Vector2 position = (lo + hi) * 0.5f - reference;
  if (rt.anchoredPosition() != position) rt.set_anchoredPosition(position);
}

void InputField::UpdateCaret() {
  Graphic* caret = caretGraphic_.get();
  if (!caret) return;
  if (!focused_) {
    if (caret->gameObject()->activeSelf()) HideCaret(*caret);
    return;
  }
  if (caret->IsDestroyed()) return;
  const float now = Time::realtimeSinceStartup();
  const std::string shown = Shown();
  if (caret_ != blinkCaret_ || shown != blinkShown_) {
    blinkStart_ = now;
    blinkCaret_ = caret_;
    blinkShown_ = shown;
  }
  caret->gameObject()->SetActive(true);
  const float period = caretBlinkRate_ > 0.0f ? 1.0f / caretBlinkRate_ : 0.0f;
  // At the default rate of 0.85 a period lasts about 1.18 s, the first 0.59 s shown. Rate 0 gives
  // period 0, which is tested first so that fmod never divides by it.
  caret->set_enabled(period <= 0.0f || std::fmod(now - blinkStart_, period) < period * 0.5f);
  if (const Text* label = textComponent_.get()) PlaceCaret(*caret, *label);
}

void InputField::ActivateInputField() {
  if (focused_ || !IsActive() || !IsInteractable()) return;
  // Set before the selection below, so an OnSelect that comes from it returns at the guard above.
  focused_ = true;
  caret_ = length();
  repeatKey_ = KeyCode::None;
  SetTextInput(true, contentType_ == ContentType::Password);
  if (EventSystem* es = EventSystem::current();
      es && !es->alreadySelecting() && es->currentSelectedGameObject() != gameObject())
    es->SetSelectedGameObject(gameObject());
  UpdateLabel();
  blinkCaret_ = -1;
  UpdateCaret();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before onEndEdit runs, so a nested call, or the deselect that follows Enter, does not
  // report the end twice.
  focused_ = false;
  repeatKey_ = KeyCode::None;
  SetTextInput(false, false);
  UpdateLabel();
  UpdateCaret();
  onEndEdit_.Invoke(text_);
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  // Applies the limit to a loaded text without an event. SetText returns early when nothing is
  // cut, so the caret and label are brought up to date separately.
  SetText(text_, false);
  set_caretPosition(caret_);
  UpdateLabel();
  UpdateCaret();
}

void InputField::OnDisable() {
  // Deselect handlers skip a field that is already off, so the focus ends here.
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::LateUpdate() {
  UpdateCaret();
}

void InputField::OnPointerDown(PointerEventData& eventData) {
  // The press that gives the focus leaves the caret at the end, as the reference engine does.
  const bool hadFocus = focused_;
  Selectable::OnPointerDown(eventData);
  Text* label = textComponent_.get();
  if (!hadFocus || !focused_ || !label || eventData.button != PointerEventData::InputButton::Left)
    return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(
          label->rectTransform(), eventData.position, eventData.pressEventCamera(), local))
    return;
  int nearest = 0;
  float distance = std::numeric_limits<float>::infinity();
  for (int i = 0; i <= length(); ++i) {
    const float d = std::abs(CaretX(*label, i) - local.x);
    // Strict, so a tie goes to the left boundary. With boundaries at 0, 10 and 18, a press at 13
    // is 13, 3 and 5 away and picks 1.
    if (d < distance) {
      distance = d;
      nearest = i;
    }
  }
  set_caretPosition(nearest);
  UpdateCaret();
}

void InputField::OnSubmit(BaseEventData&) {
  if (!IsActive() || !IsInteractable()) return;
  ActivateInputField();
}

void InputField::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  // Brings the focus back to a field that stayed selected after Enter; does nothing if selecting
  // it has already given the focus.
  ActivateInputField();
}

void InputField::OnSelect(BaseEventData& eventData) {
  Selectable::OnSelect(eventData);
  ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
  DeactivateInputField();
  Selectable::OnDeselect(eventData);
}

}  // namespace engine
