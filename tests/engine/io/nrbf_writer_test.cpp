// Writing MS-NRBF: the layout .NET's BinaryFormatter uses, round trips of Mono's files, and
// graphs no reader could take back.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "NrbfTestSupport.h"
#include "engine/io/NrbfError.h"
#include "engine/io/NrbfReader.h"
#include "engine/io/NrbfWriter.h"
#include "peer/PeerVectors.h"

namespace engine {
namespace {

using test::Bytes;
using test::Dump;

// Checks the writer in three ways: against exact expected bytes, through the reader and back, and
// by graphs it has to refuse. A test builds an NrbfGraph by adding strings, classes and arrays,
// each of which yields a reference that later values can hold, and then sets the root, where
// writing starts. Byte tests spell the stream out record by record with Bytes, so they pin record
// order and id numbering as well as values. Round trips compare graphs, since two different
// streams may describe the same objects. Member just shortens the declaration of a class member
// from name, type and value.
NrbfMember Member(std::string name, NrbfTypeInfo type, NrbfValue value) {
  return NrbfMember{std::move(name), std::move(type), std::move(value)};
}

TEST(NrbfWriter, RewritesEveryMonoFileToTheSameGraph) {
  // The written bytes need not equal the file's own, so the first comparison is between dumps of
  // the two graphs. Only the second writing is compared byte for byte: by then the input came from
  // this writer, and any difference means that its output depends on something the reader doesn't
  // preserve.
  for (const std::string& name : peer::AllVectors()) {
    SCOPED_TRACE(name);
    const NrbfGraph original = NrbfReader::Read(peer::ReadVector(name));
    const std::vector<std::uint8_t> written = NrbfWriter::Write(original);
    const NrbfGraph reread = NrbfReader::Read(written);
    EXPECT_EQ(Dump(reread), Dump(original));
    EXPECT_EQ(NrbfWriter::Write(reread), written) << "writing is a fixed point after one pass";
  }
}

// A .NET class layout in miniature: a library, typed members, a string written once and
// referred to, an object held twice, two objects of one class, a run of nulls.
TEST(NrbfWriter, LaysOutAGraphAsBinaryFormatterDoes) {
  const std::string lib = "Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
  NrbfGraph g;
  // One reference is used three times below, by two members and one array element, so the text
  // must appear in the stream once and as a back reference twice.
  const NrbfRef text = g.AddString("hi");
  // Both items share name, library and member list and differ only in the flag's value. That
  // sameness is what lets the second one be written without repeating its metadata.
  auto item = [&](bool flag) {
    NrbfClass c;
    c.name = "Item";
    c.library = lib;
    c.members = {
        Member("flag", NrbfTypeInfo::Primitive(NrbfPrimitiveType::Boolean), NrbfPrimitive(flag))};
    return g.Add(std::move(c));
  };
  const NrbfRef a = item(true);
  const NrbfRef b = item(false);
  // An Object array has no fixed element type, so the Int16 has to carry its own type code in the
  // stream, while the two leading nulls collapse into one record.
  const NrbfRef slots = g.Add(NrbfArray::Single(
      NrbfTypeInfo::Object(), {NrbfValue(), NrbfValue(), text, NrbfPrimitive(std::int16_t{5})}));
  NrbfClass holder;
  holder.name = "Holder";
  holder.library = lib;
  holder.members = {
      Member("count", NrbfTypeInfo::Primitive(NrbfPrimitiveType::Int32),
             NrbfPrimitive(std::int32_t{7})),
      Member("name", NrbfTypeInfo::String(), text),
      Member("again", NrbfTypeInfo::String(), text),
      Member("one", NrbfTypeInfo::Class("Item", lib), a),
      Member("two", NrbfTypeInfo::Class("Item", lib), a),
      Member("other", NrbfTypeInfo::Object(), b),
      Member("slots", NrbfTypeInfo::ObjectArray(), slots),
  };
  // The holder is added last and still gets id 1 in the expected bytes: ids follow the order of
  // writing, which starts at the root, not the order of adding.
  g.root = g.Add(std::move(holder));

  // Ids run through the whole stream: holder 1, library 2, "hi" 3, the items 4 and 5, the array 6.
  // The seven type codes come in one block, and extra type data follows only for members that need
  // it: 8 for the Int32, then name and library id for each Item member. Objects met as members are
  // written as references and their records follow after the holder, in order of first mention. In
  // the array, 13 and 2 stand for the two nulls, and 8, 7, 5, 0 is the boxed Int16 with its low
  // byte first.
  const std::vector<std::uint8_t> expected =
      Bytes()
          .Header(1)
          .U8(12)
          .I32(2)
          .Str(lib)
          .U8(5)
          .I32(1)
          .Str("Holder")
          .I32(7)
          .Str("count")
          .Str("name")
          .Str("again")
          .Str("one")
          .Str("two")
          .Str("other")
          .Str("slots")
          .Raw({0, 1, 1, 4, 4, 2, 5})
          .U8(8)
          .Str("Item")
          .I32(2)
          .Str("Item")
          .I32(2)
          .I32(2)
          .I32(7)
          .String(3, "hi")  // in place the first time
          .Reference(3)
          .Reference(4)  // the object held twice gets one id
          .Reference(4)
          .Reference(5)
          .Reference(6)
          .U8(5)
          .I32(4)
          .Str("Item")
          .I32(1)
          .Str("flag")
          .U8(0)
          .U8(1)
          .I32(2)
          .U8(1)
          .U8(1)
          .I32(5)
          .I32(4)
          .U8(0)  // ClassWithId: the second Item reuses the first's metadata
          .U8(16)
          .I32(6)
          .I32(4)
          .U8(13)
          .U8(2)
          .Reference(3)
          .U8(8)
          .U8(7)
          .Raw({5, 0})
          .End();
  EXPECT_EQ(NrbfWriter::Write(g), expected);
}

// The sizes sit on both sides of each change of record: a single null has a record without a
// count, 2 to 255 fit a one-byte count, and from 256 on the count takes four bytes, low byte
// first. So 1000 = 3 * 256 + 232 becomes E8 03 00 00.
TEST(NrbfWriter, WritesRunsOfNullsAsOneRecord) {
  struct Case {
    std::size_t run;
    std::vector<std::uint8_t> record;
  };
  const std::vector<Case> cases = {
      {1, {10}},
      {2, {13, 2}},
      {255, {13, 255}},
      {256, {14, 0, 1, 0, 0}},
      {1000, {14, 0xE8, 3, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run);
    NrbfGraph g;
    // Default-made values are null, so this is the run itself. The string pushed after it ends the
    // run and shows that the writer goes on correctly behind the null record.
    std::vector<NrbfValue> elements(c.run);
    elements.push_back(g.AddString("end"));
    g.root = g.Add(NrbfArray::Single(NrbfTypeInfo::String(), std::move(elements)));
    // The array length counts elements, not records: a run of 256 gives 257, although only two
    // records follow. The array is the root with id 1, which leaves 2 for the string.
    Bytes expected = Bytes().Header(1).U8(17).I32(1).I32(static_cast<std::int32_t>(c.run + 1));
    for (std::uint8_t byte : c.record) expected.U8(byte);
    EXPECT_EQ(NrbfWriter::Write(g), expected.String(2, "end").End().get());
  }
}

TEST(NrbfWriter, WritesStructsInPlaceAsCopies) {
  NrbfGraph g;
  NrbfClass pair;
  pair.name = "System.Pair";
  pair.isValueType = true;
  pair.members = {Member("v", NrbfTypeInfo::Primitive(NrbfPrimitiveType::Int32),
                         NrbfPrimitive(std::int32_t{1}))};
  const NrbfRef p = g.Add(std::move(pair));
  // The same reference fills both elements. For a class that would give one object and two
  // references to it; for a struct it must give two full values.
  g.root = g.Add(NrbfArray::Single(NrbfTypeInfo::SystemClass("System.Pair"), {p, p}));

  const std::vector<std::uint8_t> bytes = NrbfWriter::Write(g);
  // Both structs stand directly among the array's elements instead of after it. Their ids go on
  // from the array's 1 but are negative, -2 and -3, and the second copy names -2 as the source of
  // its metadata and then gives only its value.
  const std::vector<std::uint8_t> expected = Bytes()
                                                 .Header(1)
                                                 .U8(7)
                                                 .I32(1)
                                                 .U8(0)
                                                 .I32(1)
                                                 .I32(2)
                                                 .U8(3)
                                                 .Str("System.Pair")
                                                 .U8(4)
                                                 .I32(-2)
                                                 .Str("System.Pair")
                                                 .I32(1)
                                                 .Str("v")
                                                 .U8(0)
                                                 .U8(8)
                                                 .I32(1)
                                                 .U8(1)
                                                 .I32(-3)
                                                 .I32(-2)
                                                 .I32(1)
                                                 .End();
  EXPECT_EQ(bytes, expected);
  const NrbfGraph back = NrbfReader::Read(bytes);
  // The reference points into the graph that was read back, so that graph has to stay alive as
  // long as it is used.
  const NrbfArray& a = *back.ArrayAt(back.root);
  EXPECT_NE(*a.elements[0].ref(), *a.elements[1].ref()) << "a struct is a value: two copies";
  EXPECT_TRUE(back.ClassAt(a.elements[1])->isValueType);
}

TEST(NrbfWriter, EveryPrimitiveSurvivesBoxedAndInArraysBitForBit) {
  // The values lie where a lossy path would show: -2 and -100 change if read as unsigned, 65535 if
  // read as signed, 2^63 is one more than an Int64 can hold, and the date has its highest and
  // lowest bits set.
  const std::vector<NrbfPrimitive> values = {
      true,
      std::uint8_t{200},
      char32_t{0xFFFD},
      NrbfDecimal{"-79228162514264337593543950335"},
      -0.0,
      std::int16_t{-2},
      std::int32_t{INT32_MIN},
      std::int64_t{INT64_MAX},
      std::int8_t{-100},
      std::bit_cast<float>(std::uint32_t{0x7FC01234}),  // a NaN with a payload
      NrbfTimeSpan{-1},
      NrbfDateTime{0x8000000000000001},
      std::uint16_t{65535},
      std::uint32_t{1},
      std::uint64_t{1} << 63,
  };
  NrbfGraph g;
  std::vector<NrbfValue> boxed;
  std::vector<NrbfValue> arrays;
  for (const NrbfPrimitive& v : values) {
    boxed.emplace_back(v);
    // Two equal elements are stored because the second one also checks the width: if the first
    // were read with too few or too many bytes, the second would start in the wrong place.
    arrays.emplace_back(g.Add(NrbfArray::Single(NrbfTypeInfo::Primitive(TypeOf(v)), {v, v})));
  }
  NrbfClass c;
  c.name = "System.AllKinds";
  c.members = {Member("boxed", NrbfTypeInfo::ObjectArray(),
                      g.Add(NrbfArray::Single(NrbfTypeInfo::Object(), boxed))),
               Member("arrays", NrbfTypeInfo::ObjectArray(),
                      g.Add(NrbfArray::Single(NrbfTypeInfo::Object(), arrays)))};
  g.root = g.Add(std::move(c));

  const NrbfGraph back = NrbfReader::Read(NrbfWriter::Write(g));
  const NrbfClass& root = *back.ClassAt(back.root);
  const NrbfArray& backBoxed = *back.ArrayAt(root.members[0].value);
  const NrbfArray& backArrays = *back.ArrayAt(root.members[1].value);
  // Plain equality fails both ways for floating point: a NaN differs from itself, and -0.0 equals
  // 0.0, which would hide a lost sign. The index check comes first because std::get throws when
  // the other value holds a different type.
  auto sameBits = [](const NrbfPrimitive& a, const NrbfPrimitive& b) {
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a))
      return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    if (const double* d = std::get_if<double>(&a))
      return std::bit_cast<std::uint64_t>(*d) == std::bit_cast<std::uint64_t>(std::get<double>(b));
    return a == b;
  };
  for (std::size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(NameOf(TypeOf(values[i])));
    EXPECT_TRUE(sameBits(*backBoxed.elements[i].primitive(), values[i]));
    const NrbfArray& a = *back.ArrayAt(backArrays.elements[i]);
    EXPECT_EQ(a.elementType, NrbfTypeInfo::Primitive(TypeOf(values[i])));
    EXPECT_TRUE(sameBits(*a.elements[1].primitive(), values[i]));
  }
}

TEST(NrbfWriter, RefusesGraphsNoReaderCouldTakeBack) {
  struct Case {
    const char* name;
    std::function<void(NrbfGraph&)> build;
    const char* fragment;
  };
  // Makes a root class with one member, so a case needs to give only the declared type and the
  // value that conflicts with it. The lambdas below hold this helper by reference, which works
  // because it outlives the list of cases.
  auto typed = [](NrbfGraph& g, NrbfTypeInfo type, NrbfValue value) {
    NrbfClass c;
    c.name = "System.C";
    c.members = {Member("m", std::move(type), std::move(value))};
    g.root = g.Add(std::move(c));
  };
  const std::vector<Case> cases = {
      {"a null root", [](NrbfGraph&) {}, "the root is null"},
      {"a primitive root", [](NrbfGraph& g) { g.root = NrbfPrimitive(true); },
       "the root is Boolean true"},
      {"a primitive of another type",
       [&](NrbfGraph& g) {
         typed(g, NrbfTypeInfo::Primitive(NrbfPrimitiveType::Int32), NrbfPrimitive(1.5));
       },
       "member \"m\" of \"System.C\" is declared Int32 but holds Double 1.5"},
      {"a boxed primitive in a String slot",
       [&](NrbfGraph& g) { typed(g, NrbfTypeInfo::String(), NrbfPrimitive(std::int32_t{1})); },
       "which only an Object slot can hold"},
      {"a class in a String slot",
       [&](NrbfGraph& g) { typed(g, NrbfTypeInfo::String(), g.Add(NrbfClass{})); },
       "which its declared type cannot hold"},
      {"a Class type without library",
       [&](NrbfGraph& g) { typed(g, NrbfTypeInfo::Class("X", ""), NrbfValue()); },
       "without a library"},
      {"lengths that do not match the elements",
       [](NrbfGraph& g) {
         // The array is first built consistently, with one element, and then its lengths are
         // overwritten, so the mismatch lies in the lengths alone.
         NrbfArray a = NrbfArray::Single(NrbfTypeInfo::Object(), {NrbfValue()});
         a.lengths = {3};
         g.root = g.Add(std::move(a));
       },
       "lengths make 3 elements holds 1"},
      {"a struct that holds itself",
       [](NrbfGraph& g) {
         NrbfClass s;
         s.name = "System.S";
         s.isValueType = true;
         // An object can only refer to itself once it has a reference, so an empty class is added
         // first and then replaced by the struct through that same reference. Since structs are
         // written in place, following this one would never end without a limit on depth.
         const NrbfRef self = g.Add(NrbfClass{});
         s.members = {Member("me", NrbfTypeInfo::Object(), self)};
         g.at(self) = std::move(s);
         g.root = g.Add(NrbfArray::Single(NrbfTypeInfo::Object(), {self}));
       },
       "structs nest deeper than"},
      {"a surrogate Char",
       [](NrbfGraph& g) {
         // U+D800 is half of a UTF-16 surrogate pair and no character by itself, so it has no
         // valid UTF-8 form.
         g.root =
             g.Add(NrbfArray::Single(NrbfTypeInfo::Object(), {NrbfPrimitive(char32_t{0xD800})}));
       },
       "Char U+D800"},
      {"a Decimal that is no number",
       [](NrbfGraph& g) {
         // NrbfDecimal is built from text, so nothing in its type keeps out a string that isn't a
         // number; the writer has to check it.
         g.root =
             g.Add(NrbfArray::Single(NrbfTypeInfo::Object(), {NrbfPrimitive(NrbfDecimal{"NaN"})}));
       },
       "\"NaN\" is not a Decimal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NrbfGraph g;
    c.build(g);
    // ADD_FAILURE records a failure without throwing, so it is reached only when Write returns
    // normally. The error must carry no offset, because the fault lies in the graph and not at a
    // position in some input.
    try {
      NrbfWriter::Write(g);
      ADD_FAILURE() << "written without error";
    } catch (const NrbfError& e) {
      EXPECT_EQ(e.code(), NrbfErrorCode::InvalidGraph);
      EXPECT_EQ(e.offset(), NrbfError::kNoOffset);
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace engine
