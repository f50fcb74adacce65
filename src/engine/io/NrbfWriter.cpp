/*
 * Turns a graph into bytes with a work queue: Run schedules the root, writes the header, then
 * takes nodes off the queue and writes a record for each until none are left. WriteClass and
 * WriteArray pass their slots to WriteSlot, which puts a value in place or has Schedule number and
 * queue the target. The id tables and the counter last for the whole run, so objects, libraries
 * and in-place structs draw from one sequence. A failed check throws, so the caller never gets
 * partial output. An Emitter is good for one Run, because the output is moved out at the end.
 */
#include "engine/io/NrbfWriter.h"

#include <cstring>
#include <deque>
#include <map>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/io/NrbfError.h"
#include "engine/io/NrbfLimits.h"
#include "engine/io/NrbfRecordType.h"

namespace engine {

namespace {

[[noreturn]] void Invalid(const std::string& message) {
  throw NrbfError(NrbfErrorCode::InvalidGraph, message);
}

// The array types that carry one lower bound for each dimension; WriteArray insists on bounds for
// these and on none for the others.
bool IsOffsetArray(NrbfArrayType t) {
  return t == NrbfArrayType::SingleOffset || t == NrbfArrayType::JaggedOffset ||
         t == NrbfArrayType::RectangularOffset;
}

// Where a slot is, spelled out only when an error needs it.
struct Place {
  const NrbfClass* owner = nullptr;  // nullptr: an array element
  const NrbfMember* member = nullptr;

  std::string text() const {
    if (!owner) return "an array element";
    return fmt::format("member \"{}\" of \"{}\"", member->name, owner->name);
  }
};

class Emitter {
 public:
  explicit Emitter(const NrbfGraph& graph) : graph_(graph) {}

  std::vector<std::uint8_t> Run() {
    const NrbfRef* root = graph_.root.ref();
    if (!root || root->index >= graph_.size())
      Invalid("the root is " + graph_.Describe(graph_.root) + ", not an object of the graph");
    // Must come before the header, which carries the root's id. As the first call to NewId it
    // yields 1.
    const std::int32_t rootId = Schedule(*root);
    U8(kNrbfSerializedStreamHeader);
    I32(rootId);
    I32(-1);  // the header id, as every .NET writer sets it
    I32(1);   // format version 1.0
    I32(0);
    // Writing a record can queue more nodes, so the end is reached only when the last record adds
    // none. First in, first out gives the order of first reference, and cycles end because
    // Schedule queues a node once.
    while (!queue_.empty()) {
      const NrbfRef next = queue_.front();
      queue_.pop_front();
      WriteRecord(next, ids_.at(next.index));
    }
    U8(kNrbfMessageEnd);
    // out_ is a member, so without the move the whole buffer would be copied.
    return std::move(out_);
  }

 private:
  // ---- bytes ----------------------------------------------------------------------------

  void U8(std::uint8_t b) { out_.push_back(b); }

  // Writes the bit pattern of a value low byte first: the 32-bit integer 258 becomes 02 01 00 00.
  // The copy goes into 64 bits, so T may be at most 8 bytes; floats and negative numbers keep
  // their exact bits.
  template <class T>
  void Fixed(T value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i)
      out_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }

  void I32(std::int32_t v) { Fixed(v); }

  // The length in bytes, not characters, comes first in groups of seven bits, lowest group first,
  // with the high bit set while more follow. A length of 300 gives AC 02. The loop tests at its
  // end so that an empty string still writes its single 00. It takes the target buffer as an
  // argument because LayoutKey builds its keys with it too.
  static void AppendString(std::vector<std::uint8_t>& out, std::string_view s) {
    if (s.size() > 0x7FFFFFFF) Invalid(fmt::format("a string of {} bytes is too long", s.size()));
    auto length = static_cast<std::uint32_t>(s.size());
    do {
      std::uint8_t b = length & 0x7F;
      length >>= 7;
      if (length != 0) b |= 0x80;
      out.push_back(b);
    } while (length != 0);
    out.insert(out.end(), s.begin(), s.end());
  }

  void String(std::string_view s) { AppendString(out_, s); }

