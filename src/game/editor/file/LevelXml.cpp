/*
 * Converts a level to XML text and back. Write builds a document from the three lists. Read parses
 * one, fills the lists through an ItemReader, and checks teleporter links once all lists are in.
 * Two kinds of trouble are kept apart: a format error stops the reading and empties the level,
 * while a problem is noted and the reading goes on. The number helpers serve both directions and
 * fix the exact spelling of floats.
 */
#include "game/editor/file/LevelXml.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/io/XmlText.h"

namespace game {

namespace {

constexpr const char* kRoot = "LevelSerializable";
constexpr const char* kXsi = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* kXsd = "http://www.w3.org/2001/XMLSchema";

// The result is a view into the caller's text, empty when the text holds nothing but blanks.
std::string_view Trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Attributes land in the file in the order they are appended here. pugixml copies each string, so
// the temporaries behind c_str() may die at the end of their line.
void AppendObject(pugi::xml_node list, const char* element, const LevelObject& object) {
  pugi::xml_node node = list.append_child(element);
  node.append_attribute("Name") = std::string(engine::EnumName(object.Name)).c_str();
  node.append_attribute("XCoordinate") = LevelXml::FormatSingle(object.XCoordinate).c_str();
  node.append_attribute("YCoordinate") = LevelXml::FormatSingle(object.YCoordinate).c_str();
  node.append_attribute("Rotation") = LevelXml::FormatSingle(object.Rotation).c_str();
}

// Reads one list item; the first failure wins and is kept in `error`.
class ItemReader {
 public:
  // Keeps a view and a reference, so the file's bytes and the LevelRead must outlive the reader.
  ItemReader(std::span<const std::uint8_t> bytes, LevelRead& read) : bytes_(bytes), read_(read) {}

  // Walks the attributes as they come, so their order does not matter, a missing one keeps the
  // member's default and an unknown one is skipped. Returns false only for a format error; a value
  // that is merely unplayable goes to Check and still returns true.
  bool Object(const pugi::xml_node& node, LevelObject& object) {
    for (const pugi::xml_attribute& attribute : node.attributes()) {
      const std::string_view name = attribute.name();
      if (name == "Name") {
        const auto kind =
            engine::EnumInfoFor<PlaceableObjectTypes>().ValueOf(Trim(attribute.value()));
        if (!kind)
          return Fail(
              node, "\"" + std::string(attribute.value()) + "\" is not a kind of placeable object");
        object.Name = static_cast<PlaceableObjectTypes>(*kind);
      } else if (name == "XCoordinate") {
        if (!Single(node, attribute, object.XCoordinate)) return false;
      } else if (name == "YCoordinate") {
        if (!Single(node, attribute, object.YCoordinate)) return false;
      } else if (name == "Rotation") {
        if (!Single(node, attribute, object.Rotation)) return false;
      }
    }
    // Runs after the loop because it needs the final values of all three numbers, whatever order
    // they came in.
    Check(node, object);
    return true;
  }

  bool Int(const pugi::xml_node& node, const char* attributeName, std::int32_t& value) {
    const pugi::xml_attribute attribute = node.attribute(attributeName);
    // An absent attribute is a success and leaves the default, so an entry without
    // TeleporterOutIndex points at exit 0, not at kNoExit.
    if (!attribute) return true;
    const auto parsed = LevelXml::ParseInt(attribute.value());
    if (!parsed)
      return Fail(node, std::string(attributeName) + " \"" + attribute.value() +
                            "\" is not a whole number");
    value = *parsed;
    return true;
  }

  void Problem(const pugi::xml_node& node, std::string reason) {
    // Keeps the first problem only; later ones are dropped and reading continues.
    if (!read_.problem) read_.problem = LevelFileIssue{Line(node), std::move(reason)};
  }

  // Overwrites whatever error is there, so the first failure survives only because callers stop as
  // soon as this returns false.
  bool Fail(const pugi::xml_node& node, std::string reason) {
    read_.formatError = LevelFileIssue{Line(node), std::move(reason)};
    return false;
  }

  std::size_t Line(const pugi::xml_node& node) const {
    return engine::XmlText::LineOf(bytes_, node);
  }

