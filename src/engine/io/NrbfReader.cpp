/*
 * Parses the stream in one forward pass and then fills in the references. Run reads the header and
 * loops over top-level records; an object nested in a class member or array element is read by
 * recursion from ReadSlot back into ReadObject. Each object is registered under its id before its
 * contents are read, and a slot that refers to an id is noted as a fixup, because the id may be
 * defined later. Resolve writes the fixups and the root once the end record has been seen. Counts
 * taken from the input are checked against the limits or the bytes left before memory is reserved
 * for them, and a fault leaves by exception, which discards the unfinished graph.
 */
#include "engine/io/NrbfReader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>

#include "engine/io/NrbfError.h"
#include "engine/io/NrbfRecordType.h"

namespace engine {

namespace {

// What a class record declares; ClassWithId records reuse it by the defining record's id.
struct Layout {
  // Also holds the exact text copied into each object of the class, which is why its size is kept
  // in textBytes.
  std::string name;
  std::string library;
  // False for the class records without member types. types is then empty, and each member is read
  // as a full record.
  bool typed = false;
  std::vector<std::string> names;
  std::vector<NrbfTypeInfo> types;
  // Bytes of all the names above, type and library names included. A ClassWithId record is a few
  // bytes long but copies all this text, so ReadClass charges this sum again for each reuse.
  std::size_t textBytes = 0;
};

// What a record read for a member or an element stands for.
struct Slot {
  NrbfValue value;
  // 0 means the slot is no reference; this works because object id 0 is refused everywhere it
  // could come in.
  std::int32_t reference = 0;  // a MemberReference's id, resolved at the end
  // 0 means the record was not a null record.
  std::size_t nulls = 0;       // how many elements a null record covers
  // Offset of the record's type byte, for error messages.
  std::size_t at = 0;
};

// A slot that holds a reference to an id, to be filled once every record has been read.
struct Fixup {
  // The slot is named by node and index, not by pointer: an element vector may reallocate as it
  // grows between the note and Resolve.
  NrbfRef owner;
  std::size_t index;
  // True when index counts a class's members, false when it counts an array's elements.
  bool member;
  std::int32_t id;
  std::size_t at;
};

// Arrays of these kinds store one lower bound per dimension between the lengths and the element
// type.
bool IsOffsetArray(NrbfArrayType t) {
  return t == NrbfArrayType::SingleOffset || t == NrbfArrayType::JaggedOffset ||
         t == NrbfArrayType::RectangularOffset;
}

// The fewest bytes a primitive of the type takes in place.
std::size_t MinSize(NrbfPrimitiveType t) {
  // Lets ReadElements refuse an impossible count before reserving memory. A value here may be too
  // low but must not be too high, or a valid array near the end of the stream would be refused.
  switch (t) {
    case NrbfPrimitiveType::Int16:
    case NrbfPrimitiveType::UInt16:
      return 2;
    case NrbfPrimitiveType::Int32:
    case NrbfPrimitiveType::UInt32:
    case NrbfPrimitiveType::Single:
      return 4;
    case NrbfPrimitiveType::Int64:
    case NrbfPrimitiveType::UInt64:
    case NrbfPrimitiveType::Double:
    case NrbfPrimitiveType::TimeSpan:
    case NrbfPrimitiveType::DateTime:
      return 8;
    default:
      return 1;  // Boolean, Byte, SByte; Char and Decimal take at least one
  }
}

// Good for one stream: pos_ only moves forward, and Run moves the graph out. The methods read
// exactly the bytes of their part and leave pos_ just behind it, so the order of the calls is the
// layout of the format.
class Parser {
 public:
  // Keeps a view and a reference, so both arguments must outlive the call to Run.
  Parser(std::span<const std::uint8_t> bytes, const NrbfLimits& limits)
      : bytes_(bytes), limits_(limits) {}

  NrbfGraph Run() {
    ReadHeader();
    for (;;) {
      // Taken before the type byte is consumed, so that an error names the start of the record.
      const std::size_t at = pos_;
      const std::uint8_t type = U8("a record type");
      // The end record is accepted only here, between objects; inside a class or an array it
      // reaches Unexpected.
      if (type == kNrbfMessageEnd) break;
      if (type == kNrbfBinaryLibrary) {
        ReadLibrary(at);
        continue;
      }
      if (!IsObjectRecord(type)) Unexpected(type, at, "between objects");
      // A class at the top level was not written in place, so it is not marked as a value type.
      ReadObject(type, at, 0, false);
    }
    Resolve();
    return std::move(graph_);
  }

