/*
 * Translates replay headers and frames to single lines of JSON and back. A frame line carries its
 * duration and only the fields that differ from the state before, so it has meaning only on top of
 * the earlier lines; decoding returns those changes and leaves applying them to the caller. The
 * writing helpers mirror the reading ones, and a change to a field's form has to be made on both
 * sides. Reading is strict: an unknown field, a wrong type or a missing required value throws,
 * with a message that names the field but not the file or line.
 */
#include "engine/input/ReplayCodec.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine::detail {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kVersionKey = "blubbermere-replay";
// 65536, itself allowed; checked on reading only.
constexpr std::int64_t kMaxScreenSide = 1 << 16;

// Being [[noreturn]], it lets the code after a failed check assume the check held, for instance
// that an iterator may be dereferenced.
[[noreturn]] void Fail(std::string message) {
  throw ReplayCodec::Error(std::move(message));
}

// ---- writing

Json Number(float f) {
  // Widening float to double is exact, and the JSON text restores the same double, so ReadFloat's
  // cast gives back the very same float.
  return static_cast<double>(f);
}

Json Pair(Vector2 v) {
  return Json::array({Number(v.x), Number(v.y)});
}

// The set's order makes equal key sets give equal text. ReadKeys accepts both forms written here.
Json KeyList(const std::set<KeyCode>& keys) {
  Json list = Json::array();
  for (KeyCode k : keys) {
    const std::string_view name = KeyCodeName(k);
    // A number without a name still round-trips.
    if (name.empty())
      list.push_back(static_cast<int>(k));
    else
      list.push_back(name);
  }
  return list;
}

// Writes exactly the five fields that ReadTouches demands; one added here must be added there, or
// it is refused as unknown.
Json TouchList(const std::vector<Touch>& touches) {
  Json list = Json::array();
  for (const Touch& t : touches) {
    list.push_back({{"fingerId", t.fingerId},
                    {"position", Pair(t.position)},
                    {"deltaPosition", Pair(t.deltaPosition)},
                    {"phase", EnumName(t.phase)},
                    {"tapCount", t.tapCount}});
  }
  return list;
}

// Unlike the key and touch lists, which are written whole, axes are written one by one: a changed
// or new axis with its value, a vanished one as null. From {X: 0.5, Y: 1} to {X: 0.5, Z: 0} the
// result is {Z: 0, Y: null}. An empty object means no change, and EncodeFrame then omits the
// field.
Json AxisChanges(const InputState& before, const InputState& after) {
  Json changes = Json::object();
  for (const auto& [name, value] : after.axes) {
    const auto old = before.axes.find(name);
    // Compared by bits: -0.0 must survive, and so must a change between them.
    if (old == before.axes.end() || std::signbit(old->second) != std::signbit(value) ||
        old->second != value)
      changes[name] = Number(value);
  }
  for (const auto& [name, value] : before.axes)
    if (!after.axes.contains(name)) changes[name] = nullptr;
  return changes;
}

// Plain == calls 0.0 and -0.0 equal; the sign test makes that change count, so that it gets
// recorded.
bool SameBits(float a, float b) {
  return a == b && std::signbit(a) == std::signbit(b);
}
bool SameBits(Vector2 a, Vector2 b) {
  return SameBits(a.x, b.x) && SameBits(a.y, b.y);
}

// An indent of -1 gives compact output, and line breaks inside strings are escaped, so a record
// always stays on one line.
std::string Dump(const Json& j) {
  // Invalid UTF-8 from a backend must not stop the recording; it is written as U+FFFD.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// ---- reading

std::string Quoted(std::string_view field) {
  return fmt::format("\"{}\"", field);
}

double ReadDouble(const Json& v, std::string_view what) {
  if (!v.is_number()) Fail(fmt::format("{} must be a number", what));
  return v.get<double>();
}

float ReadFloat(const Json& v, std::string_view what) {
  const double d = ReadDouble(v, what);
  // The range is checked before narrowing because converting a double beyond float's range is
  // undefined. 1e39 is a valid double but is refused here.
  if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    Fail(fmt::format("{} is out of range", what));
  return static_cast<float>(d);
}

std::int64_t ReadInteger(const Json& v, std::string_view what, std::int64_t min, std::int64_t max) {
  const auto bad = [&] {
    Fail(fmt::format("{} must be a whole number from {} to {}", what, min, max));
  };
  // Non-negative literals are stored as unsigned, and one above the signed 64-bit range would turn
  // negative in get<std::int64_t>(). They are therefore compared as unsigned first, which requires
  // that max is not negative.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(max)) bad();
    return static_cast<std::int64_t>(u);
  }
  if (!v.is_number_integer()) bad();
  const auto i = v.get<std::int64_t>();
  if (i < min || i > max) bad();
  return i;
}