 private:
  bool Single(const pugi::xml_node& node, const pugi::xml_attribute& attribute, float& value) {
    const auto parsed = LevelXml::ParseSingle(attribute.value());
    if (!parsed)
      return Fail(node,
                  std::string(attribute.name()) + " \"" + attribute.value() + "\" is not a number");
    value = *parsed;
    return true;
  }

  void Check(const pugi::xml_node& node, const LevelObject& object) {
    const float values[] = {object.XCoordinate, object.YCoordinate, object.Rotation};
    // Finiteness has to be tested first: a NaN compares false with everything and would slip
    // through the distance test below. Rotation has no limit beyond being finite.
    for (const float value : values)
      if (!std::isfinite(value)) return Problem(node, "a value is not a finite number");
    if (std::abs(object.XCoordinate) > LevelXml::kMaxCoordinate ||
        std::abs(object.YCoordinate) > LevelXml::kMaxCoordinate)
      Problem(node, "the object lies more than " +
                        std::to_string(static_cast<int>(LevelXml::kMaxCoordinate)) +
                        " units from the middle");
  }

  std::span<const std::uint8_t> bytes_;
  LevelRead& read_;
};

}  // namespace

// Tries 7 significant digits and reads them back; if that gives another float it uses 9, which are
// enough to identify any float. 0.1f comes back from "0.1" and stays short. The float just above 1
// shortens to "1", which reads back as a different value, so it is written as "1.00000012".
std::string LevelXml::FormatSingle(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  char buffer[32];
  for (const int digits : {7, 9}) {
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    std::string text(buffer, error == std::errc() ? end : buffer);
    float back = 0.0f;
    std::from_chars(text.data(), text.data() + text.size(), back, std::chars_format::general);
    if (back != value && digits == 7) continue;
    // to_chars writes a small exponent as "1e-06"; the file's form is "1E-06".
    for (char& c : text)
      if (c == 'e') c = 'E';
    return text;
  }
  return "0";
}

std::optional<float> LevelXml::ParseSingle(std::string_view text) {
  text = Trim(text);
  if (text == "INF") return std::numeric_limits<float>::infinity();
  if (text == "-INF") return -std::numeric_limits<float>::infinity();
  if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
  // .NET's reader takes its own names of the infinities too.
  if (text == "Infinity") return std::numeric_limits<float>::infinity();
  if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
  // from_chars accepts a minus sign but no plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // Keeps from_chars from seeing "inf" or "nan". "-inf" gets past this test because of its sign
  // and is caught by the finiteness test further down.
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) ||
                        text.front() == '.' || text.front() == '-'))
    return std::nullopt;
  float value = 0.0f;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // Beyond a float's range reads as the infinity or the zero of its sign, as .NET's reader does.
  if (error == std::errc::result_out_of_range && end == text.data() + text.size()) {
    // from_chars leaves value untouched when out of range and does not say which end was passed,
    // so the text is read again as a double. "1e39" fits a double and is not below 1, so it
    // becomes infinity; "1e-50" is below 1 and becomes zero. Where even a double overflows or
    // underflows, the exponent's sign decides: "1e400" is infinity, "1e-400" zero. An infinity
    // made here is no format error; Check reports it as a problem.
    const bool negative = text.front() == '-';
    double wide = 0.0;
    const auto [wideEnd, wideError] = std::from_chars(text.data(), text.data() + text.size(), wide);
    const bool tiny = wideError == std::errc() ? std::abs(wide) < 1.0
                                               : text.find("e-") != std::string_view::npos ||
                                                     text.find("E-") != std::string_view::npos;
    (void)wideEnd;
    if (tiny) return negative ? -0.0f : 0.0f;
    return negative ? -std::numeric_limits<float>::infinity()
                    : std::numeric_limits<float>::infinity();
  }
  // The whole text must be used up, so "1.5x" and "1 2" are refused.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // from_chars takes "inf" and "nan" spelled its own ways; the serializer does not.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// Refuses anything that is not one whole 32-bit number: "1.0" and "12a" leave characters over, and