 private:
  // ---- bytes ----------------------------------------------------------------------------

  [[noreturn]] static void Fail(NrbfErrorCode code, std::size_t at, const std::string& message) {
    throw NrbfError(code, at, message);
  }

  // Cannot wrap below zero, because each advance of pos_ follows a Need for the same number of
  // bytes. New reading code must keep to that.
  std::size_t remaining() const { return bytes_.size() - pos_; }

  // Compares n with what is left; computing pos_ + n instead could overflow for a huge n.
  void Need(std::size_t n, std::string_view what) {
    if (n > remaining())
      Fail(NrbfErrorCode::Truncated, pos_,
           fmt::format("the stream ends inside {} ({} bytes needed, {} left)", what, n,
                       remaining()));
  }

  std::uint8_t U8(std::string_view what) {
    Need(1, what);
    return bytes_[pos_++];
  }

  template <class T>
  T Fixed(std::string_view what) {
    Need(sizeof(T), what);
    std::uint64_t bits = 0;
    // Builds the value from little-endian bytes whatever the byte order of the host: 2C 01 00 00
    // gives 0x2C + 0x01 * 256 = 300.
    for (std::size_t i = 0; i < sizeof(T); ++i) bits |= std::uint64_t{bytes_[pos_ + i]} << (8 * i);
    pos_ += sizeof(T);
    if constexpr (sizeof(T) == 8) {
      T value;
      std::memcpy(&value, &bits, 8);
      return value;
    } else {
      using U = std::conditional_t<sizeof(T) == 4, std::uint32_t,
                                   std::conditional_t<sizeof(T) == 2, std::uint16_t, std::uint8_t>>;
      // Narrowed to the width of T before the copy. Copying the first bytes of the 64-bit value
      // directly would pick the wrong half on a big-endian host.
      const U narrow = static_cast<U>(bits);
      T value;
      std::memcpy(&value, &narrow, sizeof(T));
      return value;
    }
  }

  std::int32_t I32(std::string_view what) { return Fixed<std::int32_t>(what); }

  // A count that must not be negative nor above `limit`.
  std::size_t Count(std::string_view what, std::size_t limit) {
    const std::size_t at = pos_;
    const std::int32_t n = I32(what);
    // Must come before the cast: -1 as a std::size_t would be the largest value there is and be
    // reported as a passed limit, or accepted where the limit is SIZE_MAX.
    if (n < 0) Fail(NrbfErrorCode::Malformed, at, fmt::format("{} is negative ({})", what, n));
    if (static_cast<std::size_t>(n) > limit)
      Fail(NrbfErrorCode::Limit, at,
           fmt::format("{} is {}, above the limit of {}", what, n, limit));
    return static_cast<std::size_t>(n);
  }

  // The total runs over the whole stream, so many strings that each keep to maxStringBytes are
  // still bounded together. Text copied from a layout or the library table is charged as well,
  // though the input holds it once.
  void ChargeText(std::size_t n, std::size_t at) {
    text_ += n;
    if (text_ > limits_.maxTotalTextBytes)
      Fail(NrbfErrorCode::Limit, at,
           fmt::format("the graph's names and strings pass the limit of {} bytes",
                       limits_.maxTotalTextBytes));
  }

  // A length-prefixed UTF-8 string: the byte length in 7-bit groups, at most five bytes.
  std::string String(std::string_view what) {
    const std::size_t at = pos_;
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
      const std::uint8_t b = U8(what);
      // The fifth byte is shifted by 28, so only its low three bits may be set. That keeps the
      // length at or below 2^31 - 1, and since the continuation bit is refused too, the loop ends
      // here at the latest.
      if (i == 4 && (b & 0xF8) != 0)
        Fail(NrbfErrorCode::Malformed, at, fmt::format("the length of {} is out of range", what));
      // AC 02 gives 0x2C | (2 << 7) = 44 + 256 = 300.
      length |= std::uint32_t{b & 0x7Fu} << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    if (length > limits_.maxStringBytes)
      Fail(NrbfErrorCode::Limit, at,
           fmt::format("{} is {} bytes long, above the limit of {}", what, length,
                       limits_.maxStringBytes));
    // The limit and the bytes left are both checked before the string is built, so a false length
    // allocates nothing.
    Need(length, what);
    ChargeText(length, at);
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    return s;
  }

