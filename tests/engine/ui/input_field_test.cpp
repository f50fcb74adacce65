// Typing into an input field: focus, the caret and the editing keys, password and limit,
// submitting, what the listeners hear, and the caret the player sees.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PointerTest.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RichText.h"
#include "engine/render/TextLayout.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Builds a 200 by 30 image that carries the InputField, with two child Texts as its label and
// placeholder. The tests drive it through simulated clicks, keys and typed text, then compare
// three things that must agree: the field's own text and caret, the label's text, and the focus.
class InputFieldTest : public test::PointerTest {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    Image* box = MakeImage("Name", {200, 30});
    RectTransform* rt = box->GetComponent<RectTransform>();
    label = MakeUI("Text", rt, {190, 30})->gameObject()->AddComponent<Text>();
    placeholder = MakeUI("Placeholder", rt, {190, 30})->gameObject()->AddComponent<Text>();
    placeholder->set_text("Enter a name");
    // The field sits on the same object as the image, so a click on the image is a click on the
    // field. It goes in after both Texts exist and is then told which is which.
    field = box->gameObject()->AddComponent<InputField>();
    field->set_textComponent(label);
    field->set_placeholder(placeholder);
  }

  void Focus() { ClickAt(Screen()); }
  // Leaves the key down on return, so a caller can step further and the hold goes on. The caller
  // releases the key itself.
  void Hold(KeyCode key, double seconds) {
    input_.PressKey(key);
    StepSeconds(seconds);
  }

  InputField* field = nullptr;
  Text* label = nullptr;
  Text* placeholder = nullptr;
  // Outlives the world: a field still focused at the end hears its edit end as the world goes.
  std::vector<std::string> heard;
};

TEST_F(InputFieldTest, AClickFocusesAndTypedTextGoesInAtTheCaret) {
  EXPECT_FALSE(field->isFocused());
  // Typed before any click. If an unfocused field took text, this would show up in the text and
  // switch the placeholder off.
  Type("ignored");
  EXPECT_EQ(field->text(), "") << "no focus, no typing";
  EXPECT_TRUE(placeholder->enabled());

  Focus();
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(selected(), field->gameObject()) << "focus is the selection";
  EXPECT_TRUE(input_.textInputActive()) << "the window sends text while a field has the focus";
  Type("Hi ");
  Type("there");
  EXPECT_EQ(field->text(), "Hi there");
  EXPECT_EQ(label->text(), "Hi there");
  // The caret counts characters from the start of the text: 3 for "Hi " and 5 for "there" give 8.
  EXPECT_EQ(field->caretPosition(), 8);
  EXPECT_FALSE(placeholder->enabled()) << "the placeholder shows only while the text is empty";
}

TEST_F(InputFieldTest, TheEditingKeysMoveTheCaretAndRemoveCharacters) {
  field->set_text("hello");
  Focus();
  ASSERT_EQ(field->caretPosition(), 5) << "the focus puts the caret at the end";
  // Each step taps the key, or types the text when there is one.
  struct Case {
    const char* what;
    KeyCode key;
    std::string typed;
    std::string text;
    int caret;
  };
  // The steps run in order on one field, and each starts from the text and caret the one before it
  // left, so a row can't be moved or dropped alone. Left takes the caret of "hello" from 5 to 4,
  // and Backspace then removes the character before it, index 3, which gives "helo" with the caret
  // at 3. The two-byte character moves the caret by one, from 4 to 5, since the caret counts code
  // points.
  const Case cases[] = {
      {"Left", KeyCode::LeftArrow, "", "hello", 4},
      {"Backspace", KeyCode::Backspace, "", "helo", 3},
      {"Home", KeyCode::Home, "", "helo", 0},
      {"Delete", KeyCode::Delete, "", "elo", 0},
      {"Backspace at the start", KeyCode::Backspace, "", "elo", 0},
      {"Left at the start", KeyCode::LeftArrow, "", "elo", 0},
      {"Right", KeyCode::RightArrow, "", "elo", 1},
      {"typing mid-text", KeyCode::None, "X", "eXlo", 2},
      {"End", KeyCode::End, "", "eXlo", 4},
      {"Delete at the end", KeyCode::Delete, "", "eXlo", 4},
      {"Right at the end", KeyCode::RightArrow, "", "eXlo", 4},
      {"two-byte character", KeyCode::None, "\xC3\xA4", "eXlo\xC3\xA4", 5},
      {"Left over it", KeyCode::LeftArrow, "", "eXlo\xC3\xA4", 4},
      {"Delete removes all of it", KeyCode::Delete, "", "eXlo", 4},
  };
  for (const Case& c : cases) {
    // An empty `typed` selects the key, so rows that type text carry KeyCode::None, and that value
    // is not tapped.
    if (c.typed.empty())
      Tap(c.key);
    else
      Type(c.typed);
    EXPECT_EQ(field->text(), c.text) << c.what;
    EXPECT_EQ(field->caretPosition(), c.caret) << c.what;
  }
}

