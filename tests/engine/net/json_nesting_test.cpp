#include <string>

#include <gtest/gtest.h>

#include "engine/net/JsonNesting.h"

namespace engine {
namespace {

// Brackets inside strings, escaped quotes among them, must not count: a name like "[[[" would
// otherwise have a harmless answer refused, and an escaped quote taken as a string's end would
// let real nesting pass uncounted.
TEST(JsonNesting, CountsTheDeepestListOrObjectAndNothingInsideStrings) {
  const struct {
    std::string text;
    int depth;
  } cases[] = {
      {"1", 0},
      {"[]", 1},
      {R"({"a": [1, {"b": [2]}], "c": {}})", 4},
      {R"(["[[[[", "]]]]"])", 1},
      {R"(["a \" [[[ still text", 1])", 1},
      {R"(["\\", [[1]]])", 3},
      {std::string(40, '[') + std::string(40, ']'), 40},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonNesting(c.text), c.depth) << c.text;
}

}  // namespace
}  // namespace engine