  NrbfPrimitiveType PrimitiveCode(std::string_view what) {
    const std::size_t at = pos_;
    const std::uint8_t code = U8(what);
    // 17 and 18 are real codes of the format, so they are reported as Unsupported and the rest as
    // Malformed.
    if (!IsPrimitiveType(code))
      Fail(code == 17 || code == 18 ? NrbfErrorCode::Unsupported : NrbfErrorCode::Malformed, at,
           fmt::format("{} is {}, which names no primitive type a value can have", what, code));
    return static_cast<NrbfPrimitiveType>(code);
  }

  // Decodes one UTF-8 sequence of one to three bytes. E2 82 AC starts with 0x2, becomes (0x2 << 6)
  // | 0x02 = 0x82 and then (0x82 << 6) | 0x2C = 0x20AC.
  char32_t Char() {
    const std::size_t at = pos_;
    const std::uint8_t b0 = U8("a Char");
    if (b0 < 0x80) return b0;
    std::size_t extra;
    char32_t c;
    // C0 and C1 could only begin an overlong form of an ASCII character. Leads from F0 up begin
    // four-byte sequences, whose characters need two UTF-16 units and so do not fit one Char.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      extra = 1;
      c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      extra = 2;
      c = b0 & 0x0F;
    } else {
      Fail(NrbfErrorCode::Malformed, at, "a Char is not one UTF-16 unit in UTF-8");
    }
    for (std::size_t i = 0; i < extra; ++i) {
      const std::uint8_t b = U8("a Char");
      if ((b & 0xC0) != 0x80) Fail(NrbfErrorCode::Malformed, at, "a Char is not valid UTF-8");
      c = (c << 6) | (b & 0x3F);
    }
    // Catches what the lead byte alone does not show: E0 80 80 decodes to 0, an overlong form, and
    // ED A0 80 decodes to 0xD800, a surrogate.
    if ((extra == 2 && c < 0x800) || (c >= 0xD800 && c <= 0xDFFF))
      Fail(NrbfErrorCode::Malformed, at, "a Char is not valid UTF-8");
    return c;
  }

  NrbfPrimitive Primitive(NrbfPrimitiveType type) {
    switch (type) {
      case NrbfPrimitiveType::Boolean:
        // Any byte but 0 counts as true.
        return U8("a Boolean") != 0;
      case NrbfPrimitiveType::Byte:
        return Fixed<std::uint8_t>("a Byte");
      case NrbfPrimitiveType::Char:
        return Char();
      case NrbfPrimitiveType::Decimal: {
        const std::size_t at = pos_;
        // Goes through String, so a decimal's text counts against the text limits like any other.
        std::string text = String("a Decimal");
        if (!IsDecimalText(text))
          Fail(NrbfErrorCode::Malformed, at, fmt::format("\"{}\" is not a Decimal", text));
        return NrbfDecimal{std::move(text)};
      }
      case NrbfPrimitiveType::Double:
        return Fixed<double>("a Double");
      case NrbfPrimitiveType::Int16:
        return Fixed<std::int16_t>("an Int16");
      case NrbfPrimitiveType::Int32:
        return Fixed<std::int32_t>("an Int32");
      case NrbfPrimitiveType::Int64:
        return Fixed<std::int64_t>("an Int64");
      case NrbfPrimitiveType::SByte:
        return Fixed<std::int8_t>("an SByte");
      case NrbfPrimitiveType::Single:
        return Fixed<float>("a Single");
      case NrbfPrimitiveType::TimeSpan:
        return NrbfTimeSpan{Fixed<std::int64_t>("a TimeSpan")};
      case NrbfPrimitiveType::DateTime:
        return NrbfDateTime{Fixed<std::uint64_t>("a DateTime")};
      case NrbfPrimitiveType::UInt16:
        return Fixed<std::uint16_t>("a UInt16");
      case NrbfPrimitiveType::UInt32:
        return Fixed<std::uint32_t>("a UInt32");
      case NrbfPrimitiveType::UInt64:
        return Fixed<std::uint64_t>("a UInt64");
    }
    // The cases above cover each code PrimitiveCode lets through. Fail does not return, so the
    // function has no path that ends without a value.
    Fail(NrbfErrorCode::Malformed, pos_, "unknown primitive type");
  }

