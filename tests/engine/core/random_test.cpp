/*
 * These tests check the bounds of random draws, their repeatability for a given run seed and scene
 * name, and the reset of Static values by a Runtime. The random tests use shared generator state,
 * so reseeding must come before a sequence that is compared.
 */
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/Statics.h"
#include "support/EngineTest.h"

namespace engine {
namespace {

class RandomTest : public test::EngineTest {};

TEST_F(RandomTest, IntegerDrawsIncludeTheLowerAndExcludeTheUpperBound) {
  // Five values are possible, -2 to 2, so 2000 draws miss one with negligible probability.
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = Random::Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
  EXPECT_EQ(Random::Range(4, 4), 4);
  // An empty or reversed range returns its first argument.
  EXPECT_EQ(Random::Range(5, 1), 5);
}

TEST_F(RandomTest, FloatDrawsStayWithinBothBounds) {
  // Both start outside the range, so the first draw replaces them.
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 20000; ++i) {
    const float v = Random::Range(-0.2f, 0.2f);
    ASSERT_GE(v, -0.2f);
    ASSERT_LE(v, 0.2f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // Each outer 0.001 is 1/400 of the range; about 50 of 20000 draws should land there.
  EXPECT_LT(lo, -0.199f);
  EXPECT_GT(hi, 0.199f);
  EXPECT_EQ(Random::Range(0.3f, 0.3f), 0.3f);
}

TEST_F(RandomTest, TheSameSeedAndSceneGiveTheSameSequence) {
  auto draw = [] {
    std::vector<std::uint32_t> v;
    for (int i = 0; i < 5; ++i) v.push_back(Random::NextUInt());
    return v;
  };
  Random::SetRunSeed(99);
  Random::ReseedForScene("lvl1");
  const auto first = draw();
  Random::ReseedForScene("lvl2");
  const auto other = draw();
  Random::ReseedForScene("lvl1");
  EXPECT_EQ(draw(), first);
  EXPECT_NE(other, first);
  Random::SetRunSeed(100);
  Random::ReseedForScene("lvl1");
  EXPECT_NE(draw(), first);
}

struct Counters {
  static inline Static<int> value{7};
};

// Construction discards the 42 written beforehand, and the 3 written during the run doesn't
// outlive it.
TEST(StaticsTest, EveryRuntimeStartsFromTheInitialValues) {
  Counters::value = 42;
  {
    RuntimeSettings settings;
    settings.clock = std::make_unique<ManualClock>();
    Runtime runtime(std::move(settings));
    EXPECT_EQ(Counters::value.get(), 7);
    Counters::value = 3;
  }
  EXPECT_EQ(Counters::value.get(), 7);
}

}  // namespace
}  // namespace engine
