/*
 * Converts JSON items from the linker into floats and describes their kind and size. Text and
 * numbers pass the same finite and range tests; PlainValue then turns failures into 0, while
 * DeviceValue throws.
 */
#include "game/vantor/LinkerValues.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace game::vantor {

std::optional<float> LinkerValues::ParseDecimal(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // std::from_chars does not accept a leading plus sign, so "+1.5" needs it removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // from_chars also accepts "inf" and "nan", so these are refused here. The range test must
  // precede the cast, as a double such as 1e39 does not fit a float.
  if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max())
    return std::nullopt;
  return static_cast<float>(value);
}

namespace {

std::optional<float> NumberOf(const LinkerValues::Json& number) {
  const double value = number.get<double>();
  if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max())
    return std::nullopt;
  return static_cast<float>(value);
}

}  // namespace

float LinkerValues::PlainValue(const Json& item) {
  if (item.is_number()) return NumberOf(item).value_or(0.0f);
  if (item.is_string()) return ParseDecimal(item.get_ref<const std::string&>()).value_or(0.0f);
  if (item.is_boolean()) return item.get<bool>() ? 1.0f : 0.0f;
  return 0.0f;
}

// Stricter than PlainValue: a boolean, null, array, object or unparsable string leaves number
// empty and throws, with the device and the JSON text in the message.
float LinkerValues::DeviceValue(const std::string& device, const Json& value) {
  std::optional<float> number;
  if (value.is_number()) number = NumberOf(value);
  if (value.is_string()) number = ParseDecimal(value.get_ref<const std::string&>());
  if (!number)
    throw std::runtime_error("the value of device '" + device +
                             "' is not a number: " + value.dump());
  return *number;
}

const char* LinkerValues::KindName(const Json& item) {
  switch (item.type()) {
    case Json::value_t::array:
      return "Array";
    case Json::value_t::object:
      return "Object";
    case Json::value_t::string:
      return "String";
    case Json::value_t::boolean:
      return "Boolean";
    case Json::value_t::null:
      return "NullValue";
    // Covers the signed, unsigned and floating-point number types, which the library keeps apart.
    default:
      return "Number";
  }
}

std::size_t LinkerValues::ChildCount(const Json& item) {
  // The library's size() gives 1 for a plain number or string, so only containers are asked.
  return item.is_array() || item.is_object() ? item.size() : 0;
}

// One static array backs every call, so the returned reference stays valid after the call.
const LinkerValues::Json& LinkerValues::Empty() {
  static const Json empty = Json::array();
  return empty;
}

}  // namespace game::vantor