  // ---- records --------------------------------------------------------------------------

  [[noreturn]] void Unexpected(std::uint8_t type, std::size_t at, std::string_view where) {
    // Method call records belong to the format, so they get their own code, which tells a caller
    // that the stream may be sound but is not handled here.
    if (type == kNrbfMethodCall || type == kNrbfMethodReturn)
      Fail(NrbfErrorCode::Unsupported, at,
           fmt::format("{} records (remote method calls) are not supported", NrbfRecordName(type)));
    Fail(NrbfErrorCode::Malformed, at,
         fmt::format("{} cannot stand {}", NrbfRecordName(type), where));
  }

  void ReadHeader() {
    const std::size_t at = pos_;
    const std::uint8_t type = U8("the stream header");
    if (type != kNrbfSerializedStreamHeader)
      Fail(NrbfErrorCode::Malformed, at,
           fmt::format("not an MS-NRBF stream: it starts with {}, not the stream header",
                       NrbfRecordName(type)));
    // Kept as a number until Resolve, since the root object has not been read yet.
    rootId_ = I32("the stream header");
    I32("the stream header");  // the header id: -1 from every writer, and never used
    const std::size_t versionAt = pos_;
    const std::int32_t major = I32("the stream header");
    const std::int32_t minor = I32("the stream header");
    if (major != 1 || minor != 0)
      Fail(NrbfErrorCode::Malformed, versionAt,
           fmt::format("the stream is version {}.{}, not 1.0", major, minor));
  }

  void ReadLibrary(std::size_t at) {
    const std::int32_t id = I32("a library id");
    std::string name = String("a library name");
    // Libraries have a table of their own, so a library and an object may share a number; only a
    // second library with the same id is refused.
    if (!libraries_.emplace(id, std::move(name)).second)
      Fail(NrbfErrorCode::Malformed, at, fmt::format("library id {} is defined twice", id));
  }

  // Unlike an object reference, a library id is looked up at once, so its record must come before
  // the first use.
  const std::string& Library(std::size_t at, std::int32_t id) {
    const auto it = libraries_.find(id);
    if (it == libraries_.end())
      Fail(NrbfErrorCode::Unresolved, at,
           fmt::format("library id {} is used before any library record defines it", id));
    return it->second;
  }

  // Adds the object to the graph and makes its id known. Classes and arrays are registered while
  // still empty and filled through the returned ref, so an outer object gets its node before the
  // objects nested in it.
  NrbfRef Register(std::int32_t id, std::size_t at, NrbfObject object) {
    // 0 serves as "no reference" in Slot. Negative ids are accepted.
    if (id == 0) Fail(NrbfErrorCode::Malformed, at, "object id 0 is not allowed");
    if (objects_.size() >= limits_.maxObjects)
      Fail(NrbfErrorCode::Limit, at,
           fmt::format("more than {} objects in the stream", limits_.maxObjects));
    const NrbfRef ref = graph_.Add(std::move(object));
    // A duplicate has already added a node at this point, but the exception discards the whole
    // graph.
    if (!objects_.emplace(id, ref).second)
      Fail(NrbfErrorCode::Malformed, at, fmt::format("object id {} is defined twice", id));
    return ref;
  }

  // Reads the details that follow a binary type code, and their length depends on that code.
  // Skipping the call for a type, or calling it out of order, would shift everything read
  // afterwards.
  NrbfTypeInfo TypeInfo(NrbfBinaryType binaryType) {
    NrbfTypeInfo t;
    t.binaryType = binaryType;
    switch (binaryType) {
      case NrbfBinaryType::Primitive:
      case NrbfBinaryType::PrimitiveArray:
        t.primitiveType = PrimitiveCode("a primitive type");
        break;
      case NrbfBinaryType::SystemClass:
        t.className = String("a class name");
        break;
      case NrbfBinaryType::Class: {
        t.className = String("a class name");
        const std::size_t at = pos_;
        t.libraryName = Library(at, I32("a library id"));
        // The input gives just an id here, but the full library name is copied into each such
        // type, so the copy is charged.
        ChargeText(t.libraryName.size(), at);
        break;
      }
      // The remaining types have no details in the stream.
      default:
        break;
    }
    return t;
  }

