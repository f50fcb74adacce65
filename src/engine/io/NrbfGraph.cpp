#include "engine/io/NrbfGraph.h"

#include <vector>

#include <fmt/format.h>

namespace engine {

namespace {

std::string DescribePrimitive(const NrbfPrimitive& p) {
  return std::visit(
      [&](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        // The name comes from the whole variant `p`, while `v` supplies only the value.
        std::string name = NameOf(TypeOf(p));
        if constexpr (std::is_same_v<T, bool>)
          return name + (v ? " true" : " false");
        else if constexpr (std::is_same_v<T, char32_t>)
          return fmt::format("{} U+{:04X}", name, static_cast<std::uint32_t>(v));
        else if constexpr (std::is_same_v<T, NrbfDecimal>)
          return name + " " + v.text;
        else if constexpr (std::is_same_v<T, NrbfTimeSpan>)
          return fmt::format("{} {} ticks", name, v.ticks);
        else if constexpr (std::is_same_v<T, NrbfDateTime>)
          return fmt::format("{} 0x{:016X}", name, v.bits);
        else if constexpr (std::is_same_v<T, std::int8_t> || std::is_same_v<T, std::uint8_t>)
          return fmt::format("{} {}", name, static_cast<int>(v));
        else
          return fmt::format("{} {}", name, v);
      },
      p);
}

std::string DescribeType(const NrbfTypeInfo& t) {
  switch (t.binaryType) {
    case NrbfBinaryType::Primitive:
      return NameOf(t.primitiveType);
    case NrbfBinaryType::String:
      return "String";
    case NrbfBinaryType::Object:
      return "Object";
    case NrbfBinaryType::SystemClass:
      return "\"" + t.className + "\"";
    case NrbfBinaryType::Class:
      return "\"" + t.className + "\" of library \"" + t.libraryName + "\"";
    case NrbfBinaryType::ObjectArray:
      return "Object[]";
    case NrbfBinaryType::StringArray:
      return "String[]";
    case NrbfBinaryType::PrimitiveArray:
      return NameOf(t.primitiveType) + "[]";
  }
  // Reached when the type matches no case above, so a message can still be built.
  return "?";
}

}  // namespace

std::string NrbfGraph::Describe(const NrbfValue& value) const {
  if (value.isNull()) return "null";
  if (const NrbfPrimitive* p = value.primitive()) return DescribePrimitive(*p);
  // The dereference relies on null and primitives having returned above.
  const NrbfRef ref = *value.ref();
  // The deque's [] does not check its index, so a reference past the last node has to be caught
  // first.
  if (ref.index >= objects_.size()) return "a reference outside the graph";
  const NrbfObject& node = objects_[ref.index];
  if (const auto* c = std::get_if<NrbfClass>(&node)) {
    if (c->library.empty()) return "class \"" + c->name + "\"";
    return "class \"" + c->name + "\" of library \"" + c->library + "\"";
  }
  // The count covers all dimensions: a 2 by 3 array reports 6 elements.
  if (const auto* a = std::get_if<NrbfArray>(&node))
    return fmt::format("an array of {} ({} elements)", DescribeType(a->elementType),
                       a->elements.size());
  // A string is the one kind of NrbfObject left; a kind added to that variant would also end up
  // here.
  return "a string";
}

NrbfValue NrbfGraph::Import(const NrbfGraph& source, const NrbfValue& value,
                            std::map<std::uint32_t, NrbfRef>& copied) {
  const NrbfRef* start = value.ref();
  if (!start) return value;
  // A worklist rather than recursion: a chain of references may be as long as the graph.
  std::vector<std::uint32_t> pending;
  auto copyOf = [&](const NrbfRef& from) -> NrbfRef {
    if (const auto it = copied.find(from.index); it != copied.end()) return it->second;
    const NrbfRef to = Add(source.at(from));
    copied.emplace(from.index, to);
    pending.push_back(to.index);
    return to;
  };
  // A reference outside `source` (which no reader makes) would point anywhere here.
  auto remap = [&](NrbfValue& slot) {
    if (const NrbfRef* ref = slot.ref())
      slot = ref->index < source.size() ? copyOf(*ref) : NrbfValue();
  };
  if (start->index >= source.size()) return {};
  const NrbfRef result = copyOf(*start);
  while (!pending.empty()) {
    NrbfObject& node = objects_[pending.back()];
    pending.pop_back();
    if (auto* c = std::get_if<NrbfClass>(&node))
      for (NrbfMember& m : c->members) remap(m.value);
    else if (auto* a = std::get_if<NrbfArray>(&node))
      for (NrbfValue& e : a->elements) remap(e);
  }
  return result;
}

}  // namespace engine