TEST_F(InputFieldTest, APasswordShowsAStarPerCharacter) {
  field->set_contentType(InputField::ContentType::Password);
  Focus();
  // The literal is split because a hex escape takes every hex digit that follows it: unsplit, the
  // "c" of "cret" would become part of the \xA9 escape. The text is 7 bytes but 6 characters,
  // hence six stars below.
  Type(
      "s\xC3\xA9"
      "cret");
  EXPECT_EQ(field->text(),
            "s\xC3\xA9"
            "cret");
  EXPECT_EQ(label->text(), "******");
  // The stars live in the label alone. The field keeps the real text, so changing the content type
  // back puts it in the label at once, with no step between.
  field->set_contentType(InputField::ContentType::Standard);
  EXPECT_EQ(label->text(),
            "s\xC3\xA9"
            "cret");
}

TEST_F(InputFieldTest, ARecordingOfTheRunHoldsNoPasswordTypedIntoAField) {
  // The process id in the name keeps test processes that run at the same time from writing to each
  // other's file.
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("bm_secret_" + std::to_string(::getpid()) + ".jsonl");
  std::string error;
  std::unique_ptr<InputRecorder> recorder = InputRecorder::Open(file, {}, nullptr, &error);
  ASSERT_TRUE(recorder) << error;
  InputSystem& system = runtime().GetSystem<InputSystem>();
  // The system is handed a raw pointer while the test keeps ownership, so it must be detached
  // before the recorder is destroyed.
  system.SetRecorder(recorder.get());

  field->set_contentType(InputField::ContentType::Password);
  Focus();
  EXPECT_TRUE(Input::secretTextInput());
  // One character key and one editing key go down while the password field has the focus. The
  // recording must leave out the first, which would give away what was typed, and keep the second.
  input_.PressKey(KeyCode::Q);
  input_.PressKey(KeyCode::Return);
  Type("qwerty9");
  input_.ReleaseKey(KeyCode::Q);
  input_.ReleaseKey(KeyCode::Return);
  EXPECT_EQ(field->text(), "qwerty9") << "the game gets what was typed";
  field->DeactivateInputField();
  EXPECT_FALSE(Input::secretTextInput());
  // The counterpart to the password part: with the secret input over, a key and a text must reach
  // the file as they are. Without it, a recorder that wrote nothing would pass the "not found"
  // checks.
  input_.PressKey(KeyCode::Z);
  Type("plain");
  // Detach first, then destroy, so the system doesn't keep a pointer to a dead recorder. The
  // recorder also has to be gone before the file is read back, so that the read sees the finished
  // recording.
  system.SetRecorder(nullptr);
  recorder.reset();

  std::ifstream in(file);
  const std::string recorded((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  EXPECT_EQ(recorded.find("qwerty9"), std::string::npos) << recorded;
  // Seven stars stand for the seven characters of "qwerty9": the recording keeps the length of the
  // text but not its content.
  EXPECT_NE(recorded.find(R"("text":"*******")"), std::string::npos) << recorded;
  // The quotes are part of the search, so it matches a key written as "Q" and not a letter Q
  // inside some longer word.
  EXPECT_EQ(recorded.find(R"("Q")"), std::string::npos) << "no character keys either";
  EXPECT_NE(recorded.find("Return"), std::string::npos) << "the editing keys stay";
  EXPECT_NE(recorded.find("plain"), std::string::npos) << "other text is recorded as typed";
  EXPECT_NE(recorded.find(R"("Z")"), std::string::npos);
}

TEST_F(InputFieldTest, TheCharacterLimitDropsWhatGoesBeyondIt) {
  field->set_characterLimit(5);
  Focus();
  Type("abcdefg");
  EXPECT_EQ(field->text(), "abcde");
  EXPECT_EQ(field->caretPosition(), 5);
  // Split so that the digits don't join the hex escape. These are 9 code points, and the limit of
  // 5 keeps the first 5, which take 6 bytes; a limit counted in bytes would have dropped the "4".
  // Text set from code is cut just like typed text.
  field->set_text(
      "\xC3\xA4"
      "12345678");
  EXPECT_EQ(field->text(),
            "\xC3\xA4"
            "1234")
      << "code points count, not bytes";
  // Lowering the limit shortens the text already there, and the caret has to come back with it.
  // Left at its old place, it would point past the end of a text of 2 characters.
  field->set_characterLimit(2);
  EXPECT_EQ(field->text(),
            "\xC3\xA4"
            "1");
  EXPECT_EQ(field->caretPosition(), 2);
}

TEST_F(InputFieldTest, ControlCharactersInTheTypedTextAreNotTaken) {
  Focus();
  // Tab, newline, delete and backspace arrive here as text, not as keys. They are dropped one by
  // one while the letters around them stay, and the "\b" doesn't remove the "d" before it. The
  // split keeps that "d" out of the \x7f escape.
  Type(
      "a\tb\nc\x7f"
      "d\b");
  EXPECT_EQ(field->text(), "abcd");
}

TEST_F(InputFieldTest, EnterSubmitsThenEndsTheFocusAndEnterAgainResumes) {
  // Both listeners write to one list, so the comparison below checks the order too: the submit is
  // heard before the end of the edit.
  field->onSubmit().Add([&](std::string s) { heard.push_back("submit " + s); });
  field->onEndEdit().Add([&](std::string s) { heard.push_back("end " + s); });
  Focus();
  Type("abc");
  Tap(KeyCode::Return);
  EXPECT_EQ(heard, (std::vector<std::string>{"submit abc", "end abc"}));
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(input_.textInputActive());
  EXPECT_EQ(selected(), field->gameObject()) << "the field stays selected";
  // Selection and focus are separate states. The field is still selected here, yet it takes no
  // text, because Enter ended its focus.
  Type("d");
  EXPECT_EQ(field->text(), "abc");

  Tap(KeyCode::KeypadEnter);
  EXPECT_TRUE(field->isFocused()) << "Enter on the selected field gives it the focus again";
  // Getting the focus back raises neither event: the count stays at the 2 entries from the first
  // Enter.
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(InputFieldTest, APressElsewhereEndsTheEdit) {
  // A local list is enough here, since the press elsewhere ends the edit before the test returns.
  // In a test that leaves the field focused, the listener would write to a list already destroyed,
  // which is what `heard` is for.
  std::vector<std::string> ended;
  field->onEndEdit().Add([&](std::string s) { ended.push_back(s); });
  Focus();
  Type("x");
  ClickAt(Screen({0, 200}));
  EXPECT_EQ(ended, std::vector<std::string>{"x"});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(selected(), nullptr);
  EXPECT_FALSE(input_.textInputActive());
}

TEST_F(InputFieldTest, HidingTheFieldOrMakingItNonInteractableEndsTheEdit) {
  struct Case {
    const char* what;
    // A plain function pointer will do because the lambdas below capture nothing; the field is
    // passed in as an argument.
    void (*off)(InputField&);
  };
  for (const Case& c :
       {Case{"deactivated", [](InputField& f) { f.gameObject()->SetActive(false); }},
        Case{"disabled", [](InputField& f) { f.set_enabled(false); }},
        Case{"not interactable", [](InputField& f) { f.set_interactable(false); }}}) {
    int ended = 0;
    // The listener refers to this round's `ended`, so it is removed by its token before the round
    // closes. Left in place, it would write to a dead variable when the next round ends its edit.
    const ListenerToken token = field->onEndEdit().Add([&](std::string) { ++ended; });
    Focus();
    ASSERT_TRUE(field->isFocused()) << c.what;
    c.off(*field);
    // Checked before any step: the focus, the event and the text input all have to end within the
    // call that switches the field off. The selection is checked only after a step.
    EXPECT_FALSE(field->isFocused()) << c.what;
    EXPECT_EQ(ended, 1) << c.what;
    EXPECT_FALSE(input_.textInputActive()) << c.what;
    Step();
    EXPECT_EQ(selected(), nullptr) << c.what;
    field->onEndEdit().Remove(token);
    // All three switches are turned back on, whichever one this round used, so that the next round
    // starts with a field that can take the focus.
    field->gameObject()->SetActive(true);
    field->set_enabled(true);
    field->set_interactable(true);
  }
  field->set_interactable(false);
  Focus();
  EXPECT_FALSE(field->isFocused()) << "a non-interactable field takes no focus";
}

TEST_F(InputFieldTest, ValueChangesAreHeardOncePerChange) {
  field->onValueChanged().Add([&](std::string s) { heard.push_back(s); });
  Focus();
  Type("ab");
  Tap(KeyCode::Backspace);
  Tap(KeyCode::Backspace);
  Tap(KeyCode::Backspace);
  field->set_text("zz");
  field->set_text("zz");
  field->SetTextWithoutNotify("q");
  // "ab" counts as two changes, one for each character. The third Backspace finds the text empty
  // and the second "zz" equals what is there, so neither is heard. The "q" does change the text
  // but is missing here, because SetTextWithoutNotify tells no one.
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "ab", "a", "", "zz"}));
  EXPECT_EQ(field->text(), "q");
}

