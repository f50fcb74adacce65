// A level name from the editor's field becomes a file of the levels folder and nothing else.

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/editor/file/CustomLevelFile.h"
#include "game/editor/file/LevelName.h"

namespace game {
namespace {

// Holds two lists of names against both LevelName::Refusal and CustomLevelFile::FileOf, so that
// the rule and the path built from it agree. A refused name gives a reason and no path. An
// accepted name gives no reason and a file directly inside the folder.
TEST(LevelNameTest, RefusesEveryNameThatCouldLeaveTheFolderOrNotBeAFile) {
  // The NUL case passes its length, or the string would end at "a". "\xC0\xAF" is an overlong
  // UTF-8 form of the slash, and "COM\xC2\xB9" ends in a superscript one, which Windows also
  // treats as a device number.
  const std::string refused[] = {"",
                                 "   ",
                                 "../evil",
                                 "..",
                                 "a/b",
                                 "a\\b",
                                 "/etc/passwd",
                                 "C:\\x",
                                 std::string("a\0b", 3),
                                 "tab\there",
                                 "CON",
                                 "con",
                                 "nul.txt",
                                 "COM1",
                                 "lpt9.xml",
                                 "AUX ",
                                 "COM\xC2\xB9",
                                 "a:b",
                                 "what?",
                                 "star*",
                                 "pipe|",
                                 "quote\"",
                                 "<tag>",
                                 "trailing.",
                                 "trailing ",
                                 ".hidden",
                                 "x.meta",
                                 "\xFF\xFE",
                                 "\xC0\xAF",
                                 std::string(LevelName::kMaxBytes + 1, 'a')};
  for (const std::string& name : refused) {
    EXPECT_TRUE(LevelName::Refusal(name)) << '"' << name << '"';
    std::string refusal;
    EXPECT_EQ(CustomLevelFile::FileOf("/levels", name, &refusal), std::nullopt);
    EXPECT_FALSE(refusal.empty());
  }
}

TEST(LevelNameTest, TakesTheNamesPlayersGive) {
  // Near misses of the refused list: CONSOLE and COM10 merely begin like device names, and a name
  // of exactly kMaxBytes still fits.
  for (const std::string& name :
       std::vector<std::string>{"Bumpy", "my level 2", "Test918273645", "Über-Level", "CONSOLE",
                                "COM10", "a.b", "x.xml", std::string(LevelName::kMaxBytes, 'a')}) {
    EXPECT_EQ(LevelName::Refusal(name), std::nullopt) << name;
    // The reason is optional, so a null pointer is accepted here.
    const auto file = CustomLevelFile::FileOf("/levels", name, nullptr);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->parent_path(), "/levels") << name;
    // The extension is appended even when the name has one: "x.xml" becomes "x.xml.xml".
    EXPECT_EQ(file->filename().string(), name + ".xml");
  }
}

}  // namespace
}  // namespace game
