/*
 * Checks an effect that types a text into a TextMesh or a Text character by character. MakeTyper
 * pins each step to one frame of 0.25 s by taking out the random delay and the speed-up, so Frames
 * can record the shown text frame by frame. The first frame runs Start; then come a step with no
 * characters and one step per character, so n characters stand complete after n + 2 frames. A new
 * TypeText call stops the typing under way.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TextOverlayTest.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Text.h"
#include "game/ui/TextTypeEffect.h"

namespace game {
namespace {

class TextTypeEffectTest : public test::TextOverlayTest {
 protected:
  // A text mesh with the effect beside it, typing every step in exactly one frame of 0.25 s.
  TextTypeEffect* MakeTyper(const std::string& text) {
    engine::GameObject* go = engine::GameObject::Create("Typed");
    // Replaced by each MakeTyper call, so Frames reads the text of the latest typer.
    mesh = go->AddComponent<engine::TextMesh>();
    mesh->set_text(text);
    auto* typer = go->AddComponent<TextTypeEffect>();
    typer->TypeDurationPerCharacter = kFrame;
    typer->MaxRandomTypeDelay = 0.0f;
    typer->SpeedIncrease = 0.0f;
    typer->OnFinish.Add([this] { ++finished; });
    return typer;
  }

  // The shown text after each of `frames` frames of 0.25 s; the first runs Start.
  std::vector<std::string> Frames(int frames) {
    std::vector<std::string> shown;
    for (int i = 0; i < frames; ++i) {
      Step(1, kFrame);
      shown.push_back(mesh->text());
    }
    return shown;
  }

  static constexpr float kFrame = 0.25f;
  engine::Ref<engine::TextMesh> mesh;
  int finished = 0;
};

using Shown = std::vector<std::string>;

TEST_F(TextTypeEffectTest, EachStepShowsOneMoreCharacterAndTheDelimiterRidesAlong) {
  struct Case {
    std::string text;
    Shown frames;  // after Start, then after each wait
  };
  const std::string umlaut = "\xC3\xA4";  // two bytes, one character
  // A $ takes no step of its own: a$b needs as many frames as ab, and the $ comes along with the
  // character before it, or with the empty start in $ab. The umlaut is one step too, since its two
  // bytes must not be split. Empty text still finishes once.
  const std::vector<Case> cases = {
      {"ab", {"", "", "a", "ab", "ab"}},
      {"a$b", {"", "", "a$", "a$b", "a$b"}},
      {"$ab", {"", "$", "$a", "$ab", "$ab"}},
      {"ab$", {"", "", "a", "ab$", "ab$"}},
      {"", {"", "", ""}},
      {umlaut + "b", {"", "", umlaut, umlaut + "b", umlaut + "b"}},
  };
  for (const Case& c : cases) {
    finished = 0;
    engine::GameObject* go = MakeTyper(c.text)->gameObject();
    EXPECT_EQ(Frames(static_cast<int>(c.frames.size())), c.frames) << c.text;
    EXPECT_EQ(finished, 1) << c.text << ": once, when the whole text shows";
    Step(4, kFrame);
    EXPECT_EQ(finished, 1) << c.text << ": the routine has ended";
    engine::DestroyImmediate(go);
  }
}

TEST_F(TextTypeEffectTest, TheObjectRisesOnceForEachLineBreakAsTheShownPartReachesIt) {
  struct Case {
    std::string text;
    float rise;
  };
  // The rise is 0.3 per line break, so two breaks give 0.6 even with no other characters.
  for (const Case& c :
       {Case{"ab", 0.0f}, Case{"a\nb", 0.3f}, Case{"a\nb\nc", 0.6f}, Case{"\n\n", 0.6f}}) {
    TextTypeEffect* typer = MakeTyper(c.text);
    // Twelve frames are more than the 5 + 2 that the longest text needs.
    Step(12, kFrame);
    EXPECT_EQ(mesh->text(), c.text);
    EXPECT_NEAR(typer->transform()->position().y, c.rise, 1e-5f) << c.text;
    engine::DestroyImmediate(typer->gameObject());
  }
}

TEST_F(TextTypeEffectTest, TypingAnyTextWaitsItsDelayAndStartsOver) {
  TextTypeEffect* typer = MakeTyper("own");
  typer->TypeTextOnStart = false;
  Step(1, kFrame);
  EXPECT_EQ(mesh->text(), "own") << "nothing typed without TypeTextOnStart";

  typer->TypeText("first", 0.0f);
  Step(3, kFrame);
  EXPECT_EQ(mesh->text(), "fi");
  typer->TypeText("xy", 1.0f);
  EXPECT_EQ(typer->textToType, "xy");
  // One second, exactly the delay. The old typing would have completed its text in this time, so
  // the unchanged "fi" shows that it was stopped.
  Step(4, kFrame);
  EXPECT_EQ(mesh->text(), "fi") << "the delay holds the old text; the old typing has stopped";
  EXPECT_EQ(Frames(3), (Shown{"", "x", "xy"}));
  // The stopped text reports no finish; the single one comes from "xy".
  EXPECT_EQ(finished, 1);
}

TEST_F(TextTypeEffectTest, TheOwnTextIsEmptiedAtOnceAndTypedAfterTheStartDelay) {
  engine::GameObject* go = engine::GameObject::Create("Typed");
  auto* text = go->AddComponent<engine::Text>();
  text->set_text("hi");
  auto* typer = go->AddComponent<TextTypeEffect>();
  typer->DelayStartTyping = 1.0f;
  typer->TypeDurationPerCharacter = kFrame;
  typer->MaxRandomTypeDelay = 0.0f;
  Step(1, kFrame);
  EXPECT_EQ(text->text(), "");
  // The text is kept here when the component is emptied, since it is needed after the delay.
  EXPECT_EQ(typer->textToType, "hi");
  Step(4, kFrame);
  EXPECT_EQ(text->text(), "");
  Step(3, kFrame);
  EXPECT_EQ(text->text(), "hi");
}

TEST_F(TextTypeEffectTest, StepsShrinkOverTheComponentsLifeButNotBelowTheFloor) {
  TextTypeEffect* typer = MakeTyper("ab");
  typer->SpeedIncrease = 0.1f;
  Step(4, kFrame);
  // Three steps, each taking 0.1 s per second of the frame it began in.
  EXPECT_NEAR(typer->speedIncrease, 3 * 0.1f * kFrame, 1e-5f);
  typer->TypeText("cd", 0.0f);
  Step(3, kFrame);
  EXPECT_NEAR(typer->speedIncrease, 6 * 0.1f * kFrame, 1e-5f) << "it keeps growing";

  // A reduction larger than the step leaves the floor: still one step per frame of 0.25 s.
  typer->MaximumTypeSpeed = kFrame;
  // Would take 25 s off per step, far more than the 0.25 s the step lasts.
  typer->SpeedIncrease = 100.0f;
  typer->TypeText("ef", 0.0f);
  EXPECT_EQ(Frames(3), (Shown{"", "e", "ef"}));
}

TEST_F(TextTypeEffectTest, ANegativeFloorCountsAsZero) {
  TextTypeEffect* typer = MakeTyper("abc");
  typer->MaximumTypeSpeed = -1.0f;
  typer->TypeDurationPerCharacter = 0.0f;
  typer->SpeedIncrease = 1.0f;
  // Start runs in this frame and raises the floor from -1 to 0.
  Step(1, kFrame);
  EXPECT_EQ(typer->MaximumTypeSpeed, 0.0f);
  EXPECT_EQ(Frames(4), (Shown{"", "a", "ab", "abc"})) << "zero-second steps, one per frame";
}

TEST_F(TextTypeEffectTest, WithoutAnyTextItLogsAndDoesNothing) {
  engine::GameObject* go = engine::GameObject::Create("Plain");
  auto* typer = go->AddComponent<TextTypeEffect>();
  Step(3, kFrame);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "TextTypeEffect did not find any text component attached"));
  EXPECT_TRUE(typer->textToType.empty());
}

}  // namespace
}  // namespace game
