#include "engine/io/DotNetCollections.h"

#include <array>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

// HashHelpers.primes of .NET's reference source, in order.
constexpr std::array<std::int32_t, 72> kPrimes{
    3,       7,       11,      17,      23,      29,      37,      47,      59,
    71,      89,      107,     131,     163,     197,     239,     293,     353,
    431,     521,     631,     761,     919,     1103,    1327,    1597,    1931,
    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
    12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,
    62851,   75431,   90523,   108631,  130363,  156437,  187751,  225307,  270371,
    324449,  389357,  467237,  560689,  672827,  807403,  968897,  1162687, 1395263,
    1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

constexpr std::int32_t kHashPrime = 101;
// The largest array .NET allocates for a hash table.
constexpr std::int32_t kMaxPrimeArrayLength = 0x7FEFFFFD;
// The largest array .NET allocates of a reference or a small type.
constexpr std::int32_t kMaxArrayLength = 0x7FEFFFFF;

}  // namespace

bool DotNetCollections::IsPrime(std::int32_t candidate) {
  if ((candidate & 1) != 0) {
    const auto limit = static_cast<std::int32_t>(std::sqrt(static_cast<double>(candidate)));
    for (std::int32_t divisor = 3; divisor <= limit; divisor += 2)
      if (candidate % divisor == 0) return false;
    return true;
  }
  return candidate == 2;
}

std::int32_t DotNetCollections::GetPrime(std::int32_t min) {
  if (min < 0) throw std::invalid_argument("GetPrime of a negative size");
  for (std::int32_t prime : kPrimes)
    if (prime >= min) return prime;
  for (std::int64_t i = min | 1; i < INT32_MAX; i += 2) {
    const auto candidate = static_cast<std::int32_t>(i);
    if (IsPrime(candidate) && (candidate - 1) % kHashPrime != 0) return candidate;
  }
  return min;
}

std::int32_t DotNetCollections::ExpandPrime(std::int32_t oldSize) {
  // .NET doubles in 32-bit arithmetic and compares as unsigned, so an overflow lands here too.
  const std::uint32_t newSize = static_cast<std::uint32_t>(oldSize) * 2u;
  if (newSize > static_cast<std::uint32_t>(kMaxPrimeArrayLength) && kMaxPrimeArrayLength > oldSize)
    return kMaxPrimeArrayLength;
  return GetPrime(static_cast<std::int32_t>(newSize));
}

std::int32_t DotNetCollections::DictionaryHashSize(std::size_t count) {
  if (count == 0) return 0;
  if (count > static_cast<std::size_t>(kMaxPrimeArrayLength))
    throw std::length_error("a Dictionary cannot hold that many entries");
  // The first addition makes GetPrime(0) buckets; an addition to a full table expands it.
  std::int32_t size = GetPrime(0);
  while (static_cast<std::size_t>(size) < count) size = ExpandPrime(size);
  return size;
}

std::int32_t DotNetCollections::ListCapacity(std::size_t count) {
  if (count == 0) return 0;
  if (count > static_cast<std::size_t>(kMaxArrayLength))
    throw std::length_error("a List cannot hold that many items");
  std::int64_t capacity = 4;
  while (capacity < static_cast<std::int64_t>(count))
    capacity = std::min<std::int64_t>(capacity * 2, kMaxArrayLength);
  return static_cast<std::int32_t>(
      std::max<std::int64_t>(capacity, static_cast<std::int64_t>(count)));
}

}  // namespace engine