TEST_F(InputFieldTest, AHeldKeyRepeatsAfterADelay) {
  field->set_text("abcdefghijklmnopqrstuvwxyz");
  Focus();
  Hold(KeyCode::Backspace, 0.4);
  EXPECT_EQ(field->text().size(), 25u) << "one deletion before the repeat begins";
  StepSeconds(0.6);
  const std::size_t left = field->text().size();
  // After 1.0 s of holding, between 11 and 21 of the 26 letters must remain, which is 5 to 15
  // deletions. The range is wide on purpose of the check: it shows that the key repeats without
  // fixing the exact rate.
  EXPECT_LT(left, 22u);
  EXPECT_GT(left, 10u);
  input_.ReleaseKey(KeyCode::Backspace);
  Step(20);
  EXPECT_EQ(field->text().size(), left);
}

TEST_F(InputFieldTest, AReadOnlyFieldTakesTheFocusButNoEdits) {
  field->set_text("fixed");
  field->set_readOnly(true);
  Focus();
  Type("x");
  Tap(KeyCode::Backspace);
  // Home still works on a read-only field: moving the caret is not an edit, so it goes to 0 while
  // the text stays.
  Tap(KeyCode::Home);
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(field->text(), "fixed");
  EXPECT_EQ(field->caretPosition(), 0);
}