// The cast loses nothing as long as the caller's limits fit in an int.
int ReadInt(const Json& v, std::string_view what, std::int64_t min, std::int64_t max) {
  return static_cast<int>(ReadInteger(v, what, min, max));
}

// The reference points into `v`, so it must be copied before the parsed document goes away.
const std::string& ReadString(const Json& v, std::string_view what) {
  if (!v.is_string()) Fail(fmt::format("{} must be a string", what));
  return v.get_ref<const std::string&>();
}

Vector2 ReadPair(const Json& v, std::string_view what) {
  if (!v.is_array() || v.size() != 2) Fail(fmt::format("{} must be [x, y], two numbers", what));
  return {ReadFloat(v[0], what), ReadFloat(v[1], what)};
}

std::pair<int, int> ReadScreen(const Json& v, std::string_view what) {
  if (!v.is_array() || v.size() != 2)
    Fail(fmt::format("{} must be [width, height], two whole numbers", what));
  return {ReadInt(v[0], what, 0, kMaxScreenSide), ReadInt(v[1], what, 0, kMaxScreenSide)};
}

// Enums are stored by name, so reordering enumerators leaves old recordings readable, but renaming
// one does not.
template <ReflectedEnum E>
E ReadEnum(const Json& v, std::string_view what) {
  const std::string& name = ReadString(v, what);
  const std::optional<int> value = EnumInfoFor<E>().ValueOf(name);
  if (!value) Fail(fmt::format("{} names no {}: \"{}\"", what, EnumInfoFor<E>().name, name));
  return static_cast<E>(*value);
}

// An empty list is valid and means that nothing is held; repeated entries collapse in the set. A
// fraction such as 3.5 is a number too, but ReadInt refuses it.
std::set<KeyCode> ReadKeys(const Json& v, std::string_view what) {
  if (!v.is_array()) Fail(fmt::format("{} must be a list of key names", what));
  std::set<KeyCode> keys;
  for (const Json& item : v) {
    if (item.is_number()) {
      keys.insert(static_cast<KeyCode>(ReadInt(item, what, 1, 0xFFFF)));
      continue;
    }
    const std::string& name = ReadString(item, fmt::format("every entry of {}", what));
    const std::optional<KeyCode> key = KeyCodeFromName(name);
    if (!key) Fail(fmt::format("{} holds \"{}\", which is no KeyCode name", what, name));
    keys.insert(*key);
  }
  return keys;
}

std::vector<Touch> ReadTouches(const Json& v) {
  if (!v.is_array()) Fail("\"touches\" must be a list of touches");
  std::vector<Touch> touches;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const Json& item = v[i];
    const std::string where = fmt::format("touch {}", i);
    if (!item.is_object()) Fail(fmt::format("{} must be an object", where));
    // Unknown names are refused so that a misspelt field is reported instead of silently ignored.
    for (const auto& [key, value] : item.items()) {
      (void)value;
      if (key != "fingerId" && key != "position" && key != "deltaPosition" && key != "phase" &&
          key != "tapCount")
        Fail(fmt::format("{}: unknown field \"{}\"", where, key));
    }
    // All five fields are required, since a touch is not stored as a difference from the frame
    // before.
    const auto field = [&](const char* name) -> const Json& {
      const auto it = item.find(name);
      if (it == item.end()) Fail(fmt::format("{}: missing \"{}\"", where, name));
      return *it;
    };
    Touch t;
    t.fingerId = ReadInt(field("fingerId"), where + " fingerId", std::numeric_limits<int>::min(),
                         std::numeric_limits<int>::max());
    t.position = ReadPair(field("position"), where + " position");
    t.deltaPosition = ReadPair(field("deltaPosition"), where + " deltaPosition");
    t.phase = ReadEnum<TouchPhase>(field("phase"), where + " phase");
    t.tapCount =
        ReadInt(field("tapCount"), where + " tapCount", 0, std::numeric_limits<int>::max());
    touches.push_back(t);
  }
  return touches;
}

