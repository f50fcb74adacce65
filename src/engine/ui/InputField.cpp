#include "engine/ui/InputField.h"

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// As a desktop keyboard repeats.
constexpr float kRepeatDelay = 0.5f;
constexpr float kRepeatInterval = 0.05f;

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
    if (StartsCodePoint(c) || out.empty())
      out.emplace_back(1, c);
    else
      out.back() += c;
  }
  return out;
}

bool IsControl(const std::string& codePoint) {
  const auto c = static_cast<unsigned char>(codePoint[0]);
  return c < 0x20u || c == 0x7Fu;
}

void SetTextInput(bool active) {
  if (Runtime::instance()) Input::set_textInputActive(active);
}

}  // namespace

void InputField::Reflect(TypeBuilder<InputField>& t) {
  // Plain fields: OnEnable applies the limit and shows the text, whatever order a file uses.
  t.Field("textComponent", &InputField::textComponent_)
      .Field("placeholder", &InputField::placeholder_)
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

int InputField::length() const {
  return CodePoints(text_);
}

void InputField::set_caretPosition(int position) {
  caret_ = position < 0 ? 0 : (position > length() ? length() : position);
}

void InputField::set_characterLimit(int limit) {
  characterLimit_ = limit < 0 ? 0 : limit;
  SetText(text_, true);
}

void InputField::set_contentType(ContentType type) {
  contentType_ = type;
  UpdateLabel();
}

void InputField::SetText(const std::string& text, bool sendCallback) {
  std::string next = text;
  if (characterLimit_ > 0 && CodePoints(next) > characterLimit_)
    next.resize(ByteOf(next, characterLimit_));
  if (next == text_) return;
  text_ = std::move(next);
  set_caretPosition(caret_);
  UpdateLabel();
  if (sendCallback) onValueChanged_.Invoke(text_);
}

void InputField::UpdateLabel() {
  if (Text* label = textComponent_.get())
    label->set_text(contentType_ == ContentType::Password
                        ? std::string(static_cast<std::size_t>(length()), '*')
                        : text_);
  if (Graphic* placeholder = placeholder_.get()) placeholder->set_enabled(text_.empty());
}

bool InputField::Append(const std::string& typed) {
  if (readOnly_) return false;
  bool changed = false;
  for (const std::string& cp : Split(typed)) {
    if (IsControl(cp)) continue;
    if (characterLimit_ > 0 && length() >= characterLimit_) break;
    text_.insert(ByteOf(text_, caret_), cp);
    ++caret_;
    changed = true;
    UpdateLabel();
    onValueChanged_.Invoke(text_);
  }
  return changed;
}

bool InputField::Backspace() {
  if (readOnly_ || caret_ == 0) return false;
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
  repeatAt_ = now + kRepeatInterval;
  return true;
}

void InputField::OnUpdateSelected(BaseEventData& eventData) {
  if (!focused_) return;
  Append(Input::inputString());
  bool changed = false;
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
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) {
    onSubmit_.Invoke(text_);
    DeactivateInputField();
  }
  eventData.Use();
}

void InputField::ActivateInputField() {
  if (focused_ || !IsActive() || !IsInteractable()) return;
  focused_ = true;
  caret_ = length();
  repeatKey_ = KeyCode::None;
  SetTextInput(true);
  if (EventSystem* es = EventSystem::current();
      es && !es->alreadySelecting() && es->currentSelectedGameObject() != gameObject())
    es->SetSelectedGameObject(gameObject());
  UpdateLabel();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  repeatKey_ = KeyCode::None;
  SetTextInput(false);
  UpdateLabel();
  onEndEdit_.Invoke(text_);
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  SetText(text_, false);
  set_caretPosition(caret_);
  UpdateLabel();
}

void InputField::OnDisable() {
  // Deselect handlers skip a field that is already off, so the focus ends here.
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::OnSubmit(BaseEventData&) {
  if (!IsActive() || !IsInteractable()) return;
  ActivateInputField();
}

void InputField::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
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