// --- The caret ---

// The field of InputFieldTest with an image for its caret, as a scene gives it one.
class InputFieldCaretTest : public InputFieldTest {
 protected:
  void SetUp() override {
    InputFieldTest::SetUp();
    caret = MakeImage("Caret", {1, 1}, {0, 0}, field->GetComponent<RectTransform>());
    // The caret lies over the field, so as a raycast target it could take clicks meant for the
    // field below it.
    caret->set_raycastTarget(false);
    field->set_caretGraphic(caret);
    Step();
    ASSERT_TRUE(label->font()) << "the build's fonts are missing";
    // Borrowed from the label, so it is valid only while the label keeps this font.
    font = label->font().get();
  }

  // Two separate switches: the object is active while the field has the focus, and the component's
  // enabled flag turns on and off with the blink. The caret is visible only when both are on.
  bool CaretShown() const { return caret->gameObject()->activeInHierarchy() && caret->enabled(); }

  // The caret's box in the label's local space.
  Rect CaretBox() const {
    // The caret is a child of the field, not of the label, so its corners go through world space
    // to reach the label's. Corners 0 and 2 are opposite ones, the lowest and the highest, and are
    // enough for the box.
    Vector3 corners[4];
    caret->rectTransform().GetWorldCorners(corners);
    const Vector3 lo = label->transform()->InverseTransformPoint(corners[0]);
    const Vector3 hi = label->transform()->InverseTransformPoint(corners[2]);
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
  }
  float CaretX() const { return CaretBox().xMin(); }