  // Writes one UTF-16 unit as UTF-8 of one to three bytes: U+20AC becomes E2 82 AC. Half of a
  // surrogate pair has no UTF-8 form and is refused, as is anything above U+FFFF.
  void Char(char32_t c) {
    if (c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF))
      Invalid(fmt::format("Char U+{:X} is not one UTF-16 unit", static_cast<std::uint32_t>(c)));
    if (c < 0x80) {
      U8(static_cast<std::uint8_t>(c));
    } else if (c < 0x800) {
      U8(static_cast<std::uint8_t>(0xC0 | (c >> 6)));
      U8(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
    } else {
      U8(static_cast<std::uint8_t>(0xE0 | (c >> 12)));
      U8(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
      U8(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
    }
  }

  // Writes the value alone, without a type code; the caller has either written the code or
  // declared the type earlier. A type without a branch of its own lands in the last one and is
  // copied as raw bits.
  void Primitive(const NrbfPrimitive& p) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, bool>) {
            U8(v ? 1 : 0);
          } else if constexpr (std::is_same_v<T, char32_t>) {
            Char(v);
          } else if constexpr (std::is_same_v<T, NrbfDecimal>) {
            if (!IsDecimalText(v.text)) Invalid("\"" + v.text + "\" is not a Decimal");
            String(v.text);
          } else if constexpr (std::is_same_v<T, NrbfTimeSpan>) {
            Fixed(v.ticks);
          } else if constexpr (std::is_same_v<T, NrbfDateTime>) {
            Fixed(v.bits);
          } else {
            Fixed(v);
          }
        },
        p);
  }

  // A primitive written in place, where the declared type fixes its type.
  void TypedPrimitive(const NrbfValue& v, NrbfPrimitiveType type, const Place& where) {
    // A reader knows the size of this value only from the declared type, so a null or a value of
    // another type would shift everything after it. Both are refused.
    const NrbfPrimitive* p = v.primitive();
    if (!p || TypeOf(*p) != type)
      Invalid(fmt::format("{} is declared {} but holds {}", where.text(), NameOf(type),
                          graph_.Describe(v)));
    Primitive(*p);
  }

  // ---- ids --------------------------------------------------------------------------------

  std::int32_t NewId() { return next_++; }

  // The id of a node written by reference, queueing it the first time.
  std::int32_t Schedule(NrbfRef ref) {
    // One emplace both looks the node up and claims its entry. The 0 is a placeholder that is
    // replaced at once. A node that is already numbered, even one being written right now, just
    // returns its id, which is how cycles become references.
    const auto [it, added] = ids_.emplace(ref.index, 0);
    if (added) {
      it->second = NewId();
      queue_.push_back(ref);
    }
    return it->second;
  }

  // Writes a library record on the first use of a name, so callers must run it before the first
  // byte of their own record. Later uses return the same id and write nothing.
  std::int32_t Library(const std::string& name) {
    const auto it = libraries_.find(name);
    if (it != libraries_.end()) return it->second;
    const std::int32_t id = NewId();
    libraries_.emplace(name, id);
    U8(kNrbfBinaryLibrary);
    I32(id);
    String(name);
    return id;
  }

  // Has to run before TypeExtra for the same type, which looks the library id up and expects to
  // find it.
  void Libraries(const NrbfTypeInfo& t, const Place& where) {
    if (t.binaryType == NrbfBinaryType::Class) {
      if (t.libraryName.empty())
        Invalid(
            fmt::format("{} is declared a Class without a library (SystemClass names a class "
                        "of the system library)",
                        where.text()));
      Library(t.libraryName);
    }
  }

  // ---- records ----------------------------------------------------------------------------

  void WriteRecord(NrbfRef ref, std::int32_t id) {
    const NrbfObject& node = graph_.at(ref);
    if (const auto* s = std::get_if<std::string>(&node)) {
      U8(kNrbfBinaryObjectString);
      I32(id);
      String(*s);
    } else if (const auto* c = std::get_if<NrbfClass>(&node)) {
      WriteClass(*c, id);
    } else {
      WriteArray(std::get<NrbfArray>(node), id);
    }
  }

  void TypeCode(const NrbfTypeInfo& t) { U8(static_cast<std::uint8_t>(t.binaryType)); }

  // The data that follows a type code. Types in the default branch have none, and nothing may be
  // written for them.
  void TypeExtra(const NrbfTypeInfo& t) {
    switch (t.binaryType) {
      case NrbfBinaryType::Primitive:
      case NrbfBinaryType::PrimitiveArray:
        U8(static_cast<std::uint8_t>(t.primitiveType));
        break;
      case NrbfBinaryType::SystemClass:
        String(t.className);
        break;
      case NrbfBinaryType::Class:
        String(t.className);
        I32(libraries_.at(t.libraryName));
        break;
      default:
        break;
    }
  }

  // What makes two class records share metadata: everything but the object id.
  static std::string LayoutKey(const NrbfClass& c) {
    // AppendString puts a length before each text, so neighbouring texts cannot run together: "ab"
    // then "c" and "a" then "bc" give different keys.
    std::vector<std::uint8_t> key;
    AppendString(key, c.name);
    AppendString(key, c.library);
    key.push_back(c.hasMemberTypes ? 1 : 0);
    for (const NrbfMember& m : c.members) {
      AppendString(key, m.name);
      if (!c.hasMemberTypes) continue;
      key.push_back(static_cast<std::uint8_t>(m.type.binaryType));
      // Added even when the binary type does not use it. Two layouts that differ only here get
      // separate full records, which costs bytes but stays correct.
      key.push_back(static_cast<std::uint8_t>(m.type.primitiveType));
      AppendString(key, m.type.className);
      AppendString(key, m.type.libraryName);
    }
    return std::string(key.begin(), key.end());
  }

  void WriteClass(const NrbfClass& c, std::int32_t id) {
    if (c.members.size() > 0x7FFFFFFF) Invalid("a class with too many members");
    // Library records go first: they may not stand inside the class record.
    if (!c.library.empty()) Library(c.library);
    // Without member types the type fields are ignored, so they are neither checked nor searched
    // for libraries.
    if (c.hasMemberTypes)
      for (const NrbfMember& m : c.members) {
        if (m.type.binaryType > NrbfBinaryType::PrimitiveArray)
          Invalid(fmt::format("member \"{}\" of \"{}\" has no valid binary type", m.name, c.name));
        Libraries(m.type, Place{&c, &m});
      }

    // The layout is registered before the members are written, so a nested or later object of the
    // same layout can already point at this record. For a struct the stored id is negative, and
    // later records refer to it with that sign.
    const auto [layout, added] = layouts_.emplace(LayoutKey(c), id);
    if (!added) {
      U8(kNrbfClassWithId);
      I32(id);
      I32(layout->second);
    } else {
      // A class without a library counts as one of the system library: its record kind differs and
      // no library id ends the metadata.
      const bool system = c.library.empty();
      U8(c.hasMemberTypes
             ? (system ? kNrbfSystemClassWithMembersAndTypes : kNrbfClassWithMembersAndTypes)
             : (system ? kNrbfSystemClassWithMembers : kNrbfClassWithMembers));
      I32(id);
      String(c.name);
      I32(static_cast<std::int32_t>(c.members.size()));
      for (const NrbfMember& m : c.members) String(m.name);
      if (c.hasMemberTypes) {
        // The codes of all members form one list and the extra data a second one after it, so
        // these two loops must not be merged.
        for (const NrbfMember& m : c.members) TypeCode(m.type);
        for (const NrbfMember& m : c.members) TypeExtra(m.type);
      }
      if (!system) I32(libraries_.at(c.library));
    }

    // Values follow both kinds of record with no names or count, so they must keep the order in
    // which the names were written. Without declared types a primitive goes through WriteSlot,
    // which adds its type code.
    for (const NrbfMember& m : c.members) {
      const Place where{&c, &m};
      if (c.hasMemberTypes && m.type.binaryType == NrbfBinaryType::Primitive)
        TypedPrimitive(m.value, m.type.primitiveType, where);
      else
        WriteSlot(m.value, c.hasMemberTypes ? &m.type : nullptr, where);
    }
  }

  // A member or element that is a record of its own: null, a boxed primitive, a string or a
  // struct in place, or a reference to an object written later.
  void WriteSlot(const NrbfValue& v, const NrbfTypeInfo* declared, const Place& where) {
    if (v.isNull()) {
      U8(kNrbfObjectNull);
      return;
    }
    // A boxed primitive names its own type, so it fits an Object slot or a slot with no declared
    // type. A String slot, for example, refuses an Int32.
    if (const NrbfPrimitive* p = v.primitive()) {
      if (declared && declared->binaryType != NrbfBinaryType::Object)
        Invalid(fmt::format("{} holds {}, which only an Object slot can hold", where.text(),
                            graph_.Describe(v)));
      U8(kNrbfMemberPrimitiveTyped);
      U8(static_cast<std::uint8_t>(TypeOf(*p)));
      Primitive(*p);
      return;
    }
    // Neither null nor a primitive, so the slot holds a reference and the pointer is not null.
    const NrbfRef ref = *v.ref();
    if (ref.index >= graph_.size()) Invalid(where.text() + " refers outside the graph");
    const NrbfObject& node = graph_.at(ref);
    CheckDeclared(node, v, declared, where);

    if (std::holds_alternative<std::string>(node)) {
      if (const auto it = ids_.find(ref.index); it != ids_.end()) {
        Reference(it->second);
        return;
      }
      // The string is written here rather than queued. Its id is recorded first, so the next slot
      // that refers to the same node finds it and writes a reference.
      const std::int32_t id = NewId();
      ids_.emplace(ref.index, id);
      WriteRecord(ref, id);
      return;
    }
    // Structs are the only nodes that nest through recursion; classes and arrays wait in the
    // queue, so a long chain of them does not deepen the stack. The depth limit stops a struct
    // that contains itself.
    if (const auto* c = std::get_if<NrbfClass>(&node); c && c->isValueType) {
      // .NET gives a struct written in place a negative id of its own.
      if (++depth_ > NrbfLimits{}.maxDepth)
        Invalid(fmt::format("structs nest deeper than {} levels at {} (does one hold itself?)",
                            NrbfLimits{}.maxDepth, where.text()));
      // The id is not entered in ids_, so two slots that refer to the same struct node each get a
      // full copy. If the counter stands at 7, the struct gets -7 and the next id is 8.
      WriteClass(*c, -NewId());
      --depth_;
      return;
    }
    Reference(Schedule(ref));
  }

  void Reference(std::int32_t id) {
    U8(kNrbfMemberReference);
    I32(id);
  }

  // Checks the kind of node, not its class name or element type. Slots with no declared type, and
  // those declared Object, accept every node.
  void CheckDeclared(const NrbfObject& node, const NrbfValue& v, const NrbfTypeInfo* declared,
                     const Place& where) {
    if (!declared) return;
    bool fits = true;
    switch (declared->binaryType) {
      case NrbfBinaryType::String:
        fits = std::holds_alternative<std::string>(node);
        break;
      case NrbfBinaryType::SystemClass:
      case NrbfBinaryType::Class:
        // Arrays pass as well as classes, because an array of a class is declared under a class
        // name such as "LevelData[]".
        fits = !std::holds_alternative<std::string>(node);
        break;
      case NrbfBinaryType::ObjectArray:
      case NrbfBinaryType::StringArray:
      case NrbfBinaryType::PrimitiveArray:
        fits = std::holds_alternative<NrbfArray>(node);
        break;
      default:
        break;
    }
    if (!fits)
      Invalid(fmt::format("{} holds {}, which its declared type cannot hold", where.text(),
                          graph_.Describe(v)));
  }

  // Uses the shortest record for the run, which must be at least 1: one null takes one byte, 2 to
  // 255 take two bytes, and 256 or more take five, since 256 no longer fits the count byte.
  void Nulls(std::size_t run) {
    if (run == 1) {
      U8(kNrbfObjectNull);
    } else if (run < 256) {
      U8(kNrbfObjectNullMultiple256);
      U8(static_cast<std::uint8_t>(run));
    } else {
      U8(kNrbfObjectNullMultiple);
      I32(static_cast<std::int32_t>(run));
    }
  }

  void WriteArray(const NrbfArray& a, std::int32_t id) {
    const std::size_t rank = a.lengths.size();
    if (rank == 0) Invalid("an array without lengths");
    if (a.arrayType > NrbfArrayType::RectangularOffset) Invalid("an array of no valid array type");
    const bool oneDimension = a.arrayType != NrbfArrayType::Rectangular &&
                              a.arrayType != NrbfArrayType::RectangularOffset;
    if (oneDimension && rank != 1)
      Invalid(fmt::format("a single-dimension array with {} lengths", rank));
    // The record has no count for the bounds, so a wrong number of them would make a reader take
    // later bytes for bounds.
    if (a.lowerBounds.size() != (IsOffsetArray(a.arrayType) ? rank : 0))
      Invalid("an array whose lower bounds do not match its array type");
    std::size_t count = 1;
    bool empty = false;
    for (std::int32_t n : a.lengths) {
      // Checked before the cast below, which would turn -1 into a huge unsigned number.
      if (n < 0) Invalid(fmt::format("an array of negative length {}", n));
      empty = empty || n == 0;
      const auto un = static_cast<std::size_t>(n);
      // The product stays at SIZE_MAX once it would overflow, so a wrapped value cannot match the
      // element count by chance. Lengths 2 and 3 need 6 elements; lengths 4 and 0 need none.
      count = (un != 0 && count > SIZE_MAX / un) ? SIZE_MAX : count * un;
    }
    if (empty) count = 0;
    if (count != a.elements.size())
      Invalid(fmt::format("an array whose lengths make {} elements holds {}", count,
                          a.elements.size()));
    if (a.elementType.binaryType > NrbfBinaryType::PrimitiveArray)
      Invalid("an array of no valid element type");
    Libraries(a.elementType, Place{});

    const NrbfBinaryType element = a.elementType.binaryType;
    // Plain one-dimensional arrays of primitives, objects or strings have short records of their
    // own. The rest, such as jagged arrays or arrays of a class, need BinaryArray, which spells
    // out shape and element type.
    const bool simple = a.arrayType == NrbfArrayType::Single;
    if (simple && element == NrbfBinaryType::Primitive) {
      U8(kNrbfArraySinglePrimitive);
      I32(id);
      I32(a.lengths[0]);
      U8(static_cast<std::uint8_t>(a.elementType.primitiveType));
    } else if (simple && (element == NrbfBinaryType::Object || element == NrbfBinaryType::String)) {
      U8(element == NrbfBinaryType::Object ? kNrbfArraySingleObject : kNrbfArraySingleString);
      I32(id);
      I32(a.lengths[0]);
    } else {
      U8(kNrbfBinaryArray);
      I32(id);
      U8(static_cast<std::uint8_t>(a.arrayType));
      I32(static_cast<std::int32_t>(rank));
      for (std::int32_t n : a.lengths) I32(n);
      for (std::int32_t b : a.lowerBounds) I32(b);
      TypeCode(a.elementType);
      TypeExtra(a.elementType);
    }

    // Primitive elements stand one after another without records, so there are no null runs here
    // and a null element is an error.
    if (element == NrbfBinaryType::Primitive) {
      for (const NrbfValue& e : a.elements) TypedPrimitive(e, a.elementType.primitiveType, Place{});
      return;
    }
    // The body advances i itself, by a whole run of nulls or by one. For a, null, null, null, b it
    // writes a, one record for three nulls, then b.
    for (std::size_t i = 0; i < a.elements.size();) {
      if (a.elements[i].isNull()) {
        std::size_t run = 1;
        while (i + run < a.elements.size() && a.elements[i + run].isNull()) ++run;
        Nulls(run);
        i += run;
        continue;
      }
      WriteSlot(a.elements[i], &a.elementType, Place{});
      ++i;
    }
  }

  const NrbfGraph& graph_;
  std::vector<std::uint8_t> out_;
  // The next free id; it only goes up, so ids are never reused within a stream.
  std::int32_t next_ = 1;
  std::unordered_map<std::uint32_t, std::int32_t> ids_;  // node index -> object id
  // Nodes that have an id and wait for their record.
  std::deque<NrbfRef> queue_;
  std::map<std::string, std::int32_t> libraries_;
  std::map<std::string, std::int32_t> layouts_;  // layout -> id of the record that defined it
  // How many in-place structs are open at this moment, one inside another.
  std::size_t depth_ = 0;
};

}  // namespace

std::vector<std::uint8_t> NrbfWriter::Write(const NrbfGraph& graph) {
  return Emitter(graph).Run();
}

}  // namespace engine