  NrbfBinaryType BinaryTypeCode() {
    const std::size_t at = pos_;
    const std::uint8_t code = U8("a binary type");
    if (code > 7)
      Fail(NrbfErrorCode::Malformed, at, fmt::format("binary type {} does not exist", code));
    return static_cast<NrbfBinaryType>(code);
  }

  // A record that stands for a member or an element.
  Slot ReadSlot(std::size_t depth, bool inArray) {
    // Loops because a library record may stand in front of the record that fills the slot. It
    // fills nothing itself, so reading goes on until a record does.
    for (;;) {
      Slot slot;
      slot.at = pos_;
      const std::uint8_t type = U8(inArray ? "an array element" : "a class member");
      switch (type) {
        case kNrbfBinaryLibrary:
          ReadLibrary(slot.at);
          continue;
        case kNrbfMemberPrimitiveTyped:
          slot.value = Primitive(PrimitiveCode("a primitive type"));
          return slot;
        case kNrbfMemberReference: {
          // The slot's value stays at its default until Resolve puts the node there.
          slot.reference = I32("a reference");
          if (slot.reference == 0)
            Fail(NrbfErrorCode::Malformed, slot.at, "a reference to object id 0");
          return slot;
        }
        case kNrbfObjectNull:
          slot.nulls = 1;
          return slot;
        case kNrbfObjectNullMultiple256:
        case kNrbfObjectNullMultiple: {
          // A run stands for several elements, while a class member is exactly one slot.
          if (!inArray) Unexpected(type, slot.at, "for a class member");
          // The short form has a one-byte count, the other an Int32. SIZE_MAX sets no limit here,
          // because ReadElements compares the run with the room left in the array.
          slot.nulls = type == kNrbfObjectNullMultiple256 ? U8("a null count")
                                                          : Count("a null count", SIZE_MAX);
          // ReadElements takes a count of 0 to mean "not a null record" and would store one
          // element for an empty run.
          if (slot.nulls == 0) Fail(NrbfErrorCode::Malformed, slot.at, "a run of zero nulls");
          return slot;
        }
        default:
          if (!IsObjectRecord(type))
            Unexpected(type, slot.at, inArray ? "for an array element" : "for a class member");
          // Only this path goes a level deeper, and only here is the object marked as written in
          // place.
          slot.value = ReadObject(type, slot.at, depth + 1, true);
          return slot;
      }
    }
  }

  NrbfRef ReadObject(std::uint8_t type, std::size_t at, std::size_t depth, bool inPlace) {
    // Nested objects recurse through ReadSlot, so this limit is also what bounds the use of the
    // call stack.
    if (depth > limits_.maxDepth)
      Fail(NrbfErrorCode::Limit, at,
           fmt::format("records nest deeper than {} levels", limits_.maxDepth));
    switch (type) {
      case kNrbfBinaryObjectString: {
        const std::int32_t id = I32("a string's object id");
        return Register(id, at, NrbfObject(String("a string")));
      }
      case kNrbfBinaryArray:
        return ReadBinaryArray(at, depth);
      case kNrbfArraySinglePrimitive:
      case kNrbfArraySingleObject:
      case kNrbfArraySingleString:
        return ReadSingleArray(type, at, depth);
      default:
        // Both callers test IsObjectRecord first, so what is left here is one of the class
        // records, codes 1 to 5.
        return ReadClass(type, at, depth, inPlace);
    }
  }