  // How far the pen moves over the ASCII text `s` at the label's size: the layout's width,
  // which leaves trailing spaces out, and then those spaces by their advance.
  float Width(const std::string& s) const {
    std::string ink = s;
    int spaces = 0;
    while (!ink.empty() && ink.back() == ' ') {
      ink.pop_back();
      ++spaces;
    }
    const float size = static_cast<float>(label->fontSize());
    TextLayoutSettings settings;
    settings.size = size;
    float width =
        TextLayout::Build(*font, RichText::Parse(ink, Color::white), settings).bounds.width;
    if (spaces > 0) {
      // Glyph advances and kerning are in units of the font size, so the sum is scaled once at the
      // end. For "Hi  " the layout measures "Hi", and this adds two space advances, one kerning
      // between the spaces and one between "i" and the first space. Spaces inside the text are
      // already in the layout's width.
      float ems = static_cast<float>(spaces) * font->FindGlyph(' ')->advance +
                  static_cast<float>(spaces - 1) * font->Kerning(' ', ' ');
      if (!ink.empty()) ems += font->Kerning(static_cast<char32_t>(ink.back()), ' ');
      width += ems * size;
    }
    return width;
  }
  float Left() const { return label->rectTransform().rect().xMin(); }
  // The screen pixel of a point in the label's local space.
  Vector2 ScreenOfLabel(float x, float y) const {
    // World x and y are used as pixels directly, which holds as long as the canvas maps one world
    // unit to one pixel.
    const Vector3 world = label->transform()->TransformPoint({x, y, 0.0f});
    return {world.x, world.y};
  }

  Image* caret = nullptr;
  const Font* font = nullptr;
};

TEST_F(InputFieldCaretTest, TheCaretShowsOnlyWhileTheFieldIsFocused) {
  EXPECT_FALSE(caret->gameObject()->activeSelf()) << "a field without the focus hides its caret";
  Focus();
  EXPECT_TRUE(caret->gameObject()->activeSelf());
  EXPECT_TRUE(CaretShown());
  const float size = static_cast<float>(label->fontSize());
  const Rect line = label->rectTransform().rect();
  const Rect box = CaretBox();
  EXPECT_NEAR(box.width, 2.0f, 1e-3f) << "caretWidth's default";
  EXPECT_NEAR(box.height, font->lineHeight() * size, 1e-3f) << "a line high";
  // The line's box hangs from the top edge of the label and is ascent minus descent high, so its
  // middle lies half of that below the top.
  EXPECT_NEAR(box.center().y, line.yMax() - (font->ascent() - font->descent()) * size / 2, 1e-3f)
      << "on the first line of upper-left text";
  EXPECT_NEAR(box.xMin(), Left(), 1e-3f) << "at the start of an empty text";

  ClickAt(Screen({0, 200}));
  EXPECT_FALSE(caret->gameObject()->activeSelf()) << "a press elsewhere ends the focus";
  Focus();
  Tap(KeyCode::Return);
  EXPECT_FALSE(caret->gameObject()->activeSelf()) << "Enter ends the focus";
}