// Malformed text raises SyntaxError, while well-formed JSON with wrong content raises Error
// through Fail, so a caller can tell the two apart.
Json Parse(std::string_view line) {
  try {
    return Json::parse(line);
  } catch (const Json::parse_error& e) {
    // Keep nlohmann's reason, drop its "[json.exception...] parse error at line 1, " prefix:
    // the caller names the line.
    std::string reason = e.what();
    // Leaves text such as "column 5: syntax error ..."; if the library's wording has no "column ",
    // the whole message is kept.
    if (const auto at = reason.find("column "); at != std::string::npos) reason.erase(0, at);
    throw ReplayCodec::SyntaxError(fmt::format("not valid JSON: {}", reason));
  }
}

}  // namespace

// ordered_json keeps insertion order, so the version key opens the line. DecodeHeader requires
// every field written here and refuses others.
std::string ReplayCodec::EncodeHeader(const ReplayHeader& h) {
  Json j;
  j[kVersionKey] = ReplayHeader::kVersion;
  j["seed"] = h.seed;
  j["scene"] = h.scene;
  j["screen"] = Json::array({h.screenWidth, h.screenHeight});
  j["device"] = EnumName(h.device);
  j["platform"] = EnumName(h.platform);
  return Dump(j);
}

// `a` is the state before and `b` the new one. If only the mouse moved from (10, 20) to (12, 20),
// the line is {"dt":0.016,"mouse":[12.0,20.0]}. Going back to nothing is a change too: releasing
// the last key writes an empty "keys" list. cursorVisible is left out because the game sets it,
// not the device.
std::string ReplayCodec::EncodeFrame(double dt, const InputState& a, const InputState& b) {
  Json j;
  // Kept as a double, unlike the state's floats, so that the replay clock adds up the same
  // durations.
  j["dt"] = dt;
  if (!SameBits(a.mousePosition, b.mousePosition)) j["mouse"] = Pair(b.mousePosition);
  if (a.mouseButtons != b.mouseButtons) j["buttons"] = b.mouseButtons;
  if (!SameBits(a.mouseScrollDelta, b.mouseScrollDelta)) j["scroll"] = Pair(b.mouseScrollDelta);
  if (a.keys != b.keys) j["keys"] = KeyList(b.keys);
  if (a.joystickButtons != b.joystickButtons) j["joystickButtons"] = KeyList(b.joystickButtons);
  if (a.touches != b.touches) j["touches"] = TouchList(b.touches);
  if (Json axes = AxisChanges(a, b); !axes.empty()) j["axes"] = std::move(axes);
  if (a.joystickNames != b.joystickNames) j["joysticks"] = b.joystickNames;
  if (a.inputString != b.inputString) j["text"] = b.inputString;
  if (a.screenWidth != b.screenWidth || a.screenHeight != b.screenHeight)
    j["screen"] = Json::array({b.screenWidth, b.screenHeight});
  if (!SameBits(a.dpi, b.dpi)) j["dpi"] = Number(b.dpi);
  if (a.deviceType != b.deviceType) j["device"] = EnumName(b.deviceType);
  if (a.platform != b.platform) j["platform"] = EnumName(b.platform);
  return Dump(j);
}