  // Reads the class name, the member names, the types if the record has them, and the library id
  // if it has one, in that order. The result is shared, so reusing it costs no copy and the
  // caller's layout stays alive while nested records add others.
  std::shared_ptr<const Layout> ReadLayout(std::uint8_t type, std::int32_t id) {
    auto layout = std::make_shared<Layout>();
    layout->name = String("a class name");
    const std::size_t countAt = pos_;
    const std::size_t count = Count("a member count", limits_.maxMembers);
    // Each name takes at least its length byte, so a larger count cannot be met and is refused
    // before the reserve.
    if (count > remaining())
      Fail(NrbfErrorCode::Truncated, countAt,
           fmt::format("{} members claimed with {} bytes left", count, remaining()));
    layout->names.reserve(count);
    for (std::size_t i = 0; i < count; ++i) layout->names.push_back(String("a member name"));
    layout->typed =
        type == kNrbfSystemClassWithMembersAndTypes || type == kNrbfClassWithMembersAndTypes;
    if (layout->typed) {
      Need(count, "the member types");
      std::vector<NrbfBinaryType> codes;
      codes.reserve(count);
      // The stream lists the codes of all members first and only then the details of each, so this
      // takes two passes. Calling TypeInfo right after each code would read the next member's code
      // as a detail.
      for (std::size_t i = 0; i < count; ++i) codes.push_back(BinaryTypeCode());
      layout->types.reserve(count);
      for (NrbfBinaryType code : codes) layout->types.push_back(TypeInfo(code));
    }
    // The system class records carry no library id, and library stays empty for them.
    if (type == kNrbfClassWithMembers || type == kNrbfClassWithMembersAndTypes) {
      const std::size_t libraryAt = pos_;
      layout->library = Library(libraryAt, I32("a library id"));
    }
    layout->textBytes = layout->name.size() + layout->library.size();
    for (const std::string& n : layout->names) layout->textBytes += n.size();
    for (const NrbfTypeInfo& t : layout->types)
      layout->textBytes += t.className.size() + t.libraryName.size();
    // Stored before the members are read, so that a ClassWithId nested in this very object can
    // already use it. The key is the object id of the record that spelled the class out.
    layouts_[id] = layout;
    return layout;
  }

  NrbfRef ReadClass(std::uint8_t type, std::size_t at, std::size_t depth, bool inPlace) {
    const std::int32_t id = I32("a class's object id");
    std::shared_ptr<const Layout> layout;
    // This record has no names or types, only its own id and the id of an earlier object of the
    // same class. The layout is looked up at once, so that object must come first in the stream.
    if (type == kNrbfClassWithId) {
      const std::size_t metaAt = pos_;
      const std::int32_t metadataId = I32("a metadata id");
      const auto it = layouts_.find(metadataId);
      if (it == layouts_.end())
        Fail(NrbfErrorCode::Unresolved, metaAt,
             fmt::format("ClassWithId refers to the class of object id {}, which no earlier class "
                         "record defines",
                         metadataId));
      layout = it->second;
      // Every member costs at least a byte, so a layout copy is paid for by the input.
      if (layout->names.size() > remaining())
        Fail(NrbfErrorCode::Truncated, at,
             fmt::format("{} members claimed with {} bytes left", layout->names.size(),
                         remaining()));
      ChargeText(layout->textBytes, at);
    } else {
      layout = ReadLayout(type, id);
    }
    // Counted before the member vector is sized. Without the total, many small ClassWithId records
    // of a class with many members could take far more memory than their bytes.
    members_ += layout->names.size();
    if (members_ > limits_.maxTotalMembers)
      Fail(NrbfErrorCode::Limit, at,
           fmt::format("the class objects have more than {} members together",
                       limits_.maxTotalMembers));

    NrbfClass c;
    c.name = layout->name;
    c.library = layout->library;
    c.hasMemberTypes = layout->typed;
    // A first answer only: Resolve clears it if some reference points to this object.
    c.isValueType = inPlace;
    c.members.resize(layout->names.size());
    for (std::size_t i = 0; i < c.members.size(); ++i) {
      c.members[i].name = layout->names[i];
      if (layout->typed) c.members[i].type = layout->types[i];
    }
    const NrbfRef ref = Register(id, at, NrbfObject(std::move(c)));

    // Nodes live in a deque, so this reference survives the nested records that add nodes.
    std::vector<NrbfMember>& members = std::get<NrbfClass>(graph_.at(ref)).members;
    for (std::size_t i = 0; i < members.size(); ++i) {
      // A member typed as a primitive is stored as the bare value, without a record type in front.
      // ReadSlot would take its first byte for a record type.
      if (layout->typed && layout->types[i].binaryType == NrbfBinaryType::Primitive) {
        members[i].value = Primitive(layout->types[i].primitiveType);
        continue;
      }
      // A null record leaves the default value in the slot, which is stored like any other.
      Slot slot = ReadSlot(depth, false);
      if (slot.reference != 0)
        fixups_.push_back({ref, i, true, slot.reference, slot.at});
      else
        members[i].value = std::move(slot.value);
    }
    return ref;
  }

  // Must run before the elements are read. A null record of five bytes can fill an array of any
  // permitted length, so the input's size does not bound the total.
  void ChargeElements(std::size_t count, std::size_t at) {
    elements_ += count;
    if (elements_ > limits_.maxTotalElements)
      Fail(NrbfErrorCode::Limit, at,
           fmt::format("the arrays have more than {} elements together", limits_.maxTotalElements));
  }

