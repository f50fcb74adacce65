/*
 * Turns scalar text into checked numbers without throwing: the parsers return a problem code and
 * write the result only on success, and DescribeNumberProblem words the code for a message. Both
 * parsers trim trailing blanks, then require std::from_chars to consume all that is left, so
 * half-read text such as "12abc" is refused.
 */
#include "engine/scenefile/ContentNumber.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include <fmt/format.h>

namespace engine::scenefile {
namespace {

// Leading blanks stay, and from_chars does not skip them, so " 5" is not a number.
std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// from_chars does not know these dotted forms; without this test they would be reported as not a
// number instead of not finite.
bool IsYamlNonFinite(std::string_view t) {
  for (std::string_view s : {".nan", ".NaN", ".NAN", ".inf", ".Inf", ".INF", "+.inf", "+.Inf",
                             "+.INF", "-.inf", "-.Inf", "-.INF"})
    if (t == s) return true;
  return false;
}

// A number out of a double's range is either too large or too small; only the first is an
// error. Its exponent tells which.
bool Underflows(std::string_view t) {
  const std::size_t e = t.find_first_of("eE");
  return e != std::string_view::npos && e + 1 < t.size() && t[e + 1] == '-';
}

}  // namespace

NumberProblem ParseNumber(std::string_view text, double limit, double& out) {
  std::string_view t = TrimEnd(text);
  if (IsYamlNonFinite(t)) return NumberProblem::NotFinite;
  // from_chars accepts no leading plus, so "+5" is cut to "5". In "+-5" the plus is kept, which
  // makes the parse fail instead of reading -5.
  if (t.size() > 1 && t[0] == '+' && t[1] != '-' && t[1] != '+') t.remove_prefix(1);
  if (t.empty()) return NumberProblem::NotANumber;
  double value = 0.0;
  const char* end = t.data() + t.size();
  const auto [stop, ec] = std::from_chars(t.data(), end, value, std::chars_format::general);
  // "1.5.2" stops at the second point and "0x10" at the x, so both end here.
  if (stop != end) return NumberProblem::NotANumber;
  if (ec == std::errc::result_out_of_range) {
    // 1e400 is refused, while 1e-400 has a negative exponent and becomes 0.
    if (!Underflows(t)) return NumberProblem::OutOfRange;
    value = 0.0;
  } else if (ec != std::errc()) {
    return NumberProblem::NotANumber;
  }
  // from_chars itself reads "nan" and "inf" successfully, so they have to be caught after parsing.
  if (!std::isfinite(value)) return NumberProblem::NotFinite;
  // 1e39 fits a double but exceeds kFloatLimit, so it is refused for a float. The limit itself is
  // allowed.
  if (std::fabs(value) > limit) return NumberProblem::OutOfRange;
  out = value;
  return NumberProblem::None;
}

std::string DescribeNumberProblem(NumberProblem problem, std::string_view text, double limit) {
  switch (problem) {
    case NumberProblem::None:
      return "is a number";
    case NumberProblem::NotANumber:
      return fmt::format("expects a number, not '{}'", text);
    case NumberProblem::NotFinite:
      return fmt::format("is '{}', not a finite number", text);
    case NumberProblem::OutOfRange:
      // The wording depends on an exact match, so callers should pass the constant kFloatLimit
      // itself.
      return fmt::format("is out of range: {} ({} holds at most {:.2g})", text,
                         limit == kFloatLimit ? "a float" : "a number", limit);
  }
  return {};
}

// The sign is taken off before the base is chosen, so "-0x10" reads as -16 and "017" as 15. A lone
// "0" stays decimal.
WholeProblem ParseWhole(std::string_view text, long long min, long long max, long long& out) {
  std::string_view t = TrimEnd(text);
  bool negative = false;
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  int base = 10;
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    base = 16;
    t.remove_prefix(2);
  } else if (t.size() > 1 && t[0] == '0') {
    base = 8;
    t.remove_prefix(1);
  }
  if (t.empty() || t[0] == '-' || t[0] == '+') return WholeProblem::NotAWholeNumber;
  unsigned long long magnitude = 0;
  const char* end = t.data() + t.size();
  const auto [stop, ec] = std::from_chars(t.data(), end, magnitude, base);
  // Tested before the range, so long digits followed by a letter count as malformed, not too
  // large. "08" also ends here, since 8 is no octal digit.
  if (stop != end) return WholeProblem::NotAWholeNumber;
  if (ec == std::errc::result_out_of_range) return WholeProblem::OutOfRange;
  if (ec != std::errc()) return WholeProblem::NotAWholeNumber;
  constexpr unsigned long long kLargest = 1ull << 63;  // the magnitude of a long long's minimum
  if (magnitude > kLargest || (!negative && magnitude == kLargest)) return WholeProblem::OutOfRange;
  // Subtracting in unsigned arithmetic wraps without overflow: a magnitude of 5 becomes 2^64 - 5,
  // which converts to -5. Negating a signed value could not reach the minimum of long long.
  const long long value =
      negative ? static_cast<long long>(0ull - magnitude) : static_cast<long long>(magnitude);
  if (value < min || value > max) return WholeProblem::OutOfRange;
  out = value;
  return WholeProblem::None;
}

}  // namespace engine::scenefile
