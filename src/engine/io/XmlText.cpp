#include "engine/io/XmlText.h"

#include <algorithm>
#include <sstream>

namespace engine {

namespace {

// pugixml counts offsets in the buffer it parsed: the bytes as given for UTF-8 (a byte-order
// mark included), after its own conversion for other encodings, where the line is a guess.
std::size_t LineAtOffset(std::span<const std::uint8_t> bytes, std::ptrdiff_t offset) {
  if (offset < 0) return 1;
  const std::size_t end = std::min(bytes.size(), static_cast<std::size_t>(offset));
  std::size_t line = 1;
  for (std::size_t i = 0; i < end; ++i) {
    if (bytes[i] == '\n') ++line;
    if (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')) ++line;
  }
  return line;
}

}  // namespace

std::optional<XmlError> XmlText::Parse(std::span<const std::uint8_t> bytes,
                                       pugi::xml_document& doc) {
  // Line ends become LF; the declaration and a document type are read past, never acted on.
  const unsigned options = pugi::parse_default | pugi::parse_declaration;
  const pugi::xml_parse_result result =
      doc.load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_auto);
  if (result) return std::nullopt;
  return XmlError{LineAtOffset(bytes, result.offset), result.description()};
}

std::size_t XmlText::LineOf(std::span<const std::uint8_t> bytes, const pugi::xml_node& node) {
  return LineAtOffset(bytes, node.offset_debug());
}

std::string XmlText::Write(const pugi::xml_document& doc) {
  pugi::xml_document out;
  pugi::xml_node declaration = out.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "utf-8";
  for (pugi::xml_node child : doc.children())
    if (child.type() != pugi::node_declaration) out.append_copy(child);

  std::ostringstream text;
  out.save(text, "  ", pugi::format_indent, pugi::encoding_utf8);
  std::string written = text.str();
  // pugixml ends every line, the root's included; .NET's writer stops at the root's end tag.
  while (!written.empty() && written.back() == '\n') written.pop_back();
  return written;
}

}  // namespace engine