  NrbfRef ReadSingleArray(std::uint8_t type, std::size_t at, std::size_t depth) {
    const std::int32_t id = I32("an array's object id");
    const std::size_t lengthAt = pos_;
    const std::size_t length = Count("an array length", limits_.maxArrayLength);
    NrbfArray a;
    a.lengths = {static_cast<std::int32_t>(length)};
    if (type == kNrbfArraySinglePrimitive)
      a.elementType = NrbfTypeInfo::Primitive(PrimitiveCode("a primitive type"));
    else if (type == kNrbfArraySingleString)
      a.elementType = NrbfTypeInfo::String();
    else
      a.elementType = NrbfTypeInfo::Object();
    ChargeElements(length, lengthAt);
    // Copied because the array is moved into the graph on the next line, while ReadElements still
    // needs the type.
    const NrbfTypeInfo elementType = a.elementType;
    const NrbfRef ref = Register(id, at, NrbfObject(std::move(a)));
    ReadElements(ref, length, elementType, depth, lengthAt);
    return ref;
  }

  NrbfRef ReadBinaryArray(std::size_t at, std::size_t depth) {
    const std::int32_t id = I32("an array's object id");
    const std::size_t typeAt = pos_;
    const std::uint8_t arrayType = U8("an array type");
    // Checked before the cast, so that a.arrayType holds one of the codes 0 to 5.
    if (arrayType > 5)
      Fail(NrbfErrorCode::Malformed, typeAt,
           fmt::format("array type {} does not exist", arrayType));
    NrbfArray a;
    a.arrayType = static_cast<NrbfArrayType>(arrayType);
    const std::size_t rankAt = pos_;
    const std::size_t rank = Count("an array rank", limits_.maxRank);
    if (rank == 0) Fail(NrbfErrorCode::Malformed, rankAt, "an array of rank 0");
    const bool oneDimension =
        a.arrayType == NrbfArrayType::Single || a.arrayType == NrbfArrayType::Jagged ||
        a.arrayType == NrbfArrayType::SingleOffset || a.arrayType == NrbfArrayType::JaggedOffset;
    // The rectangular kinds may have any rank from 1 up to maxRank.
    if (oneDimension && rank != 1)
      Fail(NrbfErrorCode::Malformed, rankAt,
           fmt::format("a single-dimension array of rank {}", rank));
    const std::size_t lengthsAt = pos_;
    a.lengths.clear();
    // With a limit of 1000, lengths of 100 and 100 give 100 and then 1001, because 100 is more
    // than 1000 / 100 = 10. Once at 1001 the product stays there for further lengths above zero.
    std::size_t count = 1;
    for (std::size_t i = 0; i < rank; ++i) {
      const std::size_t n = Count("an array length", limits_.maxArrayLength);
      a.lengths.push_back(static_cast<std::int32_t>(n));
      // Saturates instead of overflowing; one zero length makes the whole array empty.
      count =
          (n != 0 && count > limits_.maxArrayLength / n) ? limits_.maxArrayLength + 1 : count * n;
    }
    if (std::find(a.lengths.begin(), a.lengths.end(), 0) != a.lengths.end()) count = 0;
    if (count > limits_.maxArrayLength)
      Fail(NrbfErrorCode::Limit, lengthsAt,
           fmt::format("the array's lengths multiply to more than {} elements",
                       limits_.maxArrayLength));
    // Read with I32, since a lower bound may be negative and Count would refuse it.
    if (IsOffsetArray(a.arrayType))
      for (std::size_t i = 0; i < rank; ++i) a.lowerBounds.push_back(I32("a lower bound"));
    a.elementType = TypeInfo(BinaryTypeCode());
    // The product of the lengths is charged, as the elements of all dimensions are read into one
    // flat list.
    ChargeElements(count, lengthsAt);
    const NrbfTypeInfo elementType = a.elementType;
    const NrbfRef ref = Register(id, at, NrbfObject(std::move(a)));
    ReadElements(ref, count, elementType, depth, lengthsAt);
    return ref;
  }

