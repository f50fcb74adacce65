// The .NET facts the save files carry: type names and the sizes the standard collections grow to.

#include <gtest/gtest.h>

#include "engine/io/DotNetCollections.h"
#include "engine/io/DotNetTypeName.h"

namespace engine {
namespace {

// Capacity starts at 0, becomes 3 on the first entry, and grows only when an entry finds every
// bucket taken: the next size is GetPrime of twice the old one, so 3 gives GetPrime(6) = 7 and 37
// gives GetPrime(74) = 89. The pairs therefore stand on both sides of a step: 17 entries still fit
// 17 buckets, 18 need 37.
TEST(DotNetCollections, DictionaryBucketCountAfterSingleAdditions) {
  const std::vector<std::pair<std::size_t, std::int32_t>> cases = {
      {0, 0},
      {1, 3},
      {3, 3},
      {4, 7},
      {7, 7},
      {8, 17},
      {17, 17},
      {18, 37},
      {37, 37},
      {38, 89},
      {90, 197},
      {198, 431},
      {432, 919},
      {920, 1931},
      // Past the table of primes: GetPrime(2 * 5999471) searches.
      {5999472, 11998949},
  };
  for (const auto& [count, buckets] : cases)
    EXPECT_EQ(DotNetCollections::DictionaryHashSize(count), buckets) << count << " entries";
}

TEST(DotNetCollections, GetPrimeFollowsTheTableThenTheHashPrimeRule) {
  // A minimum that is itself in the table comes back unchanged. Past the table, a prime p is
  // passed over when p - 1 is a multiple of 101, as 7200492 = 101 * 71292. 14398738 is twice
  // 7199369, the request that growth from the table's last prime makes.
  const std::vector<std::pair<std::int32_t, std::int32_t>> cases = {
      {0, 3},
      {3, 3},
      {4, 7},
      {7199369, 7199369},  // the table's last
      {7199370, 7199371},  // the first prime past it
      {7200493, 7200511},  // 7200493 is prime, but 7200492 is a multiple of 101
      {14398738, 14398753},
  };
  for (const auto& [min, prime] : cases) EXPECT_EQ(DotNetCollections::GetPrime(min), prime) << min;
  EXPECT_THROW(DotNetCollections::GetPrime(-1), std::invalid_argument);
}

TEST(DotNetCollections, ExpandPrimeStopsAtTheLargestTable) {
  // Expansion doubles first and then looks for a prime: 3 asks for 6 and gets 7, 89 asks for 178
  // and gets 197.
  EXPECT_EQ(DotNetCollections::ExpandPrime(3), 7);
  EXPECT_EQ(DotNetCollections::ExpandPrime(89), 197);
  // Doubling passes the largest table (and, for the second, overflows 32 bits as in .NET).
  EXPECT_EQ(DotNetCollections::ExpandPrime(0x40000000), 0x7FEFFFFD);
  // The old size is one below the cap, so the table still grows, but only by one.
  EXPECT_EQ(DotNetCollections::ExpandPrime(0x7FEFFFFC), 0x7FEFFFFD);
}

TEST(DotNetCollections, IsPrimeAsDotNetDecides) {
  EXPECT_TRUE(DotNetCollections::IsPrime(2));
  EXPECT_TRUE(DotNetCollections::IsPrime(7199369));
  // 9 and 25 are squares of odd primes: a divisor search that stopped just short of the square
  // root would call them prime.
  EXPECT_FALSE(DotNetCollections::IsPrime(9));
  EXPECT_FALSE(DotNetCollections::IsPrime(25));
  EXPECT_FALSE(DotNetCollections::IsPrime(4));
}

TEST(DotNetCollections, ListCapacityAfterSingleAdditions) {
  // Capacity goes from 0 to 4 and then doubles, so 43 items pass 4, 8, 16 and 32 and end at 64.
  const std::vector<std::pair<std::size_t, std::int32_t>> cases = {
      {0, 0}, {1, 4}, {4, 4}, {5, 8}, {9, 16}, {43, 64}, {64, 64}, {65, 128},
  };
  for (const auto& [count, capacity] : cases)
    EXPECT_EQ(DotNetCollections::ListCapacity(count), capacity) << count << " items";
}

TEST(DotNetTypeName, BuildsGenericNamesWithQualifiedArguments) {
  // The caller gives the bare name; the arity suffix `2 comes from the number of arguments.
  const DotNetTypeName name = DotNetTypeName::Generic(
      "System.Collections.Generic.Dictionary",
      {DotNetTypeName::System("System.String"), DotNetTypeName::System("System.Object")});
  EXPECT_EQ(name.ToString(),
            "System.Collections.Generic.Dictionary`2[[System.String, mscorlib, Version=2.0.0.0, "
            "Culture=neutral, PublicKeyToken=b77a5c561934e089],[System.Object, mscorlib, "
            "Version=2.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]");
  EXPECT_EQ(
      DotNetTypeName::Generic("System.Collections.Generic.List",
                              {DotNetTypeName::Of("LevelData", "Blubbermere, Version=0.0.0.0")})
          .ToString(),
      "System.Collections.Generic.List`1[[LevelData, Blubbermere, Version=0.0.0.0]]");
}

TEST(DotNetTypeName, ParsesNamesOfAnyLibraryVersion) {
  const std::string mono =
      "System.Collections.Generic.Dictionary`2[[System.String, mscorlib, Version=4.0.0.0, "
      "Culture=neutral, PublicKeyToken=b77a5c561934e089],[System.Object, mscorlib, "
      "Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
  const auto name = DotNetTypeName::Parse(mono);
  ASSERT_TRUE(name);
  EXPECT_TRUE(name->Is("System.Collections.Generic.Dictionary`2"));
  ASSERT_EQ(name->arguments.size(), 2u);
  EXPECT_TRUE(name->arguments[0].Is("System.String", "mscorlib"));
  EXPECT_TRUE(name->arguments[1].Is("System.Object", "mscorlib"));
  EXPECT_FALSE(name->arguments[1].Is("System.Object", "Blubbermere"));
  EXPECT_EQ(name->arguments[0].assembly,
            "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089");
  EXPECT_EQ(name->ToString(), mono) << "parsing keeps every character";
}

TEST(DotNetTypeName, ParsesArraysNestingAndShortForms) {
  const auto pairs = DotNetTypeName::Parse(
      "System.Collections.Generic.KeyValuePair`2[[System.String, mscorlib],[System.Object, "
      "mscorlib]][]");
  ASSERT_TRUE(pairs);
  EXPECT_EQ(pairs->arraySuffix, "[]");
  EXPECT_FALSE(pairs->Is("System.Collections.Generic.KeyValuePair`2"))
      << "an array is not the type";

  // The first "]]" closes the inner argument list, so the ", mscorlib" after it belongs to the
  // inner List and not to Int32.
  const auto nested = DotNetTypeName::Parse(
      "System.Collections.Generic.List`1[[System.Collections.Generic.List`1[[System.Int32, "
      "mscorlib]], mscorlib]]");
  ASSERT_TRUE(nested);
  EXPECT_TRUE(nested->arguments.at(0).arguments.at(0).Is("System.Int32", "mscorlib"));

  // With single brackets a comma would separate arguments, so such an argument has no room for an
  // assembly.
  const auto shortForm = DotNetTypeName::Parse("List`1[System.String]");
  ASSERT_TRUE(shortForm);
  EXPECT_TRUE(shortForm->arguments.at(0).Is("System.String"));
  EXPECT_TRUE(shortForm->arguments.at(0).assembly.empty());

  // The comma inside "[,]" marks a second dimension; only the one after the bracket starts the
  // assembly.
  const auto qualified = DotNetTypeName::Parse("LevelData[,], Blubbermere, Version=0.0.0.0");
  ASSERT_TRUE(qualified);
  EXPECT_EQ(qualified->name, "LevelData");
  EXPECT_EQ(qualified->arraySuffix, "[,]");
  EXPECT_EQ(qualified->AssemblySimpleName(), "Blubbermere");
}

TEST(DotNetTypeName, RefusesTextThatIsNoTypeName) {
  // Among these are an unclosed list, a stray bracket, text after the arguments, arguments without
  // a name, and a comma with no assembly behind it.
  const std::vector<std::string> texts = {
      "",         "List`1[[System.String", "A]", "A[[B]]x", "[[A]]", "A, ", " A",
      "A[[B, ]]", std::string(200, '[')};
  for (const std::string& text : texts) {
    EXPECT_FALSE(DotNetTypeName::Parse(text)) << text;
  }
  std::string deep;
  for (int i = 0; i < 100; ++i) deep += "A`1[[";
  EXPECT_FALSE(DotNetTypeName::Parse(deep)) << "deep nesting ends in a refusal, not a crash";
}

}  // namespace
}  // namespace engine
