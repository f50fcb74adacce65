#pragma once
// How the linker client reads the parts of a line of values: numbers as numbers or as texts,
// finite as a float; the items of an entry; the names of JSON kinds for its warnings. Object
// keys keep the line's order, since entry i of an object of values belongs to input i.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game::vantor {

class LinkerValues {
 public:
  using Json = nlohmann::ordered_json;

  // Deeper than any line of values needs (four levels); a hostile line of nested brackets is
  // refused before it is parsed.
  static constexpr int kMaxNesting = 16;

  // A decimal number with a point ("0.5", "-12", "1e3"): the whole text, finite as a float.
  static std::optional<float> ParseDecimal(std::string_view text);
  // A plain item's share of its input's sum: a number, a text holding one, a truth value; any
  // other text, null and numbers beyond a float count as 0.
  static float PlainValue(const Json& item);
  // A device's value: a number, or a text holding one; anything else throws.
  static float DeviceValue(const std::string& device, const Json& value);
  static const char* KindName(const Json& item);
  static std::size_t ChildCount(const Json& item);
  // An empty array: the entry of a missing input and the values of a line without any.
  static const Json& Empty();
};

}  // namespace game::vantor
