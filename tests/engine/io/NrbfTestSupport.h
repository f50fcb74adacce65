#pragma once
// Helpers for the MS-NRBF tests: a builder of hand-made streams and a dump of a graph that
// shows its shape and its sharing, so two graphs can be compared as text.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/io/NrbfGraph.h"

namespace engine::test {

// Bytes of a stream, written field by field:
//   Bytes().Header(1).U8(6).I32(1).Str("hi").End()
class Bytes {
 public:
  Bytes& U8(std::uint8_t b) {
    bytes_.push_back(b);
    return *this;
  }
  Bytes& Raw(std::initializer_list<std::uint8_t> bs) {
    bytes_.insert(bytes_.end(), bs);
    return *this;
  }
  Bytes& I32(std::int32_t v) {
    for (int i = 0; i < 4; ++i)
      bytes_.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Bytes& Str(std::string_view s) {
    std::uint32_t n = static_cast<std::uint32_t>(s.size());
    do {
      std::uint8_t b = n & 0x7F;
      n >>= 7;
      bytes_.push_back(n ? (b | 0x80) : b);
    } while (n);
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    return *this;
  }
  // The stream header for a root id.
  Bytes& Header(std::int32_t rootId) { return U8(0).I32(rootId).I32(-1).I32(1).I32(0); }
  Bytes& End() { return U8(11); }
  // A BinaryObjectString record.
  Bytes& String(std::int32_t id, std::string_view s) { return U8(6).I32(id).Str(s); }
  Bytes& Reference(std::int32_t id) { return U8(9).I32(id); }
  // SystemClassWithMembersAndTypes with Object members.
  Bytes& ObjectClass(std::int32_t id, std::string_view name,
                     std::initializer_list<const char*> members) {
    U8(4).I32(id).Str(name).I32(static_cast<std::int32_t>(members.size()));
    for (const char* m : members) Str(m);
    for (std::size_t i = 0; i < members.size(); ++i) U8(2);
    return *this;
  }

  std::vector<std::uint8_t> get() const { return bytes_; }
  operator std::vector<std::uint8_t>() const { return bytes_; }
  // Valid while this builder lives (a temporary lives to the end of the call it is passed to).
  operator std::span<const std::uint8_t>() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// One line per node and slot, nodes numbered in the order first reached from `from`; a node
// reached again is shown as "-> #n", so sharing and cycles show.
inline std::string Dump(const NrbfGraph& graph, const NrbfValue& from) {
  std::string out;
  std::map<std::uint32_t, int> numbers;
  auto typeText = [](const NrbfTypeInfo& t) {
    std::string s = std::to_string(static_cast<int>(t.binaryType));
    if (t.binaryType == NrbfBinaryType::Primitive || t.binaryType == NrbfBinaryType::PrimitiveArray)
      s += ":" + NameOf(t.primitiveType);
    if (!t.className.empty()) s += ":" + t.className;
    if (!t.libraryName.empty()) s += "@" + t.libraryName;
    return s;
  };
  auto value = [&](auto& self, const NrbfValue& v, int indent) -> void {
    const std::string pad(static_cast<std::size_t>(indent) * 2, ' ');
    const NrbfRef* ref = v.ref();
    if (!ref) {
      out += pad + graph.Describe(v) + "\n";
      return;
    }
    if (const auto it = numbers.find(ref->index); it != numbers.end()) {
      out += pad + fmt::format("-> #{}\n", it->second);
      return;
    }
    const int number = static_cast<int>(numbers.size()) + 1;
    numbers.emplace(ref->index, number);
    const NrbfObject& node = graph.at(*ref);
    if (const auto* s = std::get_if<std::string>(&node)) {
      out += pad + fmt::format("#{} \"{}\"\n", number, *s);
    } else if (const auto* c = std::get_if<NrbfClass>(&node)) {
      out +=
          pad + fmt::format("#{} class \"{}\" lib \"{}\"{}{}\n", number, c->name, c->library,
                            c->isValueType ? " struct" : "", c->hasMemberTypes ? "" : " untyped");
      for (const NrbfMember& m : c->members) {
        out += pad + "  ." + m.name + (c->hasMemberTypes ? " " + typeText(m.type) : "") + "\n";
        self(self, m.value, indent + 2);
      }
    } else {
      const auto& a = std::get<NrbfArray>(node);
      std::string lengths, bounds;
      for (auto n : a.lengths) lengths += std::to_string(n) + " ";
      for (auto n : a.lowerBounds) bounds += std::to_string(n) + " ";
      out += pad + fmt::format("#{} array type {} lengths {}bounds {}of {}\n", number,
                               static_cast<int>(a.arrayType), lengths, bounds,
                               typeText(a.elementType));
      for (const NrbfValue& e : a.elements) self(self, e, indent + 1);
    }
  };
  value(value, from, 0);
  return out;
}

// The whole graph, from its root.
inline std::string Dump(const NrbfGraph& graph) {
  return Dump(graph, graph.root);
}

}  // namespace engine::test
