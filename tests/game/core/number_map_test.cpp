/*
 * Runs NumberMap and std::map through one script of writes and erases and compares contents, size
 * and lookups after each step; a second test covers equality, copies and numbers that throw.
 * Entries flattens a map by iterating it, so the comparison also demands ascending keys.
 */
#include "game/core/NumberMap.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace game {
namespace {

// The crowd's per-dude maps were std::maps; every reader still expects one's behaviour.
std::vector<std::pair<int, std::string>> Entries(const NumberMap<std::string>& map) {
  std::vector<std::pair<int, std::string>> out;
  for (const auto& [n, value] : map) out.emplace_back(n, value);
  return out;
}

TEST(NumberMap, ReadsLikeTheStdMapItReplaces) {
  NumberMap<std::string> dense;
  std::map<int, std::string> tree;
  // Sparse keys, overwrites, erases of present and absent keys, in a mixed order.
  const std::vector<std::pair<char, int>> script = {
      {'s', 5}, {'s', 0}, {'s', 2}, {'e', 2}, {'s', 9}, {'e', 4}, {'s', 2}, {'e', 9}, {'s', 5}};
  for (const auto& [op, n] : script) {
    if (op == 's') {
      // Appending shows whether a slot starts empty: 2 is erased before it is set again and must
      // read x2, while 5 is set twice without an erase and ends as x5x5.
      dense[n] += "x" + std::to_string(n);
      tree[n] += "x" + std::to_string(n);
    } else {
      EXPECT_EQ(dense.erase(n), tree.erase(n)) << n;
    }
    std::vector<std::pair<int, std::string>> expected(tree.begin(), tree.end());
    EXPECT_EQ(Entries(dense), expected) << op << n;
    EXPECT_EQ(dense.size(), tree.size());
    // The probes run from -1 to 10, one past each end of the keys 0 to 9, and so also hit the
    // gaps.
    for (int k = -1; k < 11; ++k) {
      EXPECT_EQ(dense.count(k), tree.count(k)) << k;
      EXPECT_EQ(dense.find(k) == dense.end(), tree.find(k) == tree.end()) << k;
      EXPECT_EQ(dense.get(k) == nullptr, tree.count(k) == 0) << k;
    }
  }
  EXPECT_EQ(dense.find(5)->second, "x5x5");
}

TEST(NumberMap, EqualityIgnoresErasedTailAndNegativeNumbersThrow) {
  NumberMap<float> a;
  NumberMap<float> b;
  a[1] = 2.0f;
  b[1] = 2.0f;
  b[7] = 1.0f;
  EXPECT_FALSE(a == b);
  b.erase(7);
  EXPECT_TRUE(a == b);
  NumberMap<float> copy;
  copy = a;
  copy[1] = 3.0f;
  EXPECT_FLOAT_EQ(a.at(1), 2.0f);
  EXPECT_THROW(a[-1], std::out_of_range);
  EXPECT_THROW(a.at(4), std::out_of_range);
  EXPECT_EQ(a.erase(-3), 0u);
}

}  // namespace
}  // namespace game