  // Fills the registered array until it holds exactly count elements. Primitive elements stand
  // bare, one after another; others are records, and one null record may cover several elements.
  void ReadElements(NrbfRef ref, std::size_t count, const NrbfTypeInfo& elementType,
                    std::size_t depth, std::size_t lengthAt) {
    std::vector<NrbfValue>& elements = std::get<NrbfArray>(graph_.at(ref)).elements;
    if (elementType.binaryType == NrbfBinaryType::Primitive) {
      const std::size_t size = MinSize(elementType.primitiveType);
      // Divides instead of multiplying, so a large count cannot overflow. Three Int32 values with
      // 10 bytes left are refused, since 10 / 4 = 2.
      if (count > remaining() / size)
        Fail(NrbfErrorCode::Truncated, lengthAt,
             fmt::format("{} elements of {} claimed with {} bytes left", count,
                         NameOf(elementType.primitiveType), remaining()));
      elements.reserve(count);
      for (std::size_t i = 0; i < count; ++i)
        elements.push_back(Primitive(elementType.primitiveType));
      return;
    }
    // Null runs make the count unbounded by the input, but it is within the limits by now.
    elements.reserve(std::min(count, remaining()));
    while (elements.size() < count) {
      Slot slot = ReadSlot(depth, true);
      const std::size_t filled = elements.size();
      if (slot.nulls > 0) {
        // Keeps the vector from growing past count, on which the subtraction here and the loop's
        // end depend.
        if (slot.nulls > count - filled)
          Fail(NrbfErrorCode::Malformed, slot.at,
               fmt::format("a run of {} nulls overruns the array ({} of {} elements left)",
                           slot.nulls, count - filled, count));
        // The new elements are default values, which is how null is represented here.
        elements.resize(filled + slot.nulls);
        continue;
      }
      // filled is the index the push_back below is about to take. The empty value is still pushed,
      // so that later elements keep their positions and Resolve has a slot to write to.
      if (slot.reference != 0) fixups_.push_back({ref, filled, false, slot.reference, slot.at});
      elements.push_back(std::move(slot.value));
    }
  }

  // Runs after the end record, when objects_ is complete, so forward and backward references are
  // handled alike.
  void Resolve() {
    for (const Fixup& f : fixups_) {
      const auto it = objects_.find(f.id);
      if (it == objects_.end())
        Fail(NrbfErrorCode::Unresolved, f.at,
             fmt::format("a reference to object id {}, which the stream never defines", f.id));
      // A struct written in place is a value; one that is also referred to is shared, so it
      // stays one object when written again instead of becoming a copy per slot.
      if (auto* target = std::get_if<NrbfClass>(&graph_.at(it->second)))
        target->isValueType = false;
      NrbfObject& owner = graph_.at(f.owner);
      // The index is in range: ReadClass sized the members before noting the fixup, and
      // ReadElements pushed a placeholder for it.
      if (f.member)
        std::get<NrbfClass>(owner).members[f.index].value = it->second;
      else
        std::get<NrbfArray>(owner).elements[f.index] = it->second;
    }
    const auto root = objects_.find(rootId_);
    // The error names offset 1, where the root id stands in the header, right after the record
    // type byte.
    if (root == objects_.end())
      Fail(NrbfErrorCode::Unresolved, 1,
           fmt::format("the root, object id {}, never appears in the stream", rootId_));
    graph_.root = root->second;
  }

  std::span<const std::uint8_t> bytes_;
  const NrbfLimits& limits_;
  std::size_t pos_ = 0;
  std::int32_t rootId_ = 0;
  NrbfGraph graph_;
  // From object id to its node; Resolve looks up references and the root here.
  std::unordered_map<std::int32_t, NrbfRef> objects_;
  std::unordered_map<std::int32_t, std::string> libraries_;
  // Keyed by the object id of the record that defined the class, not by the class name.
  std::unordered_map<std::int32_t, std::shared_ptr<const Layout>> layouts_;
  std::vector<Fixup> fixups_;
  // This total and the two below run over the whole stream and are never reset, so splitting data
  // over many objects does not get past the limits.
  std::size_t elements_ = 0;
  std::size_t members_ = 0;
  std::size_t text_ = 0;
};

}  // namespace

// The Parser lives only for this expression. The default limits argument is a temporary that lasts
// until the caller's full expression ends, so the reference the Parser keeps stays valid
// throughout Run.
NrbfGraph NrbfReader::Read(std::span<const std::uint8_t> bytes, const NrbfLimits& limits) {
  return Parser(bytes, limits).Run();
}

}  // namespace engine