TEST_F(InputFieldCaretTest, TheCaretFollowsTheTypedTextAndTheEditingKeys) {
  Focus();
  // Each step taps the key, or types the text when there is one; the caret then stands after
  // `before`.
  struct Case {
    const char* what;
    KeyCode key;
    std::string typed;
    std::string before;
  };
  // Like the editing steps above, these build on each other. Left puts the caret before the "u" of
  // "Hi  you", Backspace takes the "o", and End then stands after "Hi  yu". The rows with one and
  // two trailing spaces are there because a layout width alone would leave the caret standing
  // still.
  const Case cases[] = {
      {"typing", KeyCode::None, "Hi", "Hi"},
      {"a space", KeyCode::None, " ", "Hi "},
      {"two spaces", KeyCode::None, " ", "Hi  "},
      {"more typing", KeyCode::None, "you", "Hi  you"},
      {"Left", KeyCode::LeftArrow, "", "Hi  yo"},
      {"Backspace", KeyCode::Backspace, "", "Hi  y"},
      {"Home", KeyCode::Home, "", ""},
      {"Right", KeyCode::RightArrow, "", "H"},
      {"End", KeyCode::End, "", "Hi  yu"},
  };
  float last = CaretX();
  for (const Case& c : cases) {
    if (c.typed.empty())
      Tap(c.key);
    else
      Type(c.typed);
    const float x = CaretX();
    EXPECT_NEAR(x, Left() + Width(c.before), 1e-3f) << c.what;
    // Only typing has to move the caret to the right; the key steps may move it either way.
    if (!c.typed.empty()) {
      EXPECT_GT(x, last) << c.what << " moves the caret on";
    }
    last = x;
  }
}

TEST_F(InputFieldCaretTest, TheCaretKeepsToTheTextsAlignment) {
  struct Case {
    TextAnchor alignment;
    float left;    // of the text "abc", in the label's space
    float middle;  // of its line
  };
  const Rect r = label->rectTransform().rect();
  const float size = static_cast<float>(label->fontSize());
  const float line = (font->ascent() - font->descent()) * size;
  const float w = Width("abc");
  // `left` is where the text begins. For LowerRight that is the right edge minus the text's width,
  // so the caret at the end of the text stands on the edge itself.
  for (const Case& c : {Case{TextAnchor::UpperLeft, r.xMin(), r.yMax() - line / 2},
                        Case{TextAnchor::MiddleCenter, r.center().x - w / 2, r.center().y},
                        Case{TextAnchor::LowerRight, r.xMax() - w, r.yMin() + line / 2}}) {
    const std::string what(EnumName(c.alignment));
    label->set_alignment(c.alignment);
    field->set_text("abc");
    Focus();
    EXPECT_NEAR(CaretX(), c.left + w, 1e-3f) << what << ": the focus puts the caret at the end";
    EXPECT_NEAR(CaretBox().center().y, c.middle, 1e-3f) << what;
    Tap(KeyCode::Home);
    EXPECT_NEAR(CaretX(), c.left, 1e-3f) << what << ": Home";
    // Without this, the next round's click would land in a field that already has the focus and
    // put the caret at the nearest boundary, not at the end.
    field->DeactivateInputField();
  }
}

