/*
 * Reveals a text step by step from a coroutine, showing a longer prefix after each wait until the
 * whole text stands, then invokes OnFinish. Start finds the text components and may begin at once;
 * TypeText stores the text, replaces any typing in progress and starts the routine. Positions are
 * counted in characters and turned into byte offsets only when the string is cut.
 */
#include "game/ui/TextTypeEffect.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

namespace {

// Byte offsets of the characters of a UTF-8 text, and its byte length last: a step must never
// show half of a character.
std::vector<std::size_t> CharacterStarts(const std::string& text) {
  // Bytes of the form 10xxxxxx continue a character and are skipped. A one-byte letter followed by
  // a two-byte one gives 0, 1, 3. The list is never empty, so its size minus one is the number of
  // characters, 0 for an empty text.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0u) != 0x80u) starts.push_back(i);
  starts.push_back(text.size());
  return starts;
}

}  // namespace

void TextTypeEffect::Reflect(engine::TypeBuilder<TextTypeEffect>& t) {
  t.Field("TypeTextOnStart", &TextTypeEffect::TypeTextOnStart)
      .Field("DelayStartTyping", &TextTypeEffect::DelayStartTyping)
      .Field("TypeDurationPerCharacter", &TextTypeEffect::TypeDurationPerCharacter)
      .Field("MaxRandomTypeDelay", &TextTypeEffect::MaxRandomTypeDelay)
      .Field("SpeedIncrease", &TextTypeEffect::SpeedIncrease)
      .Field("MaximumTypeSpeed", &TextTypeEffect::MaximumTypeSpeed)
      .Field("UpwardMovementForLineBreak", &TextTypeEffect::UpwardMovementForLineBreak)
      .Field("DelimiterStartTyping", &TextTypeEffect::DelimiterStartTyping)
      .Field("OnFinish", &TextTypeEffect::OnFinish)
      .Field("textMesh", &TextTypeEffect::textMesh)
      .Field("textUI", &TextTypeEffect::textUI)
      .Field("textToType", &TextTypeEffect::textToType)
      .Field("speedIncrease", &TextTypeEffect::speedIncrease)
      .Operation("TypeText", static_cast<void (TextTypeEffect::*)()>(&TextTypeEffect::TypeText));
}

void TextTypeEffect::Start() {
  // References already set are kept; the object's own components only fill the gaps.
  if (!textMesh) textMesh = GetComponent<engine::TextMesh>();
  if (!textUI) textUI = GetComponent<engine::Text>();
  MaximumTypeSpeed = std::max(0.0f, MaximumTypeSpeed);
  if (!textMesh && !textUI) {
    engine::Log::Error("TextTypeEffect did not find any text component attached", gameObject());
    return;
  }
  if (TypeTextOnStart) TypeText();
}

void TextTypeEffect::TypeText() {
  if (textMesh) {
    // Must precede the blanking below: the call copies the text into textToType, and in the other
    // order there would be nothing left to type.
    TypeText(textMesh->text(), DelayStartTyping);
    textMesh->set_text("");
  } else if (textUI) {
    TypeText(textUI->text(), DelayStartTyping);
    textUI->set_text("");
  } else {
    engine::Log::Error("TextTypeEffect did not find any text component attached", gameObject());
  }
}

void TextTypeEffect::TypeText(const std::string& text, float startDelay) {
  // Two typings into one text would show a jumble of both.
  StopRoutine(typing_);
  textToType = text;
  typing_ = StartRoutine(Typing(startDelay));
}

void TextTypeEffect::Show(const std::string& shown) {
  if (textUI) textUI->set_text(shown);
  if (textMesh) textMesh->set_text(shown);
}

engine::Routine TextTypeEffect::Typing(float startDelay) {
  if (startDelay > 0.0f) co_await engine::WaitSeconds(startDelay);
  // Copied after the delay, so a textToType changed during the delay is the one typed. Later
  // changes do not reach this run, which keeps the offsets in `starts` valid.
  const std::string text = textToType;
  const std::vector<std::size_t> starts = CharacterStarts(text);
  const std::size_t length = starts.size() - 1;
  const std::size_t delimiterLength = CharacterStarts(DelimiterStartTyping).size() - 1;

  // Makes one pass more than there are characters, because pass i shows the first i of them. "Hi"
  // appears as an empty text, then "H", then "Hi".
  for (std::size_t i = 0; i < length + 1; ++i) {
    float step = engine::Random::Range(TypeDurationPerCharacter,
                                       TypeDurationPerCharacter + MaxRandomTypeDelay);
    speedIncrease += SpeedIncrease * engine::Time::deltaTime();
    // MaximumTypeSpeed is the shortest wait allowed, not a rate. A drawn step of 0.1 with
    // speedIncrease at 0.04 waits 0.06; once the increase outgrows the step, the floor applies.
    step = std::max(MaximumTypeSpeed, step - speedIncrease);

    // Puts a delimiter on screen in one step wherever it occurs: for "> Hi" with "> ", i jumps
    // from 0 to 2 and the first text shown is "> ". A match fits inside the remaining text, so i
    // cannot pass `length`.
    if (!DelimiterStartTyping.empty() && i < length &&
        text.compare(starts[i], DelimiterStartTyping.size(), DelimiterStartTyping) == 0)
      i += delimiterLength;

    co_await engine::WaitSeconds(step);
    Show(text.substr(0, starts[i]));

    // Reached once per completed run, and for an empty text too, after a single wait.
    if (i >= length) {
      OnFinish.Invoke();
    } else if (text[starts[i]] == '\n') {
      // The character at starts[i] is the next one, not yet shown, so the object moves one step
      // before the line break itself is displayed. Line breaks inside a skipped delimiter cause no
      // move.
      transform()->set_position(transform()->position() +
                                engine::Vector3{0.0f, UpwardMovementForLineBreak, 0.0f});
    }
  }
}

}  // namespace game
