// "valueStore.fat": the files Mono's BinaryFormatter wrote, what the game writes, what .NET
// reads back from it, and files that are no store map.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>

#include "engine/io/NrbfError.h"
#include "engine/io/NrbfReader.h"
#include "engine/io/NrbfTestSupport.h"
#include "game/progress/ValueStoreFile.h"
#include "peer/MonoPeer.h"
#include "peer/PeerVectors.h"

namespace game {
namespace {

using engine::NrbfArray;
using engine::NrbfClass;
using engine::NrbfError;
using engine::NrbfErrorCode;
using engine::NrbfGraph;
using engine::NrbfPrimitive;
using engine::NrbfValue;

// Makes a new list object on each call. Two calls with the same items give equal lists that are
// not shared, so a test of sharing must use one returned pointer twice.
std::shared_ptr<StoreList> List(std::initializer_list<const char*> items) {
  auto list = std::make_shared<StoreList>();
  for (const char* i : items) list->push_back(i);
  return list;
}

// Equal values; lists by content (sharing is checked where it matters).
bool SameValue(const StoreFileValue& a, const StoreFileValue& b) {
  // Values of different kinds are never equal, and the check also makes the std::get calls below
  // valid, because both sides now hold the same alternative.
  if (a.index() != b.index()) return false;
  if (const auto* list = std::get_if<std::shared_ptr<StoreList>>(&a)) {
    const auto& other = std::get<std::shared_ptr<StoreList>>(b);
    // Two null pointers count as equal and one null pointer beside a list does not. Contents are
    // compared only when both lists exist, so nothing null is dereferenced.
    return (!*list && !other) || (*list && other && **list == *other);
  }
  // Floats are compared by their bits, because a NaN is not equal to itself under ==. This also
  // tells 0.0f from -0.0f and one NaN payload from another.
  if (const auto* f = std::get_if<float>(&a))
    return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  return a == b;
}

void ExpectEntries(const std::vector<StoreFileEntry>& actual,
                   const std::vector<StoreFileEntry>& expected) {
  // A fatal assertion leaves this function but not the test that called it. It is needed here
  // because the loop indexes both vectors by the expected size.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].id, expected[i].id) << "entry " << i;
    EXPECT_TRUE(SameValue(actual[i].value, expected[i].value))
        << "entry " << i << " " << expected[i].id;
  }
}

// What valuestore-mixed.fat holds, as Blubbermere.cs adds it.
std::vector<StoreFileEntry> MixedEntries() {
  // The order matters, since ExpectEntries compares by position and other tests refer to the list
  // as entry 7. The values include the smallest Int32, both booleans, a null, a non-ASCII id and
  // an id of 200 characters, whose length no longer fits the single seven-bit byte that the format
  // uses for short strings.
  return {
      {"BurgersSpawned", std::int32_t{12}},
      {"ApplesSpawnedInLevel", std::int32_t{INT32_MIN}},
      {"MineOutsideLevel", true},
      {"ShipOutsideLevel", false},
      {"CurrentLevelTimeCompleted", 12.5f},
      {"SomeDouble", 0.1},
      {"NoObject", std::monostate{}},
      {"LevelsClearedWithOnlyApples",
       List({"Blubbermere", "Porto", "Uzumaki", "The Tube", "Reset"})},
      {"Größe ✓", std::int32_t{7}},
      {std::string(200, 'k'), -1.5f},
  };
}

// Throws std::bad_variant_access if the entry holds another kind. The result refers into the
// entry, so the entry must outlive it.
const std::shared_ptr<StoreList>& ListOf(const StoreFileEntry& e) {
  return std::get<std::shared_ptr<StoreList>>(e.value);
}

// ---- Mono's files ---------------------------------------------------------------------------

TEST(ValueStoreFileMono, EveryKindDecodesInTheOrderAddedWithoutSpareCapacity) {
  const StoreFileContents read = ValueStoreFile::Decode(peer::ReadVector("valuestore-mixed.fat"));
  ExpectEntries(read.entries, MixedEntries());
  EXPECT_EQ(read.version, 10) << "ten additions";
  // Unused slots at the end of the stored array must not turn into null items, so the list's own
  // size decides how many are read.
  EXPECT_EQ(ListOf(read.entries[7])->size(), 5u) << "the list's eight slots, three of them empty";
}

TEST(ValueStoreFileMono, EmptyDictionariesDecodeEmptyWithOrWithoutPairs) {
  // A new Dictionary writes no KeyValuePairs member; one emptied after use writes an empty array.
  for (const char* name : {"valuestore-empty.fat", "valuestore-cleared.fat"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(ValueStoreFile::Decode(peer::ReadVector(name)).entries.empty());
  }
  // The version is read from the file even when there are no entries, so it cannot be worked out
  // from the entry count.
  EXPECT_EQ(ValueStoreFile::Decode(peer::ReadVector("valuestore-cleared.fat")).version, 2);
}

TEST(ValueStoreFileMono, EntriesHoldingOneListShareOneStoreList) {
  const StoreFileContents read =
      ValueStoreFile::Decode(peer::ReadVector("valuestore-shared-list.fat"));
  ASSERT_EQ(read.entries.size(), 3u);
  EXPECT_EQ(read.entries[0].id, "First");
  EXPECT_EQ(read.entries[2].id, "Second");
  // Compares the two pointers; equal contents would not be enough. A later change to the list
  // through one entry has to be seen through the other, as it was in the object graph that was
  // saved.
  EXPECT_EQ(ListOf(read.entries[0]), ListOf(read.entries[2])) << "one shared_ptr";
  EXPECT_EQ(*ListOf(read.entries[0]), (StoreList{"lvl1", "lvl2"}));
  EXPECT_EQ(std::get<std::int32_t>(read.entries[1].value), 2);
}

// ---- what the game writes -------------------------------------------------------------------

TEST(ValueStoreFile, RoundTripKeepsOrderKindsAndSharing) {
  // Used in two entries below, at positions 10 and 13, so that both must come back as one object.
  auto shared = List({"a", "b", "c"});
  std::vector<StoreFileEntry> entries = MixedEntries();
  entries.push_back({"SharedOne", shared});
  entries.push_back({"NullList", std::shared_ptr<StoreList>()});
  // An empty list must stay a list, unlike the null list before it, which is read back as no
  // object at all.
  entries.push_back({"EmptyList", std::make_shared<StoreList>()});
  entries.push_back({"SharedTwo", shared});
  entries.push_back({"NaN", std::bit_cast<float>(std::uint32_t{0x7FC00001})});

  // The version 99 has nothing to do with the 15 entries, which shows that it is stored as given
  // and not counted.
  const StoreFileContents read = ValueStoreFile::Decode(ValueStoreFile::Encode(entries, 99));
  // The ten mixed entries and five more make 15, so 15 - 4 = 11 is the position of "NullList". A
  // new entry appended above would shift this index.
  entries[entries.size() - 4].value = std::monostate{};  // a null list is no object
  ExpectEntries(read.entries, entries);
  EXPECT_EQ(read.version, 99);
  EXPECT_EQ(ListOf(read.entries[10]), ListOf(read.entries[13]));
  EXPECT_NE(ListOf(read.entries[10]), ListOf(read.entries[7]));
}

// Dereferences without a check, so it is meant for graphs whose root is known to be a class. The
// result refers into the graph, which therefore must outlive it.
const NrbfClass& RootOf(const NrbfGraph& g) {
  return *g.ClassAt(g.root);
}

TEST(ValueStoreFile, AnEmptyMapIsWrittenWithNullPairsAndNoBuckets) {
  const NrbfGraph g =
      engine::NrbfReader::Read(ValueStoreFile::Encode(std::vector<StoreFileEntry>{}, 0));
  const NrbfClass& root = RootOf(g);
  // The whole name is compared, with the assembly details of the type arguments, because .NET
  // finds the type to create by this string.
  EXPECT_EQ(root.name,
            "System.Collections.Generic.Dictionary`2[[System.String, mscorlib, Version=2.0.0.0, "
            "Culture=neutral, PublicKeyToken=b77a5c561934e089],[System.Object, mscorlib, "
            "Version=2.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]");
  ASSERT_EQ(root.members.size(), 4u);
  // The order of the members is part of the check. Other tests here reach them by position, for
  // example members[3] for KeyValuePairs.
  EXPECT_EQ(root.members[0].name, "Version");
  EXPECT_EQ(root.members[1].name, "Comparer");
  EXPECT_EQ(root.members[2].name, "HashSize");
  EXPECT_EQ(root.members[3].name, "KeyValuePairs");
  EXPECT_EQ(*root.members[2].value.As<std::int32_t>(), 0);
  // The member is present but null. That differs from a dictionary that was emptied, for which
  // .NET writes an array without elements.
  EXPECT_TRUE(root.members[3].value.isNull());
  const NrbfClass& comparer = *g.ClassAt(root.members[1].value);
  EXPECT_EQ(comparer.name,
            "System.Collections.Generic.GenericEqualityComparer`1[[System.String, mscorlib, "
            "Version=2.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]");
  EXPECT_TRUE(comparer.members.empty());
}

TEST(ValueStoreFile, BucketsAndListCapacitiesGrowAsInDotNet) {
  struct Case {
    std::size_t entries;
    std::int32_t hashSize;
    std::size_t items;
    std::size_t slots;
  };
  // Bucket counts go to the next prime in .NET's table that is at least twice the old count: 3,
  // then 7 (from 6), 17 (from 14), 37 (from 34) and 89 (from 74), so 40 entries need 89. List
  // slots start at 4 and double, so 43 items need 64, while an empty list has none.
  const std::vector<Case> cases = {
      {1, 3, 0, 0}, {3, 3, 1, 4}, {4, 7, 4, 4}, {8, 17, 5, 8}, {40, 89, 43, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    std::vector<StoreFileEntry> entries;
    auto list = std::make_shared<StoreList>(c.items, "x");
    entries.push_back({"list", list});
    // Counting starts at 1 because the list entry is already there, so the map holds exactly
    // c.entries entries.
    for (std::size_t i = 1; i < c.entries; ++i) entries.push_back({"id" + std::to_string(i), true});
    const NrbfGraph g = engine::NrbfReader::Read(ValueStoreFile::Encode(entries, 1));
    EXPECT_EQ(*RootOf(g).Find("HashSize")->value.As<std::int32_t>(), c.hashSize);
    const NrbfArray& pairs = *g.ArrayAt(RootOf(g).Find("KeyValuePairs")->value);
    // The pairs array has one element per entry and no spare room, unlike the item array of a
    // list, which is written with its full capacity.
    ASSERT_EQ(pairs.elements.size(), c.entries);
    const NrbfClass& written = *g.ClassAt(g.ClassAt(pairs.elements[0])->Find("value")->value);
    EXPECT_EQ(g.ArrayAt(written.Find("_items")->value)->elements.size(), c.slots);
    EXPECT_EQ(*written.Find("_size")->value.As<std::int32_t>(), static_cast<std::int32_t>(c.items));
    // A .NET list raises its version with each Add, so a list filled item by item has a version
    // equal to its size.
    EXPECT_EQ(*written.Find("_version")->value.As<std::int32_t>(),
              static_cast<std::int32_t>(c.items));
  }
}

TEST(ValueStoreFile, AnIdTwiceIsRefusedOnWriteAndKeptInOrderOnRead) {
  try {
    // Reading such a map back in .NET would add the same key twice, which Dictionary.Add refuses,
    // so the writer has to stop here.
    ValueStoreFile::Encode(std::vector<StoreFileEntry>{{"a", true}, {"a", false}}, 2);
    ADD_FAILURE() << "written";
  } catch (const NrbfError& e) {
    EXPECT_EQ(e.code(), NrbfErrorCode::InvalidGraph);
    EXPECT_NE(std::string(e.what()).find("\"a\" appears twice"), std::string::npos) << e.what();
  }
  // Another writer's file with a repeated id: the caller decides which counts.
  NrbfGraph g = ValueStoreFile::ToGraph(std::vector<StoreFileEntry>{{"a", true}, {"b", false}}, 2);
  const NrbfArray& pairs = *g.ArrayAt(RootOf(g).Find("KeyValuePairs")->value);
  // Starts from two different ids and replaces the text of the string object that the second key
  // refers to. "b" becomes "a", which gives a graph with a repeated id that Encode would not
  // write.
  g.at(*g.ClassAt(pairs.elements[1])->Find("key")->value.ref()) = std::string("a");
  ExpectEntries(ValueStoreFile::FromGraph(g).entries, {{"a", true}, {"a", false}});
}

// ---- what is no store map -------------------------------------------------------------------

// A sound store graph with one entry, "x", holding the list {"a"}; `change` breaks it.
NrbfGraph Broken(const std::function<void(NrbfGraph&, NrbfClass& root, NrbfClass& pair,
                                          NrbfClass& list)>& change) {
  // The references passed to the callback point into this graph, so whatever it changes is in the
  // graph returned. In a pair, member 0 is the key and member 1 the value.
  NrbfGraph g = ValueStoreFile::ToGraph(std::vector<StoreFileEntry>{{"x", List({"a"})}}, 1);
  NrbfClass& root = std::get<NrbfClass>(g.at(*g.root.ref()));
  const NrbfArray& pairs = *g.ArrayAt(root.Find("KeyValuePairs")->value);
  NrbfClass& pair = std::get<NrbfClass>(g.at(*pairs.elements[0].ref()));
  NrbfClass& list = std::get<NrbfClass>(g.at(*pair.members[1].value.ref()));
  change(g, root, pair, list);
  return g;
}

TEST(ValueStoreFile, GraphsThatAreNoStoreMapNameWhatTheyHold) {
  struct Case {
    const char* name;
    std::function<NrbfGraph()> graph;
    const char* message;
  };
  using G = NrbfGraph&;
  using C = NrbfClass&;
  // Each message is a fragment, not the full text. The cases go inwards from the root: a wrong
  // class, no class at all, the wrong type arguments, then a wrong pairs member and a wrong key.
  const std::vector<Case> cases = {
      {"a player data file",
       [] { return engine::NrbfReader::Read(peer::ReadVector("playerdata-short.fat")); },
       "invalid kind: the root is class \"PlayerData\" of library \"Blubbermere, Version=0.0.0.0"},
      {"a string root",
       [] {
         NrbfGraph g;
         g.root = g.AddString("text");
         return g;
       },
       "invalid kind: the root is a string, not a System.Collections.Generic.Dictionary`2"},
      {"a dictionary of Int32 keys",
       [] {
         return Broken([](G, C root, C, C) {
           // The name still begins like a dictionary's, so this case shows that the key type is
           // checked as well and not just the class.
           root.name =
               "System.Collections.Generic.Dictionary`2[[System.Int32, mscorlib],[System.Object, "
               "mscorlib]]";
         });
       },
       "the root is class \"System.Collections.Generic.Dictionary`2[[System.Int32"},
      {"pairs that are no array",
       [] { return Broken([](G g, C root, C, C) { root.members[3].value = g.AddString("s"); }); },
       "the dictionary's KeyValuePairs is a string, not an array"},
      {"a null key",
       [] { return Broken([](G, C, C pair, C) { pair.members[0].value = NrbfValue(); }); },
       "the key of KeyValuePairs[0] is null, not a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ValueStoreFile::FromGraph(c.graph());
      // Reached only if FromGraph returns normally; without it a graph that is accepted by mistake
      // would pass the test unnoticed.
      ADD_FAILURE() << "decoded";
    } catch (const NrbfError& e) {
      EXPECT_EQ(e.code(), NrbfErrorCode::InvalidKind) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// Values of kinds the store does not use cost nothing but themselves: the other entries load,
// and each such value is kept as the file holds it, named for messages.
TEST(ValueStoreFile, ValuesOfOtherKindsAreKeptAsWrittenBesideTheRest) {
  using G = NrbfGraph&;
  using C = NrbfClass&;
  // The kind is the exact text expected from KindOf, while the change is applied to the first pair
  // of a fresh graph for each case.
  struct Case {
    const char* name;
    std::function<void(G, C root, C pair, C list)> change;
    const char* kind;
  };
  // The unchanged list {"a"} has one item in 4 slots. A claimed size of 5 would therefore read
  // past the array, and -1 is no size, so in both cases the value is kept whole and not cut to
  // fit.
  const std::vector<Case> cases = {
      {"another primitive type",
       [](G, C, C pair, C) { pair.members[1].value = NrbfPrimitive(std::int64_t{5}); }, "Int64 5"},
      {"a string", [](G g, C, C pair, C) { pair.members[1].value = g.AddString("s"); }, "a string"},
      {"a list of another type",
       [](G, C, C, C list) {
         // Only the class name changes and the items are still strings, so the name alone decides
         // that this is not a store list.
         list.name = "System.Collections.Generic.List`1[[System.Int32, mscorlib]]";
       },
       "class \"System.Collections.Generic.List`1[[System.Int32, mscorlib]]\""},
      {"a list claiming more items than slots",
       [](G, C, C, C list) { list.members[1].value = NrbfPrimitive(std::int32_t{5}); },
       "a List`1 of strings that claims 5 items in 4 slots"},
      {"a list of a negative size",
       [](G, C, C, C list) { list.members[1].value = NrbfPrimitive(std::int32_t{-1}); },
       "a List`1 of strings that claims -1 items in 4 slots"},
      {"a list without a size", [](G, C, C, C list) { list.members[1].name = "count"; },
       "a List`1 of strings without an Int32 _size"},
      {"an item that is no string",
       [](G g, C, C, C list) {
         // An object[] can hold what a string[] cannot.
         list.members[0].type = engine::NrbfTypeInfo::ObjectArray();
         auto& items = std::get<NrbfArray>(g.at(*list.members[0].value.ref()));
         items.elementType = engine::NrbfTypeInfo::Object();
         items.elements[0] = NrbfPrimitive(true);
       },
       "a List`1 of strings whose item 0 is Boolean true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // "x" is changed; "kept" beside it is not.
    NrbfGraph g = ValueStoreFile::ToGraph(
        std::vector<StoreFileEntry>{{"x", List({"a"})}, {"kept", std::int32_t{3}}}, 1);
    NrbfClass& root = std::get<NrbfClass>(g.at(*g.root.ref()));
    const NrbfArray& pairs = *g.ArrayAt(root.Find("KeyValuePairs")->value);
    NrbfClass& pair = std::get<NrbfClass>(g.at(*pairs.elements[0].ref()));
    NrbfClass& list = std::get<NrbfClass>(g.at(*pair.members[1].value.ref()));
    c.change(g, root, pair, list);
    // Taken after the change, because some cases put a new value into the pair and others alter
    // the list behind the old reference. It is the starting point for the comparison at the end.
    const NrbfValue changed = pair.members[1].value;

    const StoreFileContents read = ValueStoreFile::FromGraph(g);
    ASSERT_EQ(read.entries.size(), 2u);
    // The entry beside the changed one must be read as usual: one foreign value does not make the
    // whole map fail.
    EXPECT_EQ(std::get<std::int32_t>(read.entries[1].value), 3);
    const auto* foreign =
        std::get_if<std::shared_ptr<const StoreForeignValue>>(&read.entries[0].value);
    // Tests the variant alternative first and then the pointer in it, as either could be empty.
    ASSERT_TRUE(foreign && *foreign);
    EXPECT_EQ(ValueStoreFile::KindOf(read.entries[0].value), c.kind);

    // Written back, the value is the same subgraph.
    const NrbfGraph again = engine::NrbfReader::Read(ValueStoreFile::Encode(read));
    // The written bytes are read as a plain graph and not through ValueStoreFile, so the
    // comparison sees what is in the file before any store decoding.
    const NrbfArray& pairsAgain = *again.ArrayAt(RootOf(again).Find("KeyValuePairs")->value);
    const NrbfValue& written = again.ClassAt(pairsAgain.elements[0])->members[1].value;
    // The two values live in different graphs, so they are compared by their dumps, each made from
    // its own graph.
    EXPECT_EQ(engine::test::Dump(again, written), engine::test::Dump(g, changed));
  }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(ValueStoreFile, DamagedFilesFailWithAnNrbfErrorOnly) {
  for (const char* name : {"valuestore-mixed.fat", "valuestore-shared-list.fat"}) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> bytes = peer::ReadVector(name);
    // Tries every proper prefix, from no bytes up to one byte short of the file. The full length
    // is left out because it decodes.
    for (std::size_t length = 0; length < bytes.size(); ++length)
      EXPECT_THROW(ValueStoreFile::Decode(std::span(bytes).first(length)), NrbfError) << length;
    // A changed byte can still leave a readable file, for instance inside a text, so both success
    // and NrbfError are accepted. An exception of another type would escape the handler and fail
    // the test.
    peer::ForEachFlip(bytes, 0, [](const std::vector<std::uint8_t>& flipped) {
      try {
        ValueStoreFile::Decode(flipped);
      } catch (const NrbfError&) {
      }
    });
  }
}

// ---- .NET reads what the game writes --------------------------------------------------------

class ValueStoreFileDotNet : public peer::DotNetPeerTest {};

TEST_F(ValueStoreFileDotNet, DotNetReadsTheGamesFilesAsItReadsItsOwn) {
  for (const std::string name : {"valuestore-mixed.fat", "valuestore-empty.fat",
                                 "valuestore-cleared.fat", "valuestore-shared-list.fat"}) {
    SCOPED_TRACE(name);
    // The file is decoded and encoded again, so the comparison below covers both directions. It
    // compares what .NET prints for the two files, since the bytes themselves need not be equal.
    const StoreFileContents read = ValueStoreFile::Decode(peer::ReadVector(name));
    const std::filesystem::path ours = Write(name, ValueStoreFile::Encode(read));
    EXPECT_EQ(Print(ours), Print(peer::VectorsFolder() / name));
  }
  // Sharing must show on the .NET side too: both entries print the same list number.
  const std::string shared = Print(folder_ / "valuestore-shared-list.fat");
  EXPECT_NE(shared.find("\"First\": List #1 [\"lvl1\", \"lvl2\"]"), std::string::npos) << shared;
  EXPECT_NE(shared.find("\"Second\": List #1 [\"lvl1\", \"lvl2\"]"), std::string::npos) << shared;
}

TEST_F(ValueStoreFileDotNet, DotNetReadsAStoreTheGameMade) {
  // One pointer goes into two entries, and the expected print shows it as List #1 both times. Two
  // equal but separate lists would not show the sharing.
  auto names = List({"lvl3", "lvl12"});
  const std::vector<StoreFileEntry> entries = {
      {"BurgersSpawnedInLevel", std::int32_t{0}},
      {"LevelsClearedWithOnlyApples", names},
      {"CurrentLevelTimeCompleted", 3.25f},
      {"HatHasFallenOff", true},
      {"AlsoTheNames", names},
      {"Nothing", std::monostate{}},
      {"Ratio", -2.5},
  };
  // The seven entries have to appear in the order given and with their exact .NET types: 3.25f as
  // Single, -2.5 as Double. Both numbers are exact in binary, so the printed text does not depend
  // on rounding.
  EXPECT_EQ(Print(Write("made.fat", ValueStoreFile::Encode(entries, 7))),
            "Dictionary count=7\n"
            "  \"BurgersSpawnedInLevel\": Int32 0\n"
            "  \"LevelsClearedWithOnlyApples\": List #1 [\"lvl3\", \"lvl12\"]\n"
            "  \"CurrentLevelTimeCompleted\": Single 3.25\n"
            "  \"HatHasFallenOff\": Boolean true\n"
            "  \"AlsoTheNames\": List #1 [\"lvl3\", \"lvl12\"]\n"
            "  \"Nothing\": null\n"
            "  \"Ratio\": Double -2.5\n");
}

}  // namespace
}  // namespace game
