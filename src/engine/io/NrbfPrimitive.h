#pragma once
// The primitive values of MS-NRBF (the binary format of .NET's BinaryFormatter), each as the C++
// type that holds its whole range, so that a value read from a file is written back unchanged.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// The codes the format gives the primitive types. 4 is unused; 17 (Null) and 18 (String) only
// occur in method call records, which the codec does not read.
enum class NrbfPrimitiveType : std::uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
};

// .NET writes a decimal as its invariant text ("-12.50"); kept as text so no digit is lost.
struct NrbfDecimal {
  std::string text;
  friend bool operator==(const NrbfDecimal&, const NrbfDecimal&) = default;
};

// 100-nanosecond ticks.
struct NrbfTimeSpan {
  std::int64_t ticks = 0;
  friend bool operator==(const NrbfTimeSpan&, const NrbfTimeSpan&) = default;
};

// The 64 bits as written: ticks since 0001-01-01 in the low 62 bits, the kind (unspecified,
// UTC, local) in the top two.
struct NrbfDateTime {
  std::uint64_t bits = 0;
  friend bool operator==(const NrbfDateTime&, const NrbfDateTime&) = default;
};

// A Char is one UTF-16 code unit that is not a surrogate (a surrogate has no UTF-8 form).
using NrbfPrimitive = std::variant<bool, std::uint8_t, char32_t, NrbfDecimal, double, std::int16_t,
                                   std::int32_t, std::int64_t, std::int8_t, float, NrbfTimeSpan,
                                   NrbfDateTime, std::uint16_t, std::uint32_t, std::uint64_t>;

// The type code of a value.
NrbfPrimitiveType TypeOf(const NrbfPrimitive& value);
// "Int32", "Boolean" ...; "type <code>" for a code that names no primitive type.
std::string NameOf(NrbfPrimitiveType type);
// Whether a code read from a file names a primitive type the codec reads.
bool IsPrimitiveType(std::uint8_t code);
// Whether a text is a decimal as .NET writes one: an optional sign, digits, an optional
// fraction ("-12.50"). Anything else fails in a .NET reader too.
bool IsDecimalText(std::string_view text);

}  // namespace engine
