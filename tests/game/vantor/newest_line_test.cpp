// What the linker client keeps of a poll's text: the newest complete line, within its limit.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/vantor/NewestLine.h"

namespace game::vantor {
namespace {

// Each case feeds its chunks in order to a fresh reader and looks at the three results after the
// last chunk alone, so where a text is cut must not change what is kept.
TEST(NewestLine, KeepsTheNewestCompleteLineOfThePollsText) {
  struct Case {
    const char* what;
    std::vector<std::string> chunks;
    bool hasLine;
    std::string line;
    // Speaks of the newest complete line alone: a later good line clears it, and a tail without
    // its end, even one of 32 characters, does not set it.
    bool tooLong;
  };
  // As long as the limit given to the reader below, so both must change together. Sixteen
  // characters still fit, and a \r before the \n does not count towards them.
  const std::string limit(16, 'a');
  const Case cases[] = {
      {"three lines, the last cut", {"one\ntwo\nthr"}, true, "two", false},
      {"one line with its end", {"one\n"}, true, "one", false},
      {"no line end at all", {"one two"}, false, "", false},
      {"\\r\\n ends a line", {"one\r\ntwo\r\n"}, true, "two", false},
      {"a lone \\r stays in the line", {"o\rne\n"}, true, "o\rne", false},
      {"an end alone ends an empty line", {"\n"}, true, "", false},
      {"lines across chunks", {"on", "e\ntw", "o\n", "thr"}, true, "two", false},
      {"a line at the limit", {limit + "\n"}, true, limit, false},
      {"a line at the limit with \\r\\n", {limit + "\r\n"}, true, limit, false},
      {"a line over the limit", {limit + "b\n"}, true, "", true},
      {"over the limit across chunks", {limit, "bbb", "\n"}, true, "", true},
      {"a good line after a long one", {limit + "bb\nok\n"}, true, "ok", false},
      {"a long line after a good one", {"ok\n" + limit + "bb\n"}, true, "", true},
      {"a long cut line after a good one", {"ok\n" + limit + limit}, true, "ok", false},
  };
  for (const Case& c : cases) {
    NewestLine text(16);
    for (const std::string& chunk : c.chunks) text.Append(chunk);
    EXPECT_EQ(text.hasLine(), c.hasLine) << c.what;
    EXPECT_EQ(text.line(), c.line) << c.what;
    EXPECT_EQ(text.tooLong(), c.tooLong) << c.what;
  }
}

}  // namespace
}  // namespace game::vantor
