/*
 * Holds the one table of key names and numbers and answers lookups in both directions.
 * BuildMembers lists the names, tables() indexes them once on first use, and the three public
 * functions read from that result. The replay codec writes keys with KeyCodeName and reads them
 * back with KeyCodeFromName, so renaming an entry makes recordings that contain the old name
 * unreadable.
 */
#include "engine/input/KeyCode.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace engine {
namespace {

// Spelled through the enumerator so that a misspelt name fails to compile.
#define BM_KEY(m) \
  { #m, static_cast < int>(KeyCode::m) }

// Order matters here: when two names carry the same number, the one listed first is what
// KeyCodeName returns, while both are still accepted by KeyCodeFromName. Moving an entry ahead of
// such a twin changes the name written to new recordings. A key left out has no name and is
// recorded as a bare number.
std::vector<std::pair<std::string, int>> BuildMembers() {
  std::vector<std::pair<std::string, int>> members = {
      BM_KEY(None),
      BM_KEY(Backspace),
      BM_KEY(Tab),
      BM_KEY(Clear),
      BM_KEY(Return),
      BM_KEY(Pause),
      BM_KEY(Escape),
      BM_KEY(Space),
      BM_KEY(Exclaim),
      BM_KEY(DoubleQuote),
      BM_KEY(Hash),
      BM_KEY(Dollar),
      BM_KEY(Percent),
      BM_KEY(Ampersand),
      BM_KEY(Quote),
      BM_KEY(LeftParen),
      BM_KEY(RightParen),
      BM_KEY(Asterisk),
      BM_KEY(Plus),
      BM_KEY(Comma),
      BM_KEY(Minus),
      BM_KEY(Period),
      BM_KEY(Slash),
      BM_KEY(Alpha0),
      BM_KEY(Alpha1),
      BM_KEY(Alpha2),
      BM_KEY(Alpha3),
      BM_KEY(Alpha4),
      BM_KEY(Alpha5),
      BM_KEY(Alpha6),
      BM_KEY(Alpha7),
      BM_KEY(Alpha8),
      BM_KEY(Alpha9),
      BM_KEY(Colon),
      BM_KEY(Semicolon),
      BM_KEY(Less),
      BM_KEY(Equals),
      BM_KEY(Greater),
      BM_KEY(Question),
      BM_KEY(At),
      BM_KEY(LeftBracket),
      BM_KEY(Backslash),
      BM_KEY(RightBracket),
      BM_KEY(Caret),
      BM_KEY(Underscore),
      BM_KEY(BackQuote),
      BM_KEY(A),
      BM_KEY(B),
      BM_KEY(C),
      BM_KEY(D),
      BM_KEY(E),
      BM_KEY(F),
      BM_KEY(G),
      BM_KEY(H),
      BM_KEY(I),
      BM_KEY(J),
      BM_KEY(K),
      BM_KEY(L),
      BM_KEY(M),
      BM_KEY(N),
      BM_KEY(O),
      BM_KEY(P),
      BM_KEY(Q),
      BM_KEY(R),
      BM_KEY(S),
      BM_KEY(T),
      BM_KEY(U),
      BM_KEY(V),
      BM_KEY(W),
      BM_KEY(X),
      BM_KEY(Y),
      BM_KEY(Z),
      BM_KEY(LeftCurlyBracket),
      BM_KEY(Pipe),
      BM_KEY(RightCurlyBracket),
      BM_KEY(Tilde),
      BM_KEY(Delete),
      BM_KEY(Keypad0),
      BM_KEY(Keypad1),
      BM_KEY(Keypad2),
      BM_KEY(Keypad3),
      BM_KEY(Keypad4),
      BM_KEY(Keypad5),
      BM_KEY(Keypad6),
      BM_KEY(Keypad7),
      BM_KEY(Keypad8),
      BM_KEY(Keypad9),
      BM_KEY(KeypadPeriod),
      BM_KEY(KeypadDivide),
      BM_KEY(KeypadMultiply),
      BM_KEY(KeypadMinus),
      BM_KEY(KeypadPlus),
      BM_KEY(KeypadEnter),
      BM_KEY(KeypadEquals),
      BM_KEY(UpArrow),
      BM_KEY(DownArrow),
      BM_KEY(RightArrow),
      BM_KEY(LeftArrow),
      BM_KEY(Insert),
      BM_KEY(Home),
      BM_KEY(End),
      BM_KEY(PageUp),
      BM_KEY(PageDown),
      BM_KEY(F1),
      BM_KEY(F2),
      BM_KEY(F3),
      BM_KEY(F4),
      BM_KEY(F5),
      BM_KEY(F6),
      BM_KEY(F7),
      BM_KEY(F8),
      BM_KEY(F9),
      BM_KEY(F10),
      BM_KEY(F11),
      BM_KEY(F12),
      BM_KEY(F13),
      BM_KEY(F14),
      BM_KEY(F15),
      BM_KEY(Numlock),
      BM_KEY(CapsLock),
      BM_KEY(ScrollLock),
      BM_KEY(RightShift),
      BM_KEY(LeftShift),
      BM_KEY(RightControl),
      BM_KEY(LeftControl),
      BM_KEY(RightAlt),
      BM_KEY(LeftAlt),
      BM_KEY(RightCommand),
      BM_KEY(RightApple),
      BM_KEY(LeftCommand),
      BM_KEY(LeftApple),
      BM_KEY(LeftWindows),
      BM_KEY(RightWindows),
      BM_KEY(AltGr),
      BM_KEY(Help),
      BM_KEY(Print),
      BM_KEY(SysReq),
      BM_KEY(Break),
      BM_KEY(Menu),
      BM_KEY(Mouse0),
      BM_KEY(Mouse1),
      BM_KEY(Mouse2),
      BM_KEY(Mouse3),
      BM_KEY(Mouse4),
      BM_KEY(Mouse5),
      BM_KEY(Mouse6),
  };
  // The 180 joystick names follow their numbering rule; the tests hold them against the
  // enumerators.
  for (int b = 0; b < kJoystickButtonCount; ++b)
    members.emplace_back(fmt::format("JoystickButton{}", b),
                         static_cast<int>(KeyCode::JoystickButton0) + b);
  // Pads count from 1 and buttons from 0, so this runs from Joystick1Button0 to Joystick8Button19:
  // 8 * 20 = 160 names, which with the 20 above make the 180.
  for (int pad = 1; pad <= kJoystickCount; ++pad)
    for (int b = 0; b < kJoystickButtonCount; ++b)
      members.emplace_back(fmt::format("Joystick{}Button{}", pad, b),
                           static_cast<int>(JoystickButton(pad, b)));
  return members;
}

#undef BM_KEY

// The same pairs in three shapes: the list in declared order for reflection, and one index for
// each direction of lookup. The transparent comparator of byName allows a search by string_view
// without building a string.
struct Tables {
  EnumInfo info;
  std::map<std::string, KeyCode, std::less<>> byName;
  std::map<int, std::string> byValue;  // the first name of each number
};

// A function-local static is initialised once, even when threads race to the first call, and is
// ready for callers that run during static initialisation. Nothing changes it afterwards, so
// references and views into it stay valid while the program runs.
const Tables& tables() {
  static const Tables t = [] {
    Tables built;
    built.info.name = "KeyCode";
    built.info.members = BuildMembers();
    // For a number with two names, byName gains both entries and byValue only the first, so going
    // from name to code and back may yield the other name but the same key.
    for (const auto& [name, value] : built.info.members) {
      built.byName.emplace(name, static_cast<KeyCode>(value));
      built.byValue.emplace(value, name);  // emplace keeps the first
    }
    return built;
  }();
  return t;
}

}  // namespace

const EnumInfo& KeyCodeEnumInfo() {
  return tables().info;
}

// Returns an empty view for a number that has no name; callers must test for it, as KeyList in the
// replay codec does. Otherwise the view points into the static table and need not be copied to
// outlive the call.
std::string_view KeyCodeName(KeyCode key) {
  const auto& byValue = tables().byValue;
  const auto it = byValue.find(static_cast<int>(key));
  return it == byValue.end() ? std::string_view{} : it->second;
}

// The match is exact, including case: "Space" is found, "space" is not. Digits are not read as a
// key number either; nullopt leaves it to the caller to report the fault.
std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  const auto& byName = tables().byName;
  const auto it = byName.find(name);
  if (it == byName.end()) return std::nullopt;
  return it->second;
}

}  // namespace engine
