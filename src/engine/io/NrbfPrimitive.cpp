/*
 * Links a primitive value, its type code and its printed name, and checks raw input before it
 * becomes one of them. TypeOf goes from the variant to the code through a table that runs parallel
 * to the variant's alternatives. NameOf turns a code into text for messages. IsPrimitiveType and
 * IsDecimalText let a parser refuse a code byte or a decimal's text that the types here cannot
 * represent.
 */
#include "engine/io/NrbfPrimitive.h"

#include <array>

namespace engine {

namespace {

// In the order of the variant's alternatives.
constexpr std::array kTypes{
    NrbfPrimitiveType::Boolean, NrbfPrimitiveType::Byte,     NrbfPrimitiveType::Char,
    NrbfPrimitiveType::Decimal, NrbfPrimitiveType::Double,   NrbfPrimitiveType::Int16,
    NrbfPrimitiveType::Int32,   NrbfPrimitiveType::Int64,    NrbfPrimitiveType::SByte,
    NrbfPrimitiveType::Single,  NrbfPrimitiveType::TimeSpan, NrbfPrimitiveType::DateTime,
    NrbfPrimitiveType::UInt16,  NrbfPrimitiveType::UInt32,   NrbfPrimitiveType::UInt64,
};
// Compares the lengths only. Two swapped entries would still compile and make TypeOf give the
// wrong code, so a new alternative must go in at the same position in both lists.
static_assert(kTypes.size() == std::variant_size_v<NrbfPrimitive>);

}  // namespace

NrbfPrimitiveType TypeOf(const NrbfPrimitive& value) {
  // An std::int32_t is alternative 6, and kTypes[6] is Int32.
  return kTypes[value.index()];
}

std::string NameOf(NrbfPrimitiveType type) {
  switch (type) {
    case NrbfPrimitiveType::Boolean:
      return "Boolean";
    case NrbfPrimitiveType::Byte:
      return "Byte";
    case NrbfPrimitiveType::Char:
      return "Char";
    case NrbfPrimitiveType::Decimal:
      return "Decimal";
    case NrbfPrimitiveType::Double:
      return "Double";
    case NrbfPrimitiveType::Int16:
      return "Int16";
    case NrbfPrimitiveType::Int32:
      return "Int32";
    case NrbfPrimitiveType::Int64:
      return "Int64";
    case NrbfPrimitiveType::SByte:
      return "SByte";
    case NrbfPrimitiveType::Single:
      return "Single";
    case NrbfPrimitiveType::TimeSpan:
      return "TimeSpan";
    case NrbfPrimitiveType::DateTime:
      return "DateTime";
    case NrbfPrimitiveType::UInt16:
      return "UInt16";
    case NrbfPrimitiveType::UInt32:
      return "UInt32";
    case NrbfPrimitiveType::UInt64:
      return "UInt64";
  }
  // Reached by a value cast from a number without an enumerator: 4 gives "type 4".
  return "type " + std::to_string(static_cast<int>(type));
}

bool IsPrimitiveType(std::uint8_t code) {
  return code >= 1 && code <= 16 && code != 4;
}

// For "-12.50" the sign is dropped, then two digits and two fraction digits are counted and i
// reaches the end. ".5" passes, since the whole part may be empty; "5.", "-" and the empty text
// fail, and "1e5" fails because the scan stops at the 'e'.
bool IsDecimalText(std::string_view s) {
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  std::size_t digits = 0, i = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    std::size_t fraction = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++fraction;
    if (fraction == 0) return false;
    digits += fraction;
  }
  // A .NET decimal has at most 29 digits; leading and trailing zeros may add some.
  return i == s.size() && digits > 0 && digits <= 60;
}

}  // namespace engine
