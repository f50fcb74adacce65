#pragma once
// How a content file's text reads as a number. Every number of a scene, template, project
// setting, material or sprite file goes through here, so that no file sets NaN, an infinity or
// a value its field cannot hold: such a value would travel far before it broke anything (a
// NaN body position aborts inside the physics library).

#include <string>
#include <string_view>

namespace engine::scenefile {

enum class NumberProblem {
  None,
  NotANumber,  // "fast", "1.5.2", "0x10"
  NotFinite,   // ".nan", ".inf", "-.inf" (YAML's spellings), "nan", "inf"
  OutOfRange,  // beyond what the field's type holds: 1e300 for a float
};

// The largest magnitudes of the field types, for `limit`.
inline constexpr double kFloatLimit = 3.4028234663852886e38;
inline constexpr double kDoubleLimit = 1.7976931348623157e308;

// Reads `text` (a YAML scalar, trailing blanks allowed, as YAML's own readers allow them) into
// `out` when it is a finite number no larger than `limit` in magnitude; `out` is left alone
// otherwise. A number too small to be held reads as 0, as it always has.
NumberProblem ParseNumber(std::string_view text, double limit, double& out);

// The tail of a message about `text`, to follow the field's name: "expects a number, not
// 'fast'", "is '.nan', not a finite number", "is out of range: 1e300 (a float holds at most
// 3.4e+38)".
std::string DescribeNumberProblem(NumberProblem problem, std::string_view text, double limit);

// Whole numbers for int fields: decimal, or hexadecimal and octal as YAML's reader takes them.
enum class WholeProblem { None, NotAWholeNumber, OutOfRange };
WholeProblem ParseWhole(std::string_view text, long long min, long long max, long long& out);

}  // namespace engine::scenefile
