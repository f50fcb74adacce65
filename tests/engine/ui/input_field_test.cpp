// Typing into an input field: focus, the caret and the editing keys, password and limit,
// submitting, and what the listeners hear.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PointerTest.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

class InputFieldTest : public test::PointerTest {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    Image* box = MakeImage("Name", {200, 30});
    RectTransform* rt = box->GetComponent<RectTransform>();
    label = MakeUI("Text", rt, {190, 30})->gameObject()->AddComponent<Text>();
    placeholder = MakeUI("Placeholder", rt, {190, 30})->gameObject()->AddComponent<Text>();
    placeholder->set_text("Enter a name");
    field = box->gameObject()->AddComponent<InputField>();
    field->set_textComponent(label);
    field->set_placeholder(placeholder);
  }

  void Focus() { ClickAt(Screen()); }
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
  Type(
      "s\xC3\xA9"
      "cret");
  EXPECT_EQ(field->text(),
            "s\xC3\xA9"
            "cret");
  EXPECT_EQ(label->text(), "******");
  field->set_contentType(InputField::ContentType::Standard);
  EXPECT_EQ(label->text(),
            "s\xC3\xA9"
            "cret");
}

TEST_F(InputFieldTest, TheCharacterLimitDropsWhatGoesBeyondIt) {
  field->set_characterLimit(5);
  Focus();
  Type("abcdefg");
  EXPECT_EQ(field->text(), "abcde");
  EXPECT_EQ(field->caretPosition(), 5);
  field->set_text(
      "\xC3\xA4"
      "12345678");
  EXPECT_EQ(field->text(),
            "\xC3\xA4"
            "1234")
      << "code points count, not bytes";
  field->set_characterLimit(2);
  EXPECT_EQ(field->text(),
            "\xC3\xA4"
            "1");
  EXPECT_EQ(field->caretPosition(), 2);
}

TEST_F(InputFieldTest, ControlCharactersInTheTypedTextAreNotTaken) {
  Focus();
  Type(
      "a\tb\nc\x7f"
      "d\b");
  EXPECT_EQ(field->text(), "abcd");
}

TEST_F(InputFieldTest, EnterSubmitsThenEndsTheFocusAndEnterAgainResumes) {
  field->onSubmit().Add([&](std::string s) { heard.push_back("submit " + s); });
  field->onEndEdit().Add([&](std::string s) { heard.push_back("end " + s); });
  Focus();
  Type("abc");
  Tap(KeyCode::Return);
  EXPECT_EQ(heard, (std::vector<std::string>{"submit abc", "end abc"}));
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(input_.textInputActive());
  EXPECT_EQ(selected(), field->gameObject()) << "the field stays selected";
  Type("d");
  EXPECT_EQ(field->text(), "abc");

  Tap(KeyCode::KeypadEnter);
  EXPECT_TRUE(field->isFocused()) << "Enter on the selected field gives it the focus again";
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(InputFieldTest, APressElsewhereEndsTheEdit) {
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
    void (*off)(InputField&);
  };
  for (const Case& c :
       {Case{"deactivated", [](InputField& f) { f.gameObject()->SetActive(false); }},
        Case{"disabled", [](InputField& f) { f.set_enabled(false); }},
        Case{"not interactable", [](InputField& f) { f.set_interactable(false); }}}) {
    int ended = 0;
    const ListenerToken token = field->onEndEdit().Add([&](std::string) { ++ended; });
    Focus();
    ASSERT_TRUE(field->isFocused()) << c.what;
    c.off(*field);
    EXPECT_FALSE(field->isFocused()) << c.what;
    EXPECT_EQ(ended, 1) << c.what;
    EXPECT_FALSE(input_.textInputActive()) << c.what;
    Step();
    EXPECT_EQ(selected(), nullptr) << c.what;
    field->onEndEdit().Remove(token);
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
  Tap(KeyCode::Home);
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(field->text(), "fixed");
  EXPECT_EQ(field->caretPosition(), 0);
}

}  // namespace
}  // namespace engine