TEST_F(InputFieldCaretTest, TheCaretBlinksOnTheRealTimeClock) {
  // 0.85 blinks a second: shown for the first 0.59 s of each 1.18 s, and at once after an edit
  // or a move. The focus came 0.02 s before the first check.
  Focus();
  struct Case {
    const char* what;
    double wait;
    std::string typed;
    KeyCode key;
    bool shown;
  };
  // The waits add up from the focus: 0.02, 0.3, 0.8, 1.3 and 2.0 s. At 1.3 s the second blink is
  // about 0.12 s old, so the caret shows; at 2.0 s it is about 0.82 s old and past its shown half.
  // Typing and moving each start the count again.
  const Case cases[] = {
      {"at the focus", 0.0, "", KeyCode::None, true},
      {"0.3 s in", 0.28, "", KeyCode::None, true},
      {"0.8 s in", 0.5, "", KeyCode::None, false},
      {"1.3 s in: the next blink", 0.5, "", KeyCode::None, true},
      {"2.0 s in", 0.7, "", KeyCode::None, false},
      {"typing shows it", 0.0, "a", KeyCode::None, true},
      {"0.8 s after typing", 0.78, "", KeyCode::None, false},
      {"a move shows it", 0.0, "", KeyCode::LeftArrow, true},
      {"0.5 s after the move", 0.46, "", KeyCode::None, true},
  };
  for (const Case& c : cases) {
    StepSeconds(c.wait);
    if (!c.typed.empty()) Type(c.typed);
    if (c.key != KeyCode::None) Tap(c.key);
    EXPECT_TRUE(caret->gameObject()->activeSelf()) << c.what << ": blinking is not hiding";
    EXPECT_EQ(caret->enabled(), c.shown) << c.what;
  }

  field->set_caretBlinkRate(0.0f);
  // By now the last move is about 1.1 s back, where the default rate would have the caret hidden,
  // so the check can tell the two rates apart.
  StepSeconds(0.6);
  EXPECT_TRUE(CaretShown()) << "a rate of 0 keeps the caret shown";
}

TEST_F(InputFieldCaretTest, APasswordCaretStandsAfterTheStars) {
  field->set_contentType(InputField::ContentType::Password);
  Focus();
  Type("ab c");
  ASSERT_EQ(label->text(), "****");
  EXPECT_NEAR(CaretX(), Left() + Width("****"), 1e-3f);
  // Guards the test itself: if the stars and the real text were equally wide, a caret measured on
  // the wrong one would pass unnoticed.
  ASSERT_GT(std::abs(Width("****") - Width("ab c")), 0.5f) << "the stars measure apart";
  Tap(KeyCode::LeftArrow);
  EXPECT_NEAR(CaretX(), Left() + Width("***"), 1e-3f);
}

TEST_F(InputFieldCaretTest, APressInTheFocusedFieldPutsTheCaretOnTheNearestBoundary) {
  field->set_text("abcdef");
  // Five units below the label's top edge, which puts the presses on the first line of text.
  const float y = label->rectTransform().rect().yMax() - 5.0f;
  // The x of the gap after the first `i` characters: 0 is the left edge of the text and 6 is its
  // end.
  auto boundary = [&](int i) { return Left() + Width(std::string("abcdef").substr(0, i)); };
  const float gap23 = boundary(3) - boundary(2);

  ClickAt(ScreenOfLabel(boundary(2), y));
  ASSERT_TRUE(field->isFocused());
  EXPECT_EQ(field->caretPosition(), 6) << "the press that gives the focus puts the caret last";

  struct Case {
    const char* what;
    float x;
    int caret;
  };
  // The offsets of 0.3 of a character's width stay on the near side of its middle, so the caret
  // must go to the boundary they start from. The label is 5 units narrower than the field on each
  // side, so 3 units left of the text is still a press inside the field.
  const Case cases[] = {
      {"a little past the second boundary", boundary(2) + 0.3f * gap23, 2},
      {"a little before the third", boundary(3) - 0.3f * gap23, 3},
      {"left of the text, in the field's margin", Left() - 3.0f, 0},
      {"past the end of the text", boundary(6) + 40.0f, 6},
      {"between the first two", (boundary(1) + boundary(2)) / 2 - 0.5f, 1},
  };
  for (const Case& c : cases) {
    ClickAt(ScreenOfLabel(c.x, y));
    EXPECT_TRUE(field->isFocused()) << c.what;
    EXPECT_EQ(field->caretPosition(), c.caret) << c.what;
    EXPECT_NEAR(CaretX(), boundary(c.caret), 1e-3f) << c.what;
  }
  // The last press left the caret at 1, so the "X" goes in right after the "a".
  Type("X");
  EXPECT_EQ(field->text(), "aXbcdef") << "typing goes in where the press put the caret";
}

