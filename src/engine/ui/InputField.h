#pragma once
// A one-line text box the player types into, as the reference engine's InputField.
//
// Focus: a click on the field selects it and gives it the focus (isFocused); so do Enter while
// it is selected and ActivateInputField(). While focused it takes the text typed each frame
// (Input::inputString(), with the window's text input switched on) and the keys: Backspace and
// Delete remove the character before and after the caret, Left and Right move it, Home and End
// take it to the ends (held keys repeat after half a second), Enter or keypad Enter submits:
// onSubmit, then the focus ends. The focus also ends when the field is deselected (a press
// elsewhere), disabled, deactivated or made non-interactable; each end runs onEndEdit. The
// field stays selected after Enter until the player presses elsewhere.
//
// text is UTF-8; caretPosition and characterLimit count code points (characterLimit 0: no
// limit; typing beyond it is dropped, and a longer text set by code is cut). Control
// characters are never taken. onValueChanged runs with the new text after every change, typed
// or set through set_text (not SetTextWithoutNotify); onEndEdit and onSubmit get the text too.
//
// textComponent shows the text, one '*' per character with contentType Password; placeholder
// is shown only while the text is empty.
//
// caretGraphic, when set, is the caret: its object is active only while the field is focused,
// and the graphic blinks on the real-time clock (caretBlinkRate times a second, shown the first
// half of each blink, and at once after every edit or caret move) by being enabled and
// disabled, which leaves its colour and alpha to the game. The field owns the caret's rect:
// each frame it makes it caretWidth wide and a line of textComponent high, its left edge on the
// caret's place in the first line of the text as it shows, anchors and pivot at the centre.
// Any object may carry the caret but the field's own or an ancestor of it (a child of the field
// or of textComponent is usual); it should not be rotated or scaled against the text. While
// focused, a press in the field puts the caret on the character boundary nearest the pointer.
// Main thread only.

#include <string>

#include "engine/core/EnumInfo.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class Text;

class InputField : public Selectable,
                   public IUpdateSelectedHandler,
                   public ISubmitHandler,
                   public IPointerClickHandler {
  BM_COMPONENT(InputField, Selectable)

 public:
  // Values as in the reference engine, which has more types between these two.
  enum class ContentType { Standard = 0, Password = 7 };

  InputField();
  ~InputField() override;

  const std::string& text() const { return text_; }
  void set_text(const std::string& text) { SetText(text, true); }
  void SetTextWithoutNotify(const std::string& text) { SetText(text, false); }

  // Default 0 (no limit). Setting a limit cuts a longer text.
  int characterLimit() const { return characterLimit_; }
  void set_characterLimit(int limit);
  // Default Standard.
  ContentType contentType() const { return contentType_; }
  void set_contentType(ContentType type);
  // Focus and caret work, typing changes nothing. Default false.
  bool readOnly() const { return readOnly_; }
  void set_readOnly(bool readOnly) { readOnly_ = readOnly; }

  // Not owned.
  Text* textComponent() const;
  void set_textComponent(Text* text);
  Graphic* placeholder() const;
  void set_placeholder(Graphic* placeholder);

  // Not owned; null (the default) shows no caret.
  Graphic* caretGraphic() const;
  void set_caretGraphic(Graphic* caret);
  // Blinks per second; 0 keeps the caret shown. Default 0.85, at least 0.
  float caretBlinkRate() const { return caretBlinkRate_; }
  void set_caretBlinkRate(float rate) { caretBlinkRate_ = rate < 0.0f ? 0.0f : rate; }
  // Canvas units; default 2, at least 0.
  float caretWidth() const { return caretWidth_; }
  void set_caretWidth(float width) { caretWidth_ = width < 0.0f ? 0.0f : width; }

  bool isFocused() const { return focused_; }
  // Code points before the caret, 0..length; kept in range when the text changes.
  int caretPosition() const { return caret_; }
  void set_caretPosition(int position);

  Event<std::string>& onValueChanged() { return onValueChanged_; }
  Event<std::string>& onEndEdit() { return onEndEdit_; }
  Event<std::string>& onSubmit() { return onSubmit_; }

  // Gives the field the focus (and the selection) with the caret at the end; nothing when it
  // is not interactable, disabled or inactive.
  void ActivateInputField();
  // Ends the focus (onEndEdit); the selection stays.
  void DeactivateInputField();

  void OnEnable() override;
  void OnDisable() override;
  // Places and blinks the caret after game code had its Update, so it shows what that code did.
  void LateUpdate() override;

  void OnPointerDown(PointerEventData& eventData) override;

  void OnUpdateSelected(BaseEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;
  void OnPointerClick(PointerEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;

 private:
  void SetText(const std::string& text, bool sendCallback);
  int length() const;
  // Inserts what it may of the typed text at the caret; true when the text changed.
  bool Append(const std::string& typed);
  bool Backspace();
  bool ForwardDelete();
  // Whether the editing key acts this frame: when it goes down, then repeated while held.
  bool KeyActs(KeyCode key);
  void UpdateLabel();
  // The text as textComponent shows it: the text, or its stars.
  std::string Shown() const;
  // Hides the caret, or shows, blinks and places it while focused.
  void UpdateCaret();
  void PlaceCaret(Graphic& caret, const Text& label) const;
  // The x in label's local space of the boundary before code point `index` of the shown text.
  float CaretX(const Text& label, int index) const;

  std::string text_;
  int characterLimit_ = 0;
  ContentType contentType_ = ContentType::Standard;
  bool readOnly_ = false;
  Ref<Text> textComponent_;
  Ref<Graphic> placeholder_;
  Ref<Graphic> caretGraphic_;
  float caretBlinkRate_ = 0.85f;
  float caretWidth_ = 2.0f;
  Event<std::string> onValueChanged_;
  Event<std::string> onEndEdit_;
  Event<std::string> onSubmit_;

  bool focused_ = false;
  int caret_ = 0;
  // The held editing key and the real time it next repeats at.
  KeyCode repeatKey_ = KeyCode::None;
  float repeatAt_ = 0.0f;
  // The real time the blink began at, and what the caret showed then: an edit or a move
  // starts the blink again.
  float blinkStart_ = 0.0f;
  int blinkCaret_ = -1;
  std::string blinkShown_;
};

BM_ENUM(InputField::ContentType, Standard, Password)

}  // namespace engine