ReplayHeader ReplayCodec::DecodeHeader(std::string_view line) {
  const Json j = Parse(line);
  if (!j.is_object() || !j.contains(kVersionKey))
    Fail(fmt::format("not a replay: the first line must be the header {{\"{}\": {}, ...}}",
                     kVersionKey, ReplayHeader::kVersion));
  const Json& version = j[kVersionKey];
  // Tested before the field names, so that a file of another version is reported as such and not
  // as having an unknown field.
  if (!version.is_number_integer() || version.get<std::int64_t>() != ReplayHeader::kVersion)
    Fail(fmt::format("replay version {} is not supported (this build reads version {})",
                     version.dump(), ReplayHeader::kVersion));
  for (const auto& [key, value] : j.items()) {
    (void)value;
    if (key != kVersionKey && key != "seed" && key != "scene" && key != "screen" &&
        key != "device" && key != "platform")
      Fail(fmt::format("unknown header field \"{}\"", key));
  }
  const auto field = [&](const char* name) -> const Json& {
    const auto it = j.find(name);
    if (it == j.end()) Fail(fmt::format("the header has no \"{}\"", name));
    return *it;
  };
  ReplayHeader h;
  const Json& seed = field("seed");
  // Checked here and not through ReadInteger, whose signed limit would shut out seeds from 2^63
  // upwards.
  if (!seed.is_number_unsigned())
    Fail(fmt::format("\"seed\" must be a whole number from 0 to {}",
                     std::numeric_limits<std::uint64_t>::max()));
  h.seed = seed.get<std::uint64_t>();
  h.scene = ReadString(field("scene"), Quoted("scene"));
  std::tie(h.screenWidth, h.screenHeight) = ReadScreen(field("screen"), Quoted("screen"));
  h.device = ReadEnum<DeviceType>(field("device"), Quoted("device"));
  h.platform = ReadEnum<RuntimePlatform>(field("platform"), Quoted("platform"));
  return h;
}

// Absent fields stay unset in the result, which means "as in the frame before"; only "dt" is
// required.
ReplayFrame ReplayCodec::DecodeFrame(std::string_view line) {
  const Json j = Parse(line);
  if (!j.is_object()) Fail("a frame must be a JSON object {\"dt\": seconds, ...}");
  ReplayFrame f;
  const auto dt = j.find("dt");
  if (dt == j.end()) Fail("the frame has no \"dt\"");
  // A "dt" that is no number becomes -1, so the test below rejects it with the same message.
  // Written as !(dt >= 0), that test would catch NaN as well.
  f.dt = dt->is_number() ? dt->get<double>() : -1.0;
  if (!(f.dt >= 0.0) || !std::isfinite(f.dt))
    Fail(fmt::format("\"dt\" must be a number of seconds, zero or more, not {}", dt->dump()));

  for (const auto& [key, v] : j.items()) {
    const std::string what = Quoted(key);
    if (key == "dt") continue;
    if (key == "mouse") {
      f.mouse = ReadPair(v, what);
    } else if (key == "buttons") {
      // One bit per button: with seven buttons the limit is (1 << 7) - 1 = 127, all of them held.
      f.buttons = static_cast<std::uint32_t>(ReadInt(v, what, 0, (1 << kMouseButtonCount) - 1));
    } else if (key == "scroll") {
      f.scroll = ReadPair(v, what);
    } else if (key == "keys") {
      f.keys = ReadKeys(v, what);
    } else if (key == "joystickButtons") {
      f.joystickButtons = ReadKeys(v, what);
    } else if (key == "touches") {
      f.touches = ReadTouches(v);
    } else if (key == "joysticks") {
      if (!v.is_array()) Fail("\"joysticks\" must be a list of names");
      std::vector<std::string> names;
      for (const Json& name : v) names.push_back(ReadString(name, "every entry of \"joysticks\""));
      f.joysticks = std::move(names);
    } else if (key == "axes") {
      if (!v.is_object()) Fail("\"axes\" must be an object of numbers (null: no longer reported)");
      // Three cases stay distinct: a number sets the axis, null (stored as nullopt) removes it,
      // and an axis not listed keeps its value. Removal differs from 0, since Axis returns nullopt
      // for a custom name no longer reported.
      for (const auto& [name, value] : v.items()) {
        if (value.is_null())
          f.axes.insert_or_assign(name, std::nullopt);
        else
          f.axes.insert_or_assign(name, ReadFloat(value, fmt::format("axis \"{}\"", name)));
      }
    } else if (key == "text") {
      f.text = ReadString(v, what);
    } else if (key == "screen") {
      f.screen = ReadScreen(v, what);
    } else if (key == "dpi") {
      f.dpi = ReadFloat(v, what);
    } else if (key == "device") {
      f.device = ReadEnum<DeviceType>(v, what);
    } else if (key == "platform") {
      f.platform = ReadEnum<RuntimePlatform>(v, what);
    } else {
      Fail(fmt::format("unknown field {}", what));
    }
  }
  return f;
}

}  // namespace engine::detail