TEST_F(InputFieldCaretTest, MeasuringCountsEverySpaceAndAgreesWithTheLayout) {
  for (const char* s : {"W", "Hi you", "Hi ", "  ", "a b"})
    EXPECT_NEAR(label->MeasureAdvance(s), Width(s), 1e-3f) << '"' << s << '"';
  EXPECT_NEAR(label->MeasureAdvance("\t"),
              4 * font->FindGlyph(' ')->advance * static_cast<float>(label->fontSize()), 1e-3f)
      << "a tab is four spaces";
  // The measure is where the pen ends up, not the widest line: after the break only "cd" counts.
  EXPECT_NEAR(label->MeasureAdvance("ab\ncd"), label->MeasureAdvance("cd"), 1e-3f)
      << "a line break starts the pen again";
}

TEST_F(InputFieldCaretTest, ADestroyedCaretLeavesTheFieldWorking) {
  Focus();
  // The fixture's `caret` pointer is dead from here on, so the rest of the test asks the field
  // alone and uses none of the caret helpers.
  DestroyImmediate(caret->gameObject());
  Type("ok");
  EXPECT_EQ(field->text(), "ok");
  EXPECT_EQ(field->caretGraphic(), nullptr);
}

TEST_F(InputFieldTest, SceneFilesGiveTheFieldItsCaret) {
  SceneManager::Register("caret", [] {
    // The indentation inside the raw string is part of the YAML, so this block can't be shifted to
    // match the code around it. The "#text" and "#caret" references go by `id`, while the check on
    // "Caret" further down compares the object's name.
    scenefile::SceneFile::ReadSceneText(R"(
objects:
  - name: Canvas
    components:
      - type: Canvas
    children:
      - name: Scene field
        components:
          - type: RectTransform
            sizeDelta: [200, 30]
          - type: Image
          - type: InputField
            textComponent: "#text"
            caretGraphic: "#caret"
            caretBlinkRate: 2
            caretWidth: 3
        children:
          - name: Text
            id: text
            components:
              - type: Text
          - name: Caret
            id: caret
            components:
              - type: Image
)",
                                        "caret.yaml");
  });
  // Loaded next to the fixture's own objects, which stay in the world. The name "Scene field"
  // keeps Find from meeting the fixture's field.
  auto load = SceneManager::LoadSceneAsync("caret", LoadSceneMode::Additive);
  ASSERT_FALSE(load->failed()) << load->error();
  Step();
  GameObject* go = GameObject::Find("Scene field");
  ASSERT_NE(go, nullptr);
  auto* loaded = go->GetComponent<InputField>();
  ASSERT_NE(loaded->caretGraphic(), nullptr);
  EXPECT_EQ(loaded->caretGraphic()->name(), "Caret");
  EXPECT_FLOAT_EQ(loaded->caretBlinkRate(), 2.0f);
  EXPECT_FLOAT_EQ(loaded->caretWidth(), 3.0f);
  EXPECT_FALSE(loaded->caretGraphic()->gameObject()->activeSelf())
      << "hidden from the first frame, until the field has the focus";
  // Takes the focus by call, with no click, so the test needn't know where the scene places its
  // field.
  loaded->ActivateInputField();
  Step();
  EXPECT_TRUE(loaded->caretGraphic()->gameObject()->activeSelf());
  EXPECT_NEAR(loaded->caretGraphic()->rectTransform().rect().width, 3.0f, 1e-3f);
}

TEST_F(InputFieldTest, TheCaretSettingsHaveTheReferenceDefaults) {
  // SetUp gives the field its label and placeholder only, so these three values are the ones a new
  // field starts with.
  EXPECT_EQ(field->caretGraphic(), nullptr);
  EXPECT_FLOAT_EQ(field->caretBlinkRate(), 0.85f);
  EXPECT_FLOAT_EQ(field->caretWidth(), 2.0f);
}

}  // namespace
}  // namespace engine
