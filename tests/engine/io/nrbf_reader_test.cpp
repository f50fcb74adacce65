// Reading MS-NRBF: the files Mono's BinaryFormatter wrote, and hand-made streams for the
// records and faults those files do not contain.

#include <gtest/gtest.h>

#include <cstring>

#include "NrbfTestSupport.h"
#include "engine/io/NrbfError.h"
#include "engine/io/NrbfReader.h"
#include "peer/PeerVectors.h"

namespace engine {
namespace {

using test::Bytes;

// Throws instead of returning null, so a wrong node ends the test with a description of what stood
// there, and callers can chain lookups without checks. The reference points into the graph, which
// is why tests keep the graph in a local.
const NrbfClass& ClassOf(const NrbfGraph& g, const NrbfValue& v) {
  const NrbfClass* c = g.ClassAt(v);
  if (!c) throw std::runtime_error("not a class: " + g.Describe(v));
  return *c;
}

// The same contract as ClassOf, for arrays: a class, a string or a null in this place ends the
// test.
const NrbfArray& ArrayOf(const NrbfGraph& g, const NrbfValue& v) {
  const NrbfArray* a = g.ArrayAt(v);
  if (!a) throw std::runtime_error("not an array: " + g.Describe(v));
  return *a;
}

// Looks a member up by name, for classes such as List whose member order the test does not pin
// down.
const NrbfValue& MemberValue(const NrbfClass& c, std::string_view name) {
  const NrbfMember* m = c.Find(name);
  if (!m) throw std::runtime_error("no member " + std::string(name));
  return m->value;
}

// ---- Mono's files ---------------------------------------------------------------------------

TEST(NrbfReaderMono, DictionaryWithSharedListKeepsOneNodeAndInlineStructs) {
  // The root is a Dictionary of three entries, of which the first and third have the same List as
  // their value. The checks follow the references from the root down to the items of that list.
  const NrbfGraph g = NrbfReader::Read(peer::ReadVector("valuestore-shared-list.fat"));
  const NrbfClass& root = ClassOf(g, g.root);
  EXPECT_TRUE(root.name.starts_with(
      "System.Collections.Generic.Dictionary`2[[System.String, mscorlib, Version=4.0.0.0"));
  // System classes are written without a library id, so the name is all there is and the library
  // stays empty.
  EXPECT_TRUE(root.library.empty());
  // An ASSERT, since the indexing below would run past the end of a shorter list.
  ASSERT_EQ(root.members.size(), 4u);
  EXPECT_EQ(root.members[0].name, "Version");
  EXPECT_EQ(root.members[1].name, "Comparer");
  EXPECT_EQ(root.members[2].name, "HashSize");
  EXPECT_EQ(root.members[3].name, "KeyValuePairs");
  // Three entries fill three buckets exactly, the size DotNetCollections::DictionaryHashSize(3)
  // gives as well.
  EXPECT_EQ(*root.members[2].value.As<std::int32_t>(), 3);
  EXPECT_TRUE(ClassOf(g, root.members[1].value)
                  .name.starts_with("System.Collections.Generic.GenericEqualityComparer`1"));

  const NrbfArray& pairs = ArrayOf(g, root.members[3].value);
  ASSERT_EQ(pairs.elements.size(), 3u);
  EXPECT_EQ(pairs.elementType.binaryType, NrbfBinaryType::SystemClass);
  // Names and types must be present on every pair, although only the first record spells them out:
  // the later ones name an earlier object whose layout they reuse.
  for (const NrbfValue& e : pairs.elements) {
    const NrbfClass& pair = ClassOf(g, e);
    EXPECT_TRUE(pair.isValueType) << "a struct written in place";
    // The second and third pairs are ClassWithId records: the metadata comes from the first.
    ASSERT_EQ(pair.members.size(), 2u);
    EXPECT_EQ(pair.members[0].name, "key");
    EXPECT_EQ(pair.members[0].type, NrbfTypeInfo::String());
    EXPECT_EQ(pair.members[1].type, NrbfTypeInfo::Object());
  }
  const NrbfClass& first = ClassOf(g, pairs.elements[0]);
  const NrbfClass& second = ClassOf(g, pairs.elements[1]);
  const NrbfClass& third = ClassOf(g, pairs.elements[2]);
  EXPECT_EQ(*g.StringAt(first.members[0].value), "First");
  EXPECT_EQ(*second.members[1].value.As<std::int32_t>(), 2);
  // ref() is null for a value that is no reference, so this must hold before the next check
  // dereferences it.
  ASSERT_NE(first.members[1].value.ref(), nullptr);
  EXPECT_EQ(*first.members[1].value.ref(), *third.members[1].value.ref())
      << "both entries hold the one list object";

  // The list is reached through the first entry only; the identity check above already shows that
  // the third entry leads to the same node.
  const NrbfClass& list = ClassOf(g, first.members[1].value);
  EXPECT_FALSE(list.isValueType) << "written by reference";
  const NrbfArray& items = ArrayOf(g, MemberValue(list, "_items"));
  ASSERT_EQ(items.elements.size(), 4u) << "the capacity, with nulls past the count";
  // Two items were added, which gives a capacity of 4: indexes 0 and 1 hold strings, 2 and 3 the
  // nulls.
  EXPECT_EQ(*g.StringAt(items.elements[1]), "lvl2");
  EXPECT_TRUE(items.elements[2].isNull());
  EXPECT_TRUE(items.elements[3].isNull());
}

TEST(NrbfReaderMono, PlayerDataResolvesLibrariesAndSharedEntries) {
  const NrbfGraph g = NrbfReader::Read(peer::ReadVector("playerdata-shared-entry.fat"));
  const NrbfClass& root = ClassOf(g, g.root);
  EXPECT_EQ(root.name, "PlayerData");
  // The stream gives a class only a library id; the reader replaces it with the full assembly
  // text, so nobody using the graph has to look ids up.
  EXPECT_EQ(root.library, "Blubbermere, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
  ASSERT_EQ(root.members.size(), 2u);
  // A member's declared type carries the library too, resolved in the same way as that of the
  // class itself.
  EXPECT_EQ(root.members[1].type, NrbfTypeInfo::Class("Settings", root.library));

  const NrbfClass& list = ClassOf(g, root.members[0].value);
  // The declared type of the field is the array, "LevelData[]", while the array node below records
  // its element type, "LevelData". The two strings differ by the suffix and must not be mixed up.
  EXPECT_EQ(list.Find("_items")->type, NrbfTypeInfo::Class("LevelData[]", root.library));
  const NrbfArray& items = ArrayOf(g, MemberValue(list, "_items"));
  ASSERT_EQ(items.elements.size(), 4u);
  EXPECT_EQ(items.elementType, NrbfTypeInfo::Class("LevelData", root.library));
  // Slots 0 and 2 hold one object, slot 1 another. Comparing the references tests identity, which
  // equal contents alone would not show.
  EXPECT_EQ(*items.elements[0].ref(), *items.elements[2].ref());
  EXPECT_NE(*items.elements[0].ref(), *items.elements[1].ref());
  // Three entries in a capacity of 4 leave one null at the end.
  EXPECT_TRUE(items.elements[3].isNull());
  const NrbfClass& entry = ClassOf(g, items.elements[1]);
  EXPECT_EQ(*MemberValue(entry, "IsUnlocked").As<bool>(), false);
  EXPECT_EQ(*g.StringAt(MemberValue(entry, "LevelName")), "The Biggly Wall");
}

// ---- records --------------------------------------------------------------------------------

TEST(NrbfReader, ForwardAndBackwardReferencesResolveToOneNode) {
  // Id 2 is used twice before its record arrives, so the reader cannot resolve a reference at the
  // moment it reads it. The string with id 3 stands in place as the value of "text", and "again"
  // then points back to it.
  const NrbfGraph g =
      NrbfReader::Read(Bytes()
                           .Header(1)
                           .ObjectClass(1, "Holder", {"early", "text", "again", "late"})
                           .Reference(2)  // defined after this record
                           .String(3, "x")
                           .Reference(3)  // defined before
                           .Reference(2)
                           .ObjectClass(2, "Target", {})
                           .End());
  const NrbfClass& root = ClassOf(g, g.root);
  EXPECT_EQ(ClassOf(g, root.members[0].value).name, "Target");
  // Members 0 and 3 were both forward references to id 2; members 1 and 2 are the string in place
  // and a later reference to it. Each pair must end at one node.
  EXPECT_EQ(*root.members[0].value.ref(), *root.members[3].value.ref());
  EXPECT_EQ(*root.members[1].value.ref(), *root.members[2].value.ref());
  EXPECT_EQ(*g.StringAt(root.members[2].value), "x");
}

TEST(NrbfReader, AnObjectMayReferToItself) {
  // The reference to id 1 is read while object 1 is still incomplete. The result is a cycle, so
  // code that walks a graph cannot assume a tree.
  const NrbfGraph g =
      NrbfReader::Read(Bytes().Header(1).ObjectClass(1, "Node", {"next"}).Reference(1).End());
  EXPECT_EQ(*ClassOf(g, g.root).members[0].value.ref(), *g.root.ref());
}

TEST(NrbfReader, AStructInPlaceIsAValueUnlessSomethingRefersToIt) {
  // Record 16 is an object array, here with id 1 and three elements. Id -2 is never referred to;
  // id -3 is referred to by its own member and by the third element.
  const NrbfGraph g = NrbfReader::Read(Bytes()
                                           .Header(1)
                                           .U8(16)
                                           .I32(1)
                                           .I32(3)
                                           .ObjectClass(-2, "System.Plain", {})
                                           .ObjectClass(-3, "System.Shared", {"self"})
                                           .Reference(-3)
                                           .Reference(-3)
                                           .End());
  const NrbfArray& a = ArrayOf(g, g.root);
  // Both in-place classes have negative ids, yet only the first is a value type: the sign alone
  // does not decide, the absence of references does.
  EXPECT_TRUE(ClassOf(g, a.elements[0]).isValueType);
  const NrbfClass& shared = ClassOf(g, a.elements[1]);
  EXPECT_FALSE(shared.isValueType) << "referred to, so an object with an identity";
  // The element that holds the record in place and the one that refers to it must give the same
  // node, as must the reference from inside the object.
  EXPECT_EQ(*a.elements[2].ref(), *a.elements[1].ref());
  EXPECT_EQ(*shared.members[0].value.ref(), *a.elements[1].ref());
}

TEST(NrbfReader, ClassesWithoutMemberTypesReadEveryMemberAsARecord) {
  // Records 3 and 2 are classes with and without a library id that list member names but no types.
  // Each value must therefore say what it is: the bytes 8, 8, -5 are a typed primitive record, the
  // code for Int32 and the number. The third member is a whole class record, nested in place.
  const NrbfGraph g = NrbfReader::Read(Bytes()
                                           .Header(1)
                                           .U8(12)
                                           .I32(2)
                                           .Str("Lib, Version=1.0.0.0")
                                           .U8(3)
                                           .I32(1)
                                           .Str("Plain")
                                           .I32(3)
                                           .Str("n")
                                           .Str("s")
                                           .Str("o")
                                           .I32(2)  // library id
                                           .U8(8)
                                           .U8(8)
                                           .I32(-5)
                                           .String(3, "text")
                                           .U8(2)
                                           .I32(4)
                                           .Str("System.Inner")
                                           .I32(1)
                                           .Str("flag")
                                           .U8(8)
                                           .U8(1)
                                           .U8(1)
                                           .End());
  const NrbfClass& root = ClassOf(g, g.root);
  // The flag tells the writer's side of the graph that types were absent from the record, as
  // opposed to every member being declared as Object.
  EXPECT_FALSE(root.hasMemberTypes);
  EXPECT_EQ(root.library, "Lib, Version=1.0.0.0");
  EXPECT_EQ(*root.members[0].value.As<std::int32_t>(), -5);
  EXPECT_EQ(*g.StringAt(root.members[1].value), "text");
  const NrbfClass& inner = ClassOf(g, root.members[2].value);
  EXPECT_EQ(inner.name, "System.Inner");
  // Record 2 has no library id, so the inner class must not inherit the library of the class
  // around it.
  EXPECT_TRUE(inner.library.empty());
  EXPECT_EQ(*inner.members[0].value.As<bool>(), true);
}

TEST(NrbfReader, LibraryRecordsMayStandBetweenMembers) {
  // Library record 12 arrives where the value of "inner" is due. It must be registered without
  // using up the member's place, so that the class record after it becomes the value and finds
  // library 5 already known.
  const NrbfGraph g = NrbfReader::Read(Bytes()
                                           .Header(1)
                                           .ObjectClass(1, "Holder", {"inner"})
                                           .U8(12)
                                           .I32(5)
                                           .Str("Late, Version=0.0.0.0")
                                           .U8(5)
                                           .I32(2)
                                           .Str("Inner")
                                           .I32(0)
                                           .I32(5)
                                           .End());
  EXPECT_EQ(ClassOf(g, ClassOf(g, g.root).members[0].value).library, "Late, Version=0.0.0.0");
}

TEST(NrbfReader, NullRecordsCoverTheirRunsOfElements) {
  // Record 14 carries its count in four bytes, record 13 in one, and record 10 stands for a single
  // null. The 300 elements are 256 + 40 nulls, the Int32 5, one null, the string and a reference
  // to it.
  const NrbfGraph g = NrbfReader::Read(Bytes()
                                           .Header(1)
                                           .U8(16)
                                           .I32(1)
                                           .I32(300)
                                           .U8(14)
                                           .I32(256)
                                           .U8(13)
                                           .U8(40)
                                           .U8(8)
                                           .U8(8)
                                           .I32(5)
                                           .U8(10)
                                           .String(2, "s")
                                           .Reference(2)
                                           .End());
  const NrbfArray& a = ArrayOf(g, g.root);
  ASSERT_EQ(a.elements.size(), 300u);
  // The first 296 elements span both runs. The 5 at index 296 then shows that neither run stopped
  // short or took an element too many.
  for (std::size_t i = 0; i < 296; ++i) EXPECT_TRUE(a.elements[i].isNull()) << i;
  EXPECT_EQ(*a.elements[296].As<std::int32_t>(), 5);
  EXPECT_TRUE(a.elements[297].isNull());
  EXPECT_EQ(*a.elements[298].ref(), *a.elements[299].ref());
}

TEST(NrbfReader, ArraysOfEveryShape) {
  // The three members use record 7 twice, for the grid and the jagged array, and record 17 for the
  // strings. The inner Int32 array, id 4, follows only after the holder is complete, so the jagged
  // array refers to it ahead of its definition.
  const NrbfGraph g = NrbfReader::Read(Bytes()
                                           .Header(1)
                                           .ObjectClass(1, "Holder", {"grid", "jagged", "names"})
                                           // 2x3 Int16 with lower bounds 1 and -1
                                           .U8(7)
                                           .I32(2)
                                           .U8(5)
                                           .I32(2)
                                           .I32(2)
                                           .I32(3)
                                           .I32(1)
                                           .I32(-1)
                                           .U8(0)
                                           .U8(7)
                                           .Raw({1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 0xFF, 0xFF})
                                           // int[][] holding a reference and a null
                                           .U8(7)
                                           .I32(3)
                                           .U8(1)
                                           .I32(1)
                                           .I32(2)
                                           .U8(7)
                                           .U8(8)
                                           .Reference(4)
                                           .U8(10)
                                           .U8(17)
                                           .I32(5)
                                           .I32(2)
                                           .String(6, "a")
                                           .U8(10)
                                           .U8(15)
                                           .I32(4)
                                           .I32(1)
                                           .U8(8)
                                           .I32(9)
                                           .End());
  const NrbfClass& root = ClassOf(g, g.root);
  const NrbfArray& grid = ArrayOf(g, root.members[0].value);
  EXPECT_EQ(grid.arrayType, NrbfArrayType::RectangularOffset);
  // Lengths and lower bounds are kept per dimension, while the elements lie in one flat list of 2
  // * 3 = 6.
  EXPECT_EQ(grid.lengths, (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(grid.lowerBounds, (std::vector<std::int32_t>{1, -1}));
  ASSERT_EQ(grid.elements.size(), 6u);
  // The last two bytes, FF FF, are -1 as an Int16. With the last dimension running fastest, index
  // 5 is row 1, column 2, which the lower bounds turn into [2, 1].
  EXPECT_EQ(*grid.elements[5].As<std::int16_t>(), -1);

  const NrbfArray& jagged = ArrayOf(g, root.members[1].value);
  // The element type of a jagged array is itself an array of Int32, so each element is a reference
  // or a null and never a bare number.
  EXPECT_EQ(jagged.elementType, NrbfTypeInfo::PrimitiveArray(NrbfPrimitiveType::Int32));
  EXPECT_EQ(*ArrayOf(g, jagged.elements[0]).elements[0].As<std::int32_t>(), 9);
  EXPECT_TRUE(jagged.elements[1].isNull());

  const NrbfArray& names = ArrayOf(g, root.members[2].value);
  // Record 17 stores no element type, so the reader has to supply String from the kind of record.
  EXPECT_EQ(names.elementType, NrbfTypeInfo::String());
  EXPECT_EQ(*g.StringAt(names.elements[0]), "a");
  EXPECT_TRUE(names.elements[1].isNull());
}

TEST(NrbfReader, BytesAfterTheEndRecordAreIgnored) {
  // The end record closes the graph. Without that stop the next byte, 0xDE, would be taken for a
  // record type and refused.
  std::vector<std::uint8_t> bytes = Bytes().Header(1).String(1, "root").End();
  bytes.insert(bytes.end(), {0xDE, 0xAD});
  const NrbfGraph g = NrbfReader::Read(bytes);
  EXPECT_EQ(*g.StringAt(g.root), "root");
}

struct PrimitiveCase {
  const char* name;
  NrbfPrimitiveType type;
  // Only the value as it stands in the stream; the type code is added by the test, since its
  // position differs between the three places.
  std::vector<std::uint8_t> bytes;
  // The alternative held matters as much as the number: Byte 255 and SByte -128 are different
  // types in the graph.
  NrbfPrimitive expected;
};

TEST(NrbfReader, EveryPrimitiveTypeReadsInAllThreePlaces) {
  // Numbers are little-endian, so 80 96 98 00 is 0x00989680 = 10000000 ticks, one second. A Char
  // takes as many bytes as its UTF-8 form: E2 9C 93 is U+2713. A Decimal is text behind a length
  // byte and keeps its last zero, "-12.50". A DateTime stays as its raw 64 bits, including the top
  // two, which hold its kind.
  const std::vector<PrimitiveCase> cases = {
      {"Boolean", NrbfPrimitiveType::Boolean, {1}, true},
      {"Byte", NrbfPrimitiveType::Byte, {0xFF}, std::uint8_t{255}},
      {"Char ASCII", NrbfPrimitiveType::Char, {'A'}, char32_t{'A'}},
      {"Char three bytes", NrbfPrimitiveType::Char, {0xE2, 0x9C, 0x93}, char32_t{0x2713}},
      {"Decimal",
       NrbfPrimitiveType::Decimal,
       {6, '-', '1', '2', '.', '5', '0'},
       NrbfDecimal{"-12.50"}},
      {"Double", NrbfPrimitiveType::Double, {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}, 0.1},
      {"Int16", NrbfPrimitiveType::Int16, {0x00, 0x80}, std::int16_t{-32768}},
      {"Int32", NrbfPrimitiveType::Int32, {0xFF, 0xFF, 0xFF, 0x7F}, std::int32_t{2147483647}},
      {"Int64", NrbfPrimitiveType::Int64, {0, 0, 0, 0, 0, 0, 0, 0x80}, std::int64_t{INT64_MIN}},
      {"SByte", NrbfPrimitiveType::SByte, {0x80}, std::int8_t{-128}},
      {"Single", NrbfPrimitiveType::Single, {0x00, 0x00, 0x48, 0x41}, 12.5f},
      {"TimeSpan",
       NrbfPrimitiveType::TimeSpan,
       {0x80, 0x96, 0x98, 0, 0, 0, 0, 0},
       NrbfTimeSpan{10000000}},
      {"DateTime",
       NrbfPrimitiveType::DateTime,
       {1, 2, 3, 4, 5, 6, 7, 0x48},
       NrbfDateTime{0x4807060504030201}},
      {"UInt16", NrbfPrimitiveType::UInt16, {0x34, 0x12}, std::uint16_t{0x1234}},
      {"UInt32", NrbfPrimitiveType::UInt32, {0xFF, 0xFF, 0xFF, 0xFF}, std::uint32_t{0xFFFFFFFF}},
      {"UInt64",
       NrbfPrimitiveType::UInt64,
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       std::uint64_t{UINT64_MAX}},
  };
  for (const PrimitiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto code = static_cast<std::uint8_t>(c.type);
    // In record 15 the type code belongs to the array and the value follows bare. In the object
    // array each value has its own record 8 with the code. In the class the code is part of the
    // member's declaration. All three prefixes end just where the value begins, so one loop can
    // finish them.
    Bytes inPrimitiveArray = Bytes().Header(1).U8(15).I32(1).I32(1).U8(code);
    Bytes boxedInObjectArray = Bytes().Header(1).U8(16).I32(1).I32(1).U8(8).U8(code);
    Bytes typedMember = Bytes().Header(1).U8(4).I32(1).Str("C").I32(1).Str("v").U8(0).U8(code);
    // Pointers, so that the bytes go into the three streams themselves; a list of the builders
    // would hold copies.
    for (Bytes* b : {&inPrimitiveArray, &boxedInObjectArray, &typedMember}) {
      for (std::uint8_t byte : c.bytes) b->U8(byte);
      b->End();
    }
    for (const NrbfGraph& g :
         {NrbfReader::Read(inPrimitiveArray), NrbfReader::Read(boxedInObjectArray)})
      EXPECT_EQ(*g.ArrayAt(g.root)->elements[0].primitive(), c.expected);
    const NrbfGraph g = NrbfReader::Read(typedMember);
    EXPECT_EQ(*g.ClassAt(g.root)->members[0].value.primitive(), c.expected);
    // Ties the expected value to the type code under test, so a case whose two halves disagree
    // cannot pass unnoticed.
    EXPECT_EQ(TypeOf(c.expected), c.type);
  }
}

// ---- faults ---------------------------------------------------------------------------------

struct FaultCase {
  const char* name;
  // The complete stream, header included where the case has one.
  std::vector<std::uint8_t> bytes;
  // Truncated means the bytes ran out, Malformed that they contradict the format, Unresolved that
  // an id leads nowhere, Limit that a claim exceeds what the reader accepts, and Unsupported that
  // the stream uses a valid feature it does not read.
  NrbfErrorCode code;
  const char* fragment;  // found in the message
  // Counted from the start of the stream. For an unknown library the class record spends 1 byte on
  // its type, 4 on the id, 2 on the name "C" and 4 on the member count, so the library id stands
  // at kAfterHeader + 11.
  std::size_t offset;    // where the fault is; NrbfError::kNoOffset: not checked
};

// Byte offsets after the 17-byte header.
constexpr std::size_t kAfterHeader = 17;

TEST(NrbfReaderFaults, EachFaultIsATypedErrorAtItsOffset) {
  // Only the missing root uses this.
  const std::size_t any = NrbfError::kNoOffset;
  // Counts are judged before their contents: 5000 members break the limit, 100 pass it but cannot
  // fit in the bytes left. Three lengths of 1024 are each acceptable, yet multiply to 2^30. String
  // lengths carry 7 bits per byte, so four FF and a 07 make 2^31 - 1, which is over the limit,
  // while 7F as the fifth byte no longer fits 31 bits and is malformed.
  const std::vector<FaultCase> cases = {
      {"empty input", {}, NrbfErrorCode::Truncated, "stream header", 0},
      {"not a stream", Bytes().String(1, "x").End(), NrbfErrorCode::Malformed,
       "not an MS-NRBF stream", 0},
      {"another version", Bytes().U8(0).I32(1).I32(-1).I32(2).I32(0).End(),
       NrbfErrorCode::Malformed, "version 2.0", 9},
      {"no end record", Bytes().Header(1).String(1, "x"), NrbfErrorCode::Truncated, "record type",
       kAfterHeader + 7},
      {"unknown record", Bytes().Header(1).U8(0x20).End(), NrbfErrorCode::Malformed,
       "unknown record type 32", kAfterHeader},
      {"a method call", Bytes().Header(1).U8(21).I32(0).End(), NrbfErrorCode::Unsupported,
       "MethodCall", kAfterHeader},
      {"a method return", Bytes().Header(1).U8(22).I32(0).End(), NrbfErrorCode::Unsupported,
       "MethodReturn", kAfterHeader},
      {"a reference at top level", Bytes().Header(1).Reference(1).End(), NrbfErrorCode::Malformed,
       "MemberReference cannot stand between objects", kAfterHeader},
      {"an id twice", Bytes().Header(1).String(1, "a").String(1, "b").End(),
       NrbfErrorCode::Malformed, "object id 1 is defined twice", kAfterHeader + 7},
      {"object id 0", Bytes().Header(0).String(0, "a").End(), NrbfErrorCode::Malformed,
       "object id 0", kAfterHeader},
      {"a reference to no object", Bytes().Header(1).ObjectClass(1, "C", {"m"}).Reference(7).End(),
       NrbfErrorCode::Unresolved, "object id 7, which the stream never defines", kAfterHeader + 14},
      {"a missing root", Bytes().Header(5).String(1, "a").End(), NrbfErrorCode::Unresolved,
       "the root, object id 5", any},
      {"metadata of no class", Bytes().Header(1).U8(1).I32(1).I32(9).End(),
       NrbfErrorCode::Unresolved, "class of object id 9", kAfterHeader + 5},
      {"an unknown library", Bytes().Header(1).U8(5).I32(1).Str("C").I32(0).I32(3).End(),
       NrbfErrorCode::Unresolved, "library id 3", kAfterHeader + 11},
      {"a library twice", Bytes().Header(1).U8(12).I32(2).Str("L").U8(12).I32(2).Str("M").End(),
       NrbfErrorCode::Malformed, "library id 2 is defined twice", kAfterHeader + 7},
      {"a negative member count", Bytes().Header(1).U8(4).I32(1).Str("C").I32(-1).End(),
       NrbfErrorCode::Malformed, "member count is negative", kAfterHeader + 7},
      {"more members than the limit", Bytes().Header(1).U8(4).I32(1).Str("C").I32(5000).End(),
       NrbfErrorCode::Limit, "member count is 5000", kAfterHeader + 7},
      {"more members than bytes", Bytes().Header(1).U8(4).I32(1).Str("C").I32(100).End(),
       NrbfErrorCode::Truncated, "100 members claimed", kAfterHeader + 7},
      {"a binary type that does not exist",
       Bytes().Header(1).U8(4).I32(1).Str("C").I32(1).Str("m").U8(8).End(),
       NrbfErrorCode::Malformed, "binary type 8", kAfterHeader + 13},
      {"primitive type 4", Bytes().Header(1).U8(15).I32(1).I32(1).U8(4).U8(0).End(),
       NrbfErrorCode::Malformed, "is 4", kAfterHeader + 9},
      {"primitive type String", Bytes().Header(1).U8(15).I32(1).I32(1).U8(18).U8(0).End(),
       NrbfErrorCode::Unsupported, "is 18", kAfterHeader + 9},
      {"a negative array length", Bytes().Header(1).U8(16).I32(1).I32(-1).End(),
       NrbfErrorCode::Malformed, "array length is negative", kAfterHeader + 5},
      {"a huge array", Bytes().Header(1).U8(16).I32(1).I32(0x7FFFFFFF).End(), NrbfErrorCode::Limit,
       "above the limit", kAfterHeader + 5},
      {"huge lengths that multiply past the limit",
       Bytes()
           .Header(1)
           .U8(7)
           .I32(1)
           .U8(2)
           .I32(3)
           .I32(1 << 10)
           .I32(1 << 10)
           .I32(1 << 10)
           .U8(2)
           .End(),
       NrbfErrorCode::Limit, "multiply to more", kAfterHeader + 10},
      {"rank 0", Bytes().Header(1).U8(7).I32(1).U8(2).I32(0).End(), NrbfErrorCode::Malformed,
       "rank 0", kAfterHeader + 6},
      {"a single array of rank 2", Bytes().Header(1).U8(7).I32(1).U8(0).I32(2).End(),
       NrbfErrorCode::Malformed, "rank 2", kAfterHeader + 6},
      {"array type 6", Bytes().Header(1).U8(7).I32(1).U8(6).End(), NrbfErrorCode::Malformed,
       "array type 6", kAfterHeader + 5},
      {"primitives beyond the bytes", Bytes().Header(1).U8(15).I32(1).I32(1000).U8(8).I32(1).End(),
       NrbfErrorCode::Truncated, "1000 elements of Int32", kAfterHeader + 5},
      {"a null run past the end", Bytes().Header(1).U8(16).I32(1).I32(3).U8(13).U8(4).End(),
       NrbfErrorCode::Malformed, "a run of 4 nulls overruns", kAfterHeader + 9},
      {"a run of zero nulls", Bytes().Header(1).U8(16).I32(1).I32(3).U8(13).U8(0).End(),
       NrbfErrorCode::Malformed, "zero nulls", kAfterHeader + 9},
      {"a null run for a member", Bytes().Header(1).ObjectClass(1, "C", {"m"}).U8(13).U8(2).End(),
       NrbfErrorCode::Malformed, "ObjectNullMultiple256 cannot stand for a class member",
       kAfterHeader + 14},
      {"an end record for a member", Bytes().Header(1).ObjectClass(1, "C", {"m"}).End(),
       NrbfErrorCode::Malformed, "MessageEnd cannot stand for a class member", kAfterHeader + 14},
      {"a string beyond the bytes", Bytes().Header(1).U8(6).I32(1).U8(50).Raw({'a', 'b'}).End(),
       NrbfErrorCode::Truncated, "inside a string (50 bytes needed", kAfterHeader + 6},
      {"a length in six bytes",
       Bytes().Header(1).U8(6).I32(1).Raw({0xFF, 0xFF, 0xFF, 0xFF, 0x7F}).End(),
       NrbfErrorCode::Malformed, "length of a string is out of range", kAfterHeader + 5},
      {"a string above the limit",
       Bytes().Header(1).U8(6).I32(1).Raw({0xFF, 0xFF, 0xFF, 0xFF, 0x07}).End(),
       NrbfErrorCode::Limit, "2147483647 bytes long", kAfterHeader + 5},
      {"a Char of four bytes",
       Bytes().Header(1).U8(15).I32(1).I32(1).U8(3).Raw({0xF0, 0x9F, 0x98, 0x80}).End(),
       NrbfErrorCode::Malformed, "Char", kAfterHeader + 10},
      {"a surrogate Char",
       Bytes().Header(1).U8(15).I32(1).I32(1).U8(3).Raw({0xED, 0xA0, 0x80}).End(),
       NrbfErrorCode::Malformed, "Char", kAfterHeader + 10},
      {"a Decimal that is no number", Bytes().Header(1).U8(15).I32(1).I32(1).U8(5).Str("1e5").End(),
       NrbfErrorCode::Malformed, "\"1e5\" is not a Decimal", kAfterHeader + 10},
  };
  // A fault must give the right code, wording and place together. Another exception type is not
  // caught here and fails the test.
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      NrbfReader::Read(c.bytes);
      ADD_FAILURE() << "read without error";
    } catch (const NrbfError& e) {
      EXPECT_EQ(e.code(), c.code) << e.what();
      // A fragment is enough, so the rest of the wording may change without breaking the test.
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
      if (c.offset != any) {
        EXPECT_EQ(e.offset(), c.offset) << e.what();
        // The message repeats the offset as text, such as "at byte 24: " for a second definition
        // of id 1, and must agree with offset().
        EXPECT_TRUE(
            std::string(e.what()).starts_with("at byte " + std::to_string(c.offset) + ": "));
      }
    }
  }
}

TEST(NrbfReaderFaults, LimitsBoundWhatFewBytesCanClaim) {
  // Starts from the default limits and lowers five of them, so that streams of a few dozen or a
  // few hundred bytes can pass each one. The limits count over the whole graph, except for depth,
  // which counts nesting.
  NrbfLimits tight;
  // Two arrays of 60 stay below 100 singly and reach 120 together. Each run of 60 nulls costs two
  // bytes, so the size of the input puts no bound on the elements.
  tight.maxTotalElements = 100;
  // Four members per object pass this with the third object, 12 in all, when the array and its
  // elements are still only four objects and so within maxObjects.
  tight.maxTotalMembers = 10;
  // Two strings of 150 bytes fit one by one but come to 300.
  tight.maxTotalTextBytes = 200;
  tight.maxObjects = 5;
  // Five classes nested in each other pass this at the fourth, and their number alone would still
  // satisfy maxObjects.
  tight.maxDepth = 3;

  // No error code here, unlike FaultCase, as each case must end in Limit; the fragment tells which
  // limit was hit.
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* fragment;
  };
  // Each ClassWithId copies a layout of 4 members with 40 bytes of names for 9 + 4 bytes.
  Bytes copies = Bytes().Header(1).U8(16).I32(1).I32(4).ObjectClass(2, std::string(30, 'c'),
                                                                    {"a", "b", "c", "d"});
  // One null record for each of the four members completes the first object, whose layout the next
  // ones copy.
  for (int i = 0; i < 4; ++i) copies.U8(10);
  // Record 1 holds just its own id and the id of the object with the layout, here 2. These three
  // objects fill the other elements of the array of 4.
  for (int id = 3; id < 6; ++id) {
    copies.U8(1).I32(id).I32(2);
    for (int i = 0; i < 4; ++i) copies.U8(10);
  }
  Bytes deep = Bytes().Header(1);
  // Each class record becomes the value of the "inner" member before it, so the loop goes one
  // level deeper each time. The null after it ends the innermost object.
  for (int id = 1; id <= 5; ++id) deep.ObjectClass(id, "S", {"inner"});
  deep.U8(10).End();
  Bytes many = Bytes().Header(1);
  // Six strings side by side at top level: no nesting, no members and only six bytes of text, so
  // just the object count is exceeded.
  for (int id = 1; id <= 6; ++id) many.String(id, "s");
  const std::vector<Case> cases = {
      {"null runs past the elements of all arrays",
       Bytes()
           .Header(1)
           .U8(16)
           .I32(1)
           .I32(60)
           .U8(13)
           .U8(60)
           .U8(16)
           .I32(2)
           .I32(60)
           .U8(13)
           .U8(60)
           .End(),
       "more than 100 elements together"},
      {"layouts copied past the members of all objects", copies.End(),
       "more than 10 members together"},
      {"records nested past the depth", deep, "deeper than 3 levels"},
      {"more objects than the limit", many.End(), "more than 5 objects"},
      {"names copied past the text of the graph",
       Bytes().Header(1).String(1, std::string(150, 'x')).String(2, std::string(150, 'y')).End(),
       "names and strings pass the limit of 200 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // The limits are passed with the call, so the default ones used by the other tests stay as
      // they are.
      NrbfReader::Read(c.bytes, tight);
      ADD_FAILURE() << "read without error";
    } catch (const NrbfError& e) {
      EXPECT_EQ(e.code(), NrbfErrorCode::Limit) << e.what();
      // The code is the same for all five cases, so only the text proves that the intended limit
      // stopped the read and not another one first.
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace engine
