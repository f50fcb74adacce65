#pragma once
// Types a text out character by character into the text mesh or the UI text beside it, with a
// randomised rhythm that grows faster over the component's life, and lifts its object at each
// line break so that a text growing downwards stays where it was placed.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Text.h"

namespace game {

class TextTypeEffect : public engine::Component {
  BM_COMPONENT(TextTypeEffect, engine::Component)

 public:
  bool TypeTextOnStart = true;
  // Seconds before the first character when the object's own text is typed.
  float DelayStartTyping = 0.0f;
  // Seconds per character: drawn from TypeDurationPerCharacter up to that plus
  // MaxRandomTypeDelay, less the accumulated speedIncrease, never below MaximumTypeSpeed.
  float TypeDurationPerCharacter = 0.05f;
  float MaxRandomTypeDelay = 0.1f;
  // Seconds of step time taken off per second of typing.
  float SpeedIncrease = 0.001f;
  // Clamped to at least 0 when the component starts.
  float MaximumTypeSpeed = 0.0f;
  float UpwardMovementForLineBreak = 0.3f;
  // Appears together with the character before it instead of taking a step of its own.
  std::string DelimiterStartTyping = "$";
  // Once per typed text, when the whole of it is shown.
  engine::Event<> OnFinish;

  // Taken from the object when the component starts, unless set.
  engine::Ref<engine::TextMesh> textMesh;
  engine::Ref<engine::Text> textUI;
  std::string textToType;
  // Grows for the component's life, so that later texts type faster.
  float speedIncrease = 0.0f;

  void Start() override;

  // Types the object's current text after DelayStartTyping; the shown text is emptied at once.
  void TypeText();
  // Types `text` after `startDelay` seconds (at once when it is 0 or less). A text still being
  // typed is given up for the new one.
  void TypeText(const std::string& text, float startDelay);

 private:
  engine::Routine Typing(float startDelay);
  void Show(const std::string& shown);

  engine::RoutineHandle typing_;
};

}  // namespace game
