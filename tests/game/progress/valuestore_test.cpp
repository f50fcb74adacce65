/*
 * Drives the game's store of typed values by id through kind checks, change events and the save
 * file. Tests within one run call the store directly; those about the file let Restart() run the
 * quit path and start the next run, which loads what was saved. To plant a file of their own they
 * call EngineTest::TearDown(), write the bytes and call EngineTest::SetUp(), so that no quit save
 * overwrites them. Failures show up in the captured log, in the values a typed read answers and in
 * files set aside beside the save.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "ProgressTest.h"
#include "engine/core/Objects.h"
#include "engine/io/NrbfError.h"
#include "engine/io/NrbfReader.h"
#include "engine/io/NrbfTestSupport.h"
#include "engine/io/NrbfWriter.h"
#include "game/progress/ValueStore.h"
#include "peer/MonoPeer.h"
#include "peer/PeerVectors.h"

namespace game {
namespace {

using engine::LogLevel;
using engine::Vector2;
using engine::Vector3;
using ::testing::ElementsAre;

// Tests ask for store() at each use instead of keeping a reference, because a Restart() in between
// ends the run the reference came from.
class ValueStoreTest : public test::ProgressTest {
 protected:
  ValueStore& store() { return ValueStore::It(); }
  // Records every change event.
  void Listen() {
    // The handler captures the fixture and is never removed, so Listen() is called once per test,
    // before the changes it should see.
    store().OnValueChanged.Add([this](const std::string& id) { events.push_back(id); });
  }
  // Ids in order of delivery, repeats included. Tests clear it after their setup, so that an
  // expectation covers only the calls that follow.
  std::vector<std::string> events;
};

// Every kind keeps its values, answers its default with an error line when missing, and
// refuses another kind.
template <class T>
void CheckKind(ValueStore& store, engine::LogCapture& log, T value, const char* kindName) {
  // The name goes into the id, such as "kind Int32", so that checks sharing one store don't meet
  // and the first read finds nothing stored.
  const std::string id = std::string("kind ") + kindName;
  // For a list, T{} is a null pointer, not an empty list.
  EXPECT_EQ(store.GetValue<T>(id), T{});
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "No such storeId " + id +
                                        " make sure you store the value before getting it or call "
                                        "GetOrCreateValue instead."));
  // Storing under a missing id adds it, and from here on the id is bound to the kind of this
  // value.
  store.StoreValue(id, value);
  // For a list this compares pointers: the store must hand back the very same list, not an equal
  // one.
  EXPECT_EQ(store.GetValue<T>(id), value);
  // Reading it as another kind.
  if constexpr (!std::is_same_v<T, int>) {
    // Int32 serves as the wrong kind for every type but int itself, which is read as Boolean
    // below. A wrong read is mild: it logs and answers the default of the type asked for, not of
    // the type stored.
    EXPECT_EQ(store.GetValue<int>(id), 0);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Unable to retrieve store value for " + id +
                                          " using type Int32\nSpecified cast is not valid."));
    // Unlike a wrong read, a wrong write throws, so a caller that can't vouch for the kind has to
    // catch InvalidKindError.
    EXPECT_THROW(store.StoreValue(id, 5), InvalidKindError);
  } else {
    EXPECT_EQ(store.GetValue<bool>(id), false);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Unable to retrieve store value for " + id +
                                          " using type Boolean\nSpecified cast is not valid."));
    EXPECT_THROW(store.StoreValue(id, true), InvalidKindError);
  }
  EXPECT_EQ(store.GetValue<T>(id), value) << "a refused store leaves the value";
}

TEST_F(ValueStoreTest, EveryKindKeepsItsValueAndRefusesOthers) {
  CheckKind(store(), log, true, "Boolean");
  CheckKind(store(), log, 42, "Int32");
  CheckKind(store(), log, 2.5f, "Single");
  // 0.1 has no exact binary form, so the exact comparison would fail if the double passed through
  // a float on the way (0.1f widens to about 0.1000000015).
  CheckKind(store(), log, 0.1, "Double");
  CheckKind(store(), log, Vector2(1, 2), "Vector2");
  CheckKind(store(), log, Vector3(1, 2, 3), "Vector3");
  CheckKind(store(), log, std::make_shared<StoreList>(StoreList{"a"}), "List`1");

  // The reverse direction: asking a plain value for a list gives a null pointer, and the log names
  // the type that was asked for.
  store().StoreValue("a float", 1.5f);
  EXPECT_EQ(store().GetValue<std::shared_ptr<StoreList>>("a float"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Unable to retrieve store value for a float using "
                           "type List`1\nSpecified cast is not valid."));
}

TEST_F(ValueStoreTest, EventsComeOnlyWithNewOrChangedValues) {
  Listen();
  // Creating the entry raises an event even though the value is just the default 0. The second
  // read finds it, and storing 0 or adding 0 leaves it equal, so four calls give one event.
  EXPECT_EQ(store().GetOrCreateValue<int>("count"), 0);
  EXPECT_EQ(store().GetOrCreateValue<int>("count"), 0);
  store().StoreValue("count", 0);
  store().IncrementValue("count", 0);
  EXPECT_THAT(events, ElementsAre("count"));

  events.clear();
  // On a missing id the increment first creates the default 0 and then stores 0 + 3, and each of
  // the two steps raises its own event.
  EXPECT_EQ(store().IncrementValue("fresh", 3), 3);
  EXPECT_THAT(events, ElementsAre("fresh", "fresh")) << "one for the default, one for the sum";

  events.clear();
  // The literal picks the kind: 0.5f makes a Single, 0.25 a Double, and two or three floats a
  // Vector2 or Vector3.
  EXPECT_FLOAT_EQ(store().IncrementValue("time", 0.5f), 0.5f);
  EXPECT_DOUBLE_EQ(store().IncrementValue("precise", 0.25), 0.25);
  EXPECT_EQ(store().IncrementValue("v2", 1.0f, 2.0f), Vector2(1, 2));
  EXPECT_EQ(store().IncrementValue("v3", 1.0f, 2.0f, 3.0f), Vector3(1, 2, 3));
  // Four new ids with two events each, one for the default and one for the sum, make 8.
  EXPECT_EQ(events.size(), 8u);
  // "count" holds an Int32, so the Boolean read answers false and must neither replace the entry
  // nor announce a change.
  EXPECT_EQ(store().GetOrCreateValue<bool>("count"), false) << "reading another kind adds nothing";
  EXPECT_EQ(events.size(), 8u);
}

TEST_F(ValueStoreTest, AListIsSharedNotCopied) {
  Listen();
  auto list = store().GetOrCreateValue<std::shared_ptr<StoreList>>("names");
  EXPECT_EQ(list, nullptr) << "the first read creates an entry without a list";
  list = std::make_shared<StoreList>();
  // Going from no list to a list is a change of its own, so the events are cleared afterwards to
  // leave only the later stores in view.
  store().StoreValue("names", list);
  events.clear();

  auto read = store().GetValue<std::shared_ptr<StoreList>>("names");
  // This appends to the list inside the store, since the pointer is shared. The store isn't told
  // of it, so code that appends in place raises no event, not even by storing the same pointer
  // again.
  read->push_back("Porto");
  store().StoreValue("names", read);
  EXPECT_TRUE(events.empty()) << "storing back the same list is no change";
  EXPECT_THAT(*store().GetValue<std::shared_ptr<StoreList>>("names"), ElementsAre("Porto"));

  // Copying gives equal contents at a new address. Lists are compared by address, so a caller who
  // wants an event after an edit can store a copy.
  store().StoreValue("names", std::make_shared<StoreList>(*read));
  EXPECT_THAT(events, ElementsAre("names")) << "an equal but different list is a change";
}

TEST_F(ValueStoreTest, AHandlerThatStoresCausesANestedEventDeliveredAtOnce) {
  std::vector<std::string> order;
  // Only "outer" triggers a further store, so the nesting ends at depth two and the handler
  // doesn't call itself without end.
  store().OnValueChanged.Add([&](const std::string& id) {
    order.push_back("enter " + id);
    if (id == "outer") store().StoreValue("inner", 1);
    order.push_back("leave " + id);
  });
  store().StoreValue("outer", true);
  // A queued delivery would give "leave outer" before "enter inner". Handlers must therefore
  // expect to be entered again while they are still running.
  EXPECT_THAT(order, ElementsAre("enter outer", "enter inner", "leave inner", "leave outer"));
}

TEST_F(ValueStoreTest, TheQuitPathSavesAndTheNextRunLoadsTheSameValues) {
  store().StoreValue("flag", true);
  store().StoreValue("count", 7);
  store().StoreValue("time", 12.5f);
  // 1e-300 is far below the smallest float, so it would come back as 0 if the file held it in
  // single precision.
  store().StoreValue("precise", 1e-300);
  store().StoreValue("names", std::make_shared<StoreList>(StoreList{"Intro", "Porto", "Uzumaki"}));
  // Adds an entry whose list is null. Reading it later would give null even if it had been lost,
  // so it is the comparison of ids after the restart that proves it was saved.
  store().GetOrCreateValue<std::shared_ptr<StoreList>>("nothing");
  // Taken before the restart, as the expected order for the reloaded store.
  const auto ids = store().Ids();
  EXPECT_FALSE(std::filesystem::exists(File("valueStore.fat"))) << "only the quit path writes";

  Restart();
  // Restart() goes through the quit path, which is what writes the file that was absent just
  // before.
  EXPECT_TRUE(std::filesystem::exists(File("valueStore.fat")));
  EXPECT_EQ(store().Ids(), ids) << "ids keep the order in which they were first added";
  EXPECT_TRUE(store().GetValue<bool>("flag"));
  EXPECT_EQ(store().GetValue<int>("count"), 7);
  EXPECT_FLOAT_EQ(store().GetValue<float>("time"), 12.5f);
  EXPECT_EQ(store().GetValue<double>("precise"), 1e-300);
  EXPECT_THAT(*store().GetValue<std::shared_ptr<StoreList>>("names"),
              ElementsAre("Intro", "Porto", "Uzumaki"));
  EXPECT_EQ(store().GetValue<std::shared_ptr<StoreList>>("nothing"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "<color=brown>Loading value store " +
                                               (folder / "valueStore.fat").string() + "</color>"));
}

TEST_F(ValueStoreTest, AnEmptyStoreSavesAndLoadsBackEmpty) {
  // Touches the store without adding an entry. The quit path must still write a file, and the next
  // run must load it without an error line.
  store();
  Restart();
  EXPECT_TRUE(std::filesystem::exists(File("valueStore.fat")));
  EXPECT_EQ(store().size(), 0u);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(ValueStoreTest, VectorsLiveForTheRunOnly) {
  // Vectors have a kind in memory but are left out of the save. The second entry shows that
  // skipping one doesn't cost its neighbours.
  store().StoreValue("where", Vector2(1, 2));
  store().StoreValue("kept", 1);
  Restart();
  EXPECT_FALSE(store().Contains("where"));
  EXPECT_EQ(store().GetValue<int>("kept"), 1);
}

TEST_F(ValueStoreTest, AnUnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
  store().StoreValue("count", 7);
  store().StoreValue("names", std::make_shared<StoreList>(StoreList{"Porto"}));
  // Lets the game write a well-formed file, which the broken variants below are made from.
  Restart();
  const std::vector<std::uint8_t> good = Bytes(File("valueStore.fat"));
  // Makes sure the flipping loop has bytes to work on: with 41 bytes it would still reach offsets
  // 20, 27 and 34.
  ASSERT_GT(good.size(), 40u);
  std::vector<std::uint8_t> flipped = good;
  // Leaves the first 20 bytes intact and then changes every seventh one. XOR with a nonzero mask
  // alters each byte it touches, so the result is certain to differ from the good file.
  for (std::size_t i = 20; i < flipped.size(); i += 7) flipped[i] ^= 0x5a;
  // Three kinds of damage: a file cut off halfway, one with a sound start but altered contents,
  // and plain text.
  const std::vector<std::vector<std::uint8_t>> broken = {
      {good.begin(), good.begin() + static_cast<long>(good.size() / 2)},
      flipped,
      {'n', 'o', 't', ' ', 'a', ' ', 's', 't', 'o', 'r', 'e'},
  };
  for (const auto& bytes : broken) {
    // Clears the files set aside in the round before, so that the count of one below belongs to
    // this round. The trailing dot in the prefix keeps the store file itself out of the match.
    for (const auto& f : FilesStartingWith("valueStore.fat.")) std::filesystem::remove(f);
    EngineTest::TearDown();  // no quit path: the broken file stays as written
    Write(File("valueStore.fat"), bytes);
    EngineTest::SetUp();
    EXPECT_EQ(store().size(), 0u);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "cannot be read"));
    const auto aside = FilesStartingWith("valueStore.fat.");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Bytes(aside[0]), bytes) << "the player's file is kept as it was";
    // The file was moved, not copied: its old place is free for the next save.
    EXPECT_FALSE(std::filesystem::exists(File("valueStore.fat")));
  }
}

TEST_F(ValueStoreTest, AFileThatCannotBeReadAtAllIsMovedAsideBeforeTheQuitSave) {
  struct Case {
    const char* name;
    // Puts something at the store's path that can't be read as a store file.
    std::function<void(const std::filesystem::path&)> make;
    // The part of the error line that tells why the file was refused.
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"too large",
       [](const std::filesystem::path& file) {
         // Three real bytes, then stretched to 17 * 1048576 = 17825792 bytes, just over the limit
         // of 16777216 that the log names.
         Write(file, {1, 2, 3});
         std::filesystem::resize_file(file, std::size_t{17} << 20);  // sparse: nothing written
       },
       "more than the 16777216 a file may have here"},
      {"a pipe", [](const std::filesystem::path& file) { ::mkfifo(file.c_str(), 0600); },
       "is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a trailing dot the prefix also matches the store file. It has to go as well, since
    // mkfifo fails on a path that exists and the round before left a saved store there.
    for (const auto& f : FilesStartingWith("valueStore.fat")) std::filesystem::remove(f);
    EngineTest::TearDown();
    c.make(File("valueStore.fat"));
    EngineTest::SetUp();
    // Gives the quit save something to write, so that its success can be seen in the next run.
    store().StoreValue("count", 1);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, c.reason));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "it was moved to"));
    Restart();
    EXPECT_EQ(store().GetValue<int>("count"), 1) << "the quit path saved the store";
    // Looked at after the restart, so exactly one match also shows that the newly saved file was
    // read without being set aside in turn.
    const auto aside = FilesStartingWith("valueStore.fat.unreadable-");
    ASSERT_EQ(aside.size(), 1u);
    // A pipe is recognised by its type, as its size says nothing. The large file is recognised by
    // its unchanged length.
    if (std::string(c.name) == "a pipe")
      EXPECT_TRUE(std::filesystem::is_fifo(aside[0]));
    else
      EXPECT_EQ(std::filesystem::file_size(aside[0]), std::size_t{17} << 20);
  }
}

TEST_F(ValueStoreTest, TheGamesOwnIdsHoldingAnotherKindAreLeftOutAndTheFileIsKeptAside) {
  struct Case {
    const char* id;
    StoreFileValue value;
    const char* kinds;  // as the log line names them
  };
  // Each id is one the game uses, paired with a value of a kind it doesn't keep there. Numbers
  // aren't converted: a Double isn't taken for an Int32, nor an Int32 for a Single, and null
  // doesn't count as 0.
  const std::vector<Case> wrong = {
      {"LevelsCleared", 4.0, "holds Double under \"LevelsCleared\", where the game keeps Int32"},
      {"BurgersSpawned", std::monostate{},
       "holds null under \"BurgersSpawned\", where the game keeps Int32"},
      {"CurrentLevelTimeCompleted", std::int32_t{3},
       "holds Int32 under \"CurrentLevelTimeCompleted\", where the game keeps Single"},
      {"LevelsClearedWithOnlyApples", true,
       "holds Boolean under \"LevelsClearedWithOnlyApples\", where the game keeps List`1"},
      {"HatHasFallenOff", 1.5f,
       "holds Single under \"HatHasFallenOff\", where the game keeps "
       "Boolean"},
  };
  // Entries that must survive: two ids of the game holding the right kind, and a foreign id whose
  // Double nobody in the game claims.
  std::vector<StoreFileEntry> entries = {{"ApplesSpawned", std::int32_t{5}},
                                         {"StorytimePressed", true},
                                         {"AnotherProgramsRatio", 2.0}};
  for (const Case& c : wrong) entries.push_back({c.id, c.value});
  const std::vector<std::uint8_t> bytes = ValueStoreFile::Encode(entries, 8);
  EngineTest::TearDown();
  Write(File("valueStore.fat"), bytes);
  EngineTest::SetUp();

  // Of eight entries the five wrong ones are gone, and the other three keep their order from the
  // file.
  EXPECT_EQ(store().Ids(), (std::vector<std::string>{"ApplesSpawned", "StorytimePressed",
                                                     "AnotherProgramsRatio"}));
  for (const Case& c : wrong) EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, c.kinds)) << c.id;
  const auto aside = FilesStartingWith("valueStore.fat.unreadable-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(Bytes(aside[0]), bytes) << "the file as it was read";
  // Here the file is copied aside, not moved as an unreadable one is: most of it can't be blamed,
  // and the original stays until the quit save replaces it.
  EXPECT_EQ(Bytes(File("valueStore.fat")), bytes) << "and it stays in place until the quit save";

  // The game's calls on those ids work as on a first run.
  EXPECT_EQ(store().IncrementValue("LevelsCleared", 1), 1);
  EXPECT_EQ(store().IncrementValue("BurgersSpawned", 1), 1);
  // This would throw InvalidKindError if the Int32 from the file were still held under the id.
  store().StoreValue("CurrentLevelTimeCompleted", 2.5f);
  store().StoreValue("HatHasFallenOff", true);
  EXPECT_EQ(store().GetOrCreateValue<std::shared_ptr<StoreList>>("LevelsClearedWithOnlyApples"),
            nullptr);
  EXPECT_DOUBLE_EQ(store().GetValue<double>("AnotherProgramsRatio"), 2.0) << "no id of the game";

  Restart();
  EXPECT_EQ(store().GetValue<int>("LevelsCleared"), 1);
  EXPECT_FLOAT_EQ(store().GetValue<float>("CurrentLevelTimeCompleted"), 2.5f);
  EXPECT_EQ(store().GetValue<int>("ApplesSpawned"), 5);
  // The second load found every kind in order and therefore set no further copy aside.
  EXPECT_EQ(FilesStartingWith("valueStore.fat.unreadable-").size(), 1u) << "the file has healed";
}

// Dumps of every entry's value, by id.
std::map<std::string, std::string> ValuesAsText(const std::vector<std::uint8_t>& bytes) {
  // Reads the bytes with the plain reader and not through the store, so that values of kinds the
  // store can't answer are compared too.
  const engine::NrbfGraph g = engine::NrbfReader::Read(bytes);
  std::map<std::string, std::string> values;
  // The lookups below are dereferenced unchecked, so the bytes must hold a store graph: a root
  // with a KeyValuePairs array whose elements are objects with a key and a value.
  const engine::NrbfClass& root = *g.ClassAt(g.root);
  for (const engine::NrbfValue& pair : g.ArrayAt(root.Find("KeyValuePairs")->value)->elements) {
    const engine::NrbfClass& p = *g.ClassAt(pair);
    values[*g.StringAt(p.Find("key")->value)] = engine::test::Dump(g, p.Find("value")->value);
  }
  return values;
}

TEST_F(ValueStoreTest, OtherProgramsValuesOfOtherKindsSurviveARunUnchanged) {
  const std::vector<std::uint8_t> original = peer::ReadVector("valuestore-foreign.fat");
  EngineTest::TearDown();
  Write(File("valueStore.fat"), original);
  EngineTest::SetUp();
  EXPECT_EQ(store().GetValue<int>("BurgersSpawned"), 3);
  const auto apples = store().GetValue<std::shared_ptr<StoreList>>("LevelsClearedWithOnlyApples");
  ASSERT_TRUE(apples);
  EXPECT_THAT(*apples, ElementsAre("Porto"));
  EXPECT_EQ(store().size(), 10u) << "all but the double under LevelsCleared";
  // The null comes from the kind being refused, as the error line shows, and not from an entry
  // holding a null list.
  EXPECT_EQ(store().GetValue<std::shared_ptr<StoreList>>("Tool.Name"), nullptr);
  EXPECT_TRUE(
      log.ContainsFragment(LogLevel::Error, "Unable to retrieve store value for Tool.Name"));
  EXPECT_THROW(store().StoreValue("Tool.Ticks", 5), InvalidKindError) << "a value keeps its kind";
  // Changes one known value from 3 to 4, so that the save has a real edit in the midst of the
  // foreign values.
  store().IncrementValue("BurgersSpawned", 1);
  Restart();

  // Compared as text by id, not byte by byte, because a saved file may be laid out differently
  // with the same values.
  std::map<std::string, std::string> before = ValuesAsText(original);
  std::map<std::string, std::string> after = ValuesAsText(Bytes(File("valueStore.fat")));
  // The Double under this id was dropped at load and nothing was stored there since, so the saved
  // file has no such entry.
  before.erase("LevelsCleared");
  before["BurgersSpawned"] = "Int32 4\n";
  // The game writes its own list in its own form (as of mscorlib 2.0).
  EXPECT_EQ(after.erase("LevelsClearedWithOnlyApples"), 1u);
  before.erase("LevelsClearedWithOnlyApples");
  EXPECT_EQ(after, before);
}

TEST_F(ValueStoreTest, DotNetReadsBackOtherProgramsValuesAfterARun) {
  peer::MonoPeer mono;
  // Where the Mono helper can't be built, the test is skipped with the reason instead of failing.
  if (!mono.Build(folder)) GTEST_SKIP() << mono.error();
  const std::filesystem::path vector = peer::VectorsFolder() / "valuestore-foreign.fat";
  int status = 0;
  // The printout of the untouched file is the expectation, which is then edited below for the one
  // id the run changes.
  std::string expected = mono.Print(vector, &status);
  ASSERT_EQ(status, 0) << expected;
  EngineTest::TearDown();
  Write(File("valueStore.fat"), peer::ReadVector("valuestore-foreign.fat"));
  EngineTest::SetUp();
  // The file's Double 4 was dropped at load, so this creates the id anew and leaves Int32 1.
  store().IncrementValue("LevelsCleared", 1);
  Restart();

  const std::string line = "  \"LevelsCleared\": Double 4\n";
  // The search must succeed first: erasing at npos would throw and hide the real cause.
  ASSERT_NE(expected.find(line), std::string::npos) << expected;
  expected.erase(expected.find(line), line.size());
  // The new line goes at the end, because an id dropped at load and added again takes the last
  // place in the order.
  expected += "  \"LevelsCleared\": Int32 1\n";
  EXPECT_EQ(mono.Print(File("valueStore.fat"), &status), expected);
  EXPECT_EQ(status, 0);
}

// A file may hold what a reader takes and no writer writes (here a string[] holding a
// Boolean); saving such a value back must not cost the rest of the store.
TEST_F(ValueStoreTest, AValueThatCannotBeWrittenBackIsLeftOutOfTheSaveAlone) {
  // Starts from a valid two-entry graph, so that only the list under "odd" has to be bent.
  engine::NrbfGraph g = ValueStoreFile::ToGraph(
      std::vector<StoreFileEntry>{{"count", std::int32_t{2}},
                                  {"odd", std::make_shared<StoreList>(StoreList{"a"})}},
      2);
  const auto& root = *g.ClassAt(g.root);
  const auto& pairs = *g.ArrayAt(root.Find("KeyValuePairs")->value);
  // Follows the second pair, "odd", to its value, which refers to the list object. That object's
  // first member refers to the array of items.
  auto& list =
      std::get<engine::NrbfClass>(g.at(*g.ClassAt(pairs.elements[1])->members[1].value.ref()));
  // Member, array and element are turned to object kinds together, so that the writer accepts a
  // Boolean among the items. The string[] label is put on afterwards, in the bytes.
  list.members[0].type = engine::NrbfTypeInfo::ObjectArray();
  auto& items = std::get<engine::NrbfArray>(g.at(*list.members[0].value.ref()));
  items.elementType = engine::NrbfTypeInfo::Object();
  items.elements[0] = engine::NrbfPrimitive(true);
  std::vector<std::uint8_t> bytes = engine::NrbfWriter::Write(g);
  // Its object[] record (16: id, length 4) becomes a string[] record (17), laid out alike.
  bool patched = false;
  // Looks for the 9-byte head of the record: the type byte, four bytes of id, then the length 4
  // with its low byte first (4, 0, 0, 0). The loop stops at the first match, and the bound keeps i
  // + 8 inside the buffer.
  for (std::size_t i = 0; i + 9 <= bytes.size() && !patched; ++i)
    if (bytes[i] == 16 && bytes[i + 5] == 4 && bytes[i + 6] == 0 && bytes[i + 7] == 0 &&
        bytes[i + 8] == 0) {
      bytes[i] = 17;
      patched = true;
    }
  ASSERT_TRUE(patched);
  const engine::NrbfGraph read = engine::NrbfReader::Read(bytes);
  ASSERT_THROW(engine::NrbfWriter::Write(read), engine::NrbfError) << "the case this is about";

  EngineTest::TearDown();
  Write(File("valueStore.fat"), bytes);
  EngineTest::SetUp();
  // Loading takes both entries; the trouble with "odd" only arises when the store is saved.
  EXPECT_EQ(store().size(), 2u);
  store().IncrementValue("count", 1);
  Restart();
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "(\"odd\")")) << "the last run said so";
  // The loaded 2 plus the increment of 1: the rest of the store was saved although "odd" was left
  // out.
  EXPECT_EQ(store().GetValue<int>("count"), 3);
  EXPECT_FALSE(store().Contains("odd"));
}

TEST_F(ValueStoreTest, ASaveIntoAFolderThatCannotBeWrittenIsLoggedAndPlayGoesOn) {
  store().StoreValue("count", 1);
  // The parent of this path is made a plain file on the next line, so no store file can be created
  // under it.
  ValueStore::storeFilePath = (folder / "not-a-folder" / "valueStore.fat").string();
  Write(folder / "not-a-folder", {1, 2, 3});
  // Called directly instead of through Restart(), so that the same run can go on and show that the
  // failure wasn't thrown.
  store().SaveToFile();
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error,
                                   "could not be saved to " + (folder / "not-a-folder").string()));
  store().StoreValue("count", 2);
  EXPECT_EQ(store().GetValue<int>("count"), 2);
}

TEST_F(ValueStoreTest, ClearEmptiesWithoutEventOrSave) {
  Listen();
  store().StoreValue("count", 1);
  // Drops the event of the store above, so that only one raised by Clear() could show up.
  events.clear();
  store().Clear();
  EXPECT_EQ(store().size(), 0u);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(std::filesystem::exists(File("valueStore.fat")));
}

}  // namespace
}  // namespace game