// "3000000000" is out of range.
std::optional<std::int32_t> LevelXml::ParseInt(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string LevelXml::Write(const LevelSerializable& level) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child(kRoot);
  root.append_attribute("xmlns:xsd") = kXsd;
  root.append_attribute("xmlns:xsi") = kXsi;
  // The lists are created before any object is added, which fixes their order and keeps them in
  // the file when they are empty.
  pugi::xml_node objects = root.append_child("LevelObjects");
  pugi::xml_node entries = root.append_child("TeleportersIn");
  pugi::xml_node exits = root.append_child("TeleportersOut");
  for (const LevelObject& object : level.LevelObjects) AppendObject(objects, "LevelObject", object);
  for (const TeleporterInSerializable& entry : level.TeleportersIn) {
    AppendObject(entries, "TeleporterInSerializable", entry);
    // last_child is the node AppendObject has just added, so this attribute follows the four
    // common ones.
    entries.last_child().append_attribute("TeleporterOutIndex") = entry.TeleporterOutIndex;
  }
  for (const TeleporterOutSerializable& exit : level.TeleportersOut) {
    AppendObject(exits, "TeleporterOutSerializable", exit);
    exits.last_child().append_attribute("Index") = exit.Index;
  }
  return engine::XmlText::Write(doc);
}

LevelRead LevelXml::Read(std::span<const std::uint8_t> bytes) {
  LevelRead read;
  pugi::xml_document doc;
  // A document that does not parse returns here, before any node is touched.
  if (auto error = engine::XmlText::Parse(bytes, doc)) {
    read.formatError = LevelFileIssue{error->line, error->reason};
    return read;
  }
  ItemReader items(bytes, read);
  const pugi::xml_node root = doc.document_element();
  if (std::string_view(root.name()) != kRoot) {
    items.Fail(root, "the document is a \"" + std::string(root.name()) + "\", not a " + kRoot);
    return read;
  }

  std::size_t count = 0;
  // Counts items across all three lists and runs before an item is stored, so the 1001st is
  // refused without growing a vector.
  const auto admit = [&](const pugi::xml_node& node) {
    if (++count <= kMaxObjects) return true;
    items.Fail(node, "the level holds more than " + std::to_string(kMaxObjects) + " objects");
    return false;
  };
  LevelSerializable& level = read.level;
  // Runs parallel to level.TeleportersIn: entryNodes[i] is the node of entry i, kept for the line
  // number of a missing exit. Both must grow together, and the nodes are valid only while doc
  // lives.
  std::vector<pugi::xml_node> entryNodes;
  // Lists are matched by name, so a list that appears twice adds to the same vector.
  for (const pugi::xml_node& list : root.children()) {
    const std::string_view name = list.name();
    for (const pugi::xml_node& node : list.children()) {
      const std::string_view item = node.name();
      bool ok = true;
      if (name == "LevelObjects" && item == "LevelObject") {
        if (!(ok = admit(node))) break;
        ok = items.Object(node, level.LevelObjects.emplace_back());
      } else if (name == "TeleportersIn" && item == "TeleporterInSerializable") {
        if (!(ok = admit(node))) break;
        TeleporterInSerializable& entry = level.TeleportersIn.emplace_back();
        entryNodes.push_back(node);
        ok = items.Object(node, entry) &&
             items.Int(node, "TeleporterOutIndex", entry.TeleporterOutIndex);
      } else if (name == "TeleportersOut" && item == "TeleporterOutSerializable") {
        if (!(ok = admit(node))) break;
        TeleporterOutSerializable& exit = level.TeleportersOut.emplace_back();
        ok = items.Object(node, exit) && items.Int(node, "Index", exit.Index);
      }
      if (!ok) break;
    }
    // Reached after either break above. The half-read level is dropped so that a format error
    // comes with an empty one.
    if (read.formatError) {
      read.level = {};
      return read;
    }
  }

  // Only exits of their own kind are placed, so only they can be an entry's exit.
  std::set<std::int32_t> exits;
  for (const TeleporterOutSerializable& exit : level.TeleportersOut)
    if (exit.Name == PlaceableObjectTypes::TeleportOut) exits.insert(exit.Index);
  // Has to wait until every list is read, since the exits may stand after the entries in the file.
  // An entry with index -1 is left unconnected and passes; one with index 3 needs a TeleportOut
  // exit whose Index is 3.
  for (std::size_t i = 0; i < level.TeleportersIn.size(); ++i) {
    const std::int32_t index = level.TeleportersIn[i].TeleporterOutIndex;
    if (index != kNoExit && !exits.contains(index))
      items.Problem(entryNodes[i], "the teleporter entry's exit " + std::to_string(index) +
                                       " is not in the level");
  }
  return read;
}

}  // namespace game
