#pragma once
// XML documents as the game's files hold them, on pugixml.
//
//   pugi::xml_document doc;
//   if (auto error = XmlText::Parse(bytes, doc)) Log::Error(file + ":" + error->where());
//   std::string text = XmlText::Write(doc);
//
// Parse takes UTF-8 with or without a byte-order mark (and UTF-16 with one), any line ends, and
// never reaches outside the bytes: pugixml reads no document type, expands only the five
// predefined entities and loads nothing from elsewhere, so a hostile file cannot grow itself or
// name another file. Write lays a document out the way .NET's XmlSerializer does: the
// declaration, two spaces per level, one element per line, " />" on empty elements, no
// byte-order mark and no line end after the root.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <pugixml.hpp>

namespace engine {

struct XmlError {
  // 1-based, counted in lines of the bytes as given (CR LF and a lone CR end a line too).
  std::size_t line = 0;
  std::string reason;

  // "<line>: <reason>", to follow a file name and a colon.
  std::string where() const { return std::to_string(line) + ": " + reason; }
};

class XmlText {
 public:
  // Replaces `doc` with the document in `bytes`. nullopt on success.
  static std::optional<XmlError> Parse(std::span<const std::uint8_t> bytes,
                                       pugi::xml_document& doc);

  // The line of `node` in the bytes `doc` was parsed from (1 for a node that has no place).
  static std::size_t LineOf(std::span<const std::uint8_t> bytes, const pugi::xml_node& node);

  // The document with an XML declaration (version 1.0, encoding utf-8) in front.
  static std::string Write(const pugi::xml_document& doc);
};

}  // namespace engine
