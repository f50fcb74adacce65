#pragma once
// The sizes .NET's standard collections grow to, which their serialized form carries: a
// .NET reader rebuilds a Dictionary from its bucket count ("HashSize") and drops its pairs when
// that count is 0, and a List's item array is as long as its capacity.

#include <cstddef>
#include <cstdint>

namespace engine {

class DotNetCollections {
 public:
  // HashHelpers.GetPrime: the smallest prime of .NET's table that is at least `min`; past the
  // table, the smallest odd prime p >= min with (p - 1) % 101 != 0. `min` must not be negative.
  static std::int32_t GetPrime(std::int32_t min);
  // HashHelpers.ExpandPrime: the size a full table of `oldSize` grows to.
  static std::int32_t ExpandPrime(std::int32_t oldSize);
  // HashHelpers.IsPrime.
  static bool IsPrime(std::int32_t candidate);

  // The bucket count of a new Dictionary<TKey, TValue> after `count` single additions (no
  // removals, no capacity given): 0 for none, then 3, 7, 17, 37, 89, 197, 431 ...
  static std::int32_t DictionaryHashSize(std::size_t count);
  // The capacity of a new List<T> after `count` single additions: 0, then 4, 8, 16 ...
  static std::int32_t ListCapacity(std::size_t count);
};

}  // namespace engine
