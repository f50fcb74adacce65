/*
 * Exercises ValueStore, a store of typed values looked up by id, from single reads and writes to
 * its file valueStore.fat. The first value under an id fixes its kind: reading it as another kind
 * logs an error and gives a default, while storing another kind throws. The in-memory tests
 * compare returned values, log lines and the change events that handlers record. The file tests
 * mostly use Restart, whose quit path writes the file that the next run reads, so they check what
 * outlives a run, including what happens when that file is damaged.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ProgressTest.h"
#include "engine/core/Objects.h"
#include "game/progress/ValueStore.h"

namespace game {
namespace {

using engine::LogLevel;
using engine::Vector2;
using engine::Vector3;
using ::testing::ElementsAre;

class ValueStoreTest : public test::ProgressTest {
 protected:
  // Asks It on each call instead of keeping a reference, so a test can go on using it after
  // Restart.
  ValueStore& store() { return ValueStore::It(); }
  // Records every change event.
  void Listen() {
    // Events from before this call are not recorded, and a second call would record each id twice.
    store().OnValueChanged.Add([this](const std::string& id) { events.push_back(id); });
  }
  // Ids in the order of delivery. Tests clear it after their setup so that they count only the
  // step they check.
  std::vector<std::string> events;
};

// Every kind keeps its values, answers its default with an error line when missing, and
// refuses another kind.
template <class T>
void CheckKind(ValueStore& store, engine::LogCapture& log, T value, const char* kindName) {
  // The id contains the kind, so calls that share a store and a log neither meet each other's
  // values nor match each other's error lines.
  const std::string id = std::string("kind ") + kindName;
  EXPECT_EQ(store.GetValue<T>(id), T{});
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "No such storeId " + id +
                                        " make sure you store the value before getting it or call "
                                        "GetOrCreateValue instead."));
  store.StoreValue(id, value);
  EXPECT_EQ(store.GetValue<T>(id), value);
  // Reading it as another kind.
  if constexpr (!std::is_same_v<T, int>) {
    // Reading and storing differ here: a read of the wrong kind returns the default and logs,
    // while a store of the wrong kind throws. Int32 is the wrong kind for every T but int, which
    // uses bool in the other branch.
    EXPECT_EQ(store.GetValue<int>(id), 0);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Unable to retrieve store value for " + id +
                                          " using type Int32\nSpecified cast is not valid."));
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
  CheckKind(store(), log, 0.1, "Double");
  CheckKind(store(), log, Vector2(1, 2), "Vector2");
  CheckKind(store(), log, Vector3(1, 2, 3), "Vector3");
  CheckKind(store(), log, std::make_shared<StoreList>(StoreList{"a"}), "List`1");

  // CheckKind reads back only as Int32 or Boolean, so a mismatch with the list kind is covered
  // here, where the default is a null pointer.
  store().StoreValue("a float", 1.5f);
  EXPECT_EQ(store().GetValue<std::shared_ptr<StoreList>>("a float"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Unable to retrieve store value for a float using "
                           "type List`1\nSpecified cast is not valid."));
}

TEST_F(ValueStoreTest, EventsComeOnlyWithNewOrChangedValues) {
  Listen();
  // Of these four calls only the first fires, because it creates the entry. The second finds it,
  // the third stores the 0 already there, and the fourth adds 0 to it.
  EXPECT_EQ(store().GetOrCreateValue<int>("count"), 0);
  EXPECT_EQ(store().GetOrCreateValue<int>("count"), 0);
  store().StoreValue("count", 0);
  store().IncrementValue("count", 0);
  EXPECT_THAT(events, ElementsAre("count"));

  events.clear();
  EXPECT_EQ(store().IncrementValue("fresh", 3), 3);
  EXPECT_THAT(events, ElementsAre("fresh", "fresh")) << "one for the default, one for the sum";

  events.clear();
  EXPECT_FLOAT_EQ(store().IncrementValue("time", 0.5f), 0.5f);
  EXPECT_DOUBLE_EQ(store().IncrementValue("precise", 0.25), 0.25);
  EXPECT_EQ(store().IncrementValue("v2", 1.0f, 2.0f), Vector2(1, 2));
  EXPECT_EQ(store().IncrementValue("v3", 1.0f, 2.0f, 3.0f), Vector3(1, 2, 3));
  // Four new ids with two events each, one for the default and one for the sum, make 8.
  EXPECT_EQ(events.size(), 8u);
  EXPECT_EQ(store().GetOrCreateValue<bool>("count"), false) << "reading another kind adds nothing";
  EXPECT_EQ(events.size(), 8u);
}

TEST_F(ValueStoreTest, AListIsSharedNotCopied) {
  Listen();
  auto list = store().GetOrCreateValue<std::shared_ptr<StoreList>>("names");
  EXPECT_EQ(list, nullptr) << "the first read creates an entry without a list";
  list = std::make_shared<StoreList>();
  store().StoreValue("names", list);
  events.clear();

  auto read = store().GetValue<std::shared_ptr<StoreList>>("names");
  // The pointer leads to the list inside the store, so this changes the stored value at once and
  // without an event.
  read->push_back("Porto");
  store().StoreValue("names", read);
  EXPECT_TRUE(events.empty()) << "storing back the same list is no change";
  EXPECT_THAT(*store().GetValue<std::shared_ptr<StoreList>>("names"), ElementsAre("Porto"));

  // The copy holds the same names but is another object. Lists are compared by pointer, so a
  // caller that wants an event has to store a new list.
  store().StoreValue("names", std::make_shared<StoreList>(*read));
  EXPECT_THAT(events, ElementsAre("names")) << "an equal but different list is a change";
}

TEST_F(ValueStoreTest, AHandlerThatStoresCausesANestedEventDeliveredAtOnce) {
  std::vector<std::string> order;
  // The handler runs again inside its own StoreValue call, and the test on "outer" ends that after
  // one level. Had the inner event been queued, "leave outer" would come before "enter inner".
  store().OnValueChanged.Add([&](const std::string& id) {
    order.push_back("enter " + id);
    if (id == "outer") store().StoreValue("inner", 1);
    order.push_back("leave " + id);
  });
  store().StoreValue("outer", true);
  EXPECT_THAT(order, ElementsAre("enter outer", "enter inner", "leave inner", "leave outer"));
}

TEST_F(ValueStoreTest, TheQuitPathSavesAndTheNextRunLoadsTheSameValues) {
  store().StoreValue("flag", true);
  store().StoreValue("count", 7);
  store().StoreValue("time", 12.5f);
  // Far too small for a float, which would turn it into 0, so it shows that doubles are saved at
  // full width.
  store().StoreValue("precise", 1e-300);
  store().StoreValue("names", std::make_shared<StoreList>(StoreList{"Intro", "Porto", "Uzumaki"}));
  // Creates an entry whose list is null. It must come back as an entry, since the ids are
  // compared, and still without a list.
  store().GetOrCreateValue<std::shared_ptr<StoreList>>("nothing");
  const auto ids = store().Ids();
  EXPECT_FALSE(std::filesystem::exists(File("valueStore.fat"))) << "only the quit path writes";

  Restart();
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
  // Nothing is stored; the call only makes sure that the store has been asked for in this run.
  store();
  Restart();
  EXPECT_TRUE(std::filesystem::exists(File("valueStore.fat")));
  EXPECT_EQ(store().size(), 0u);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(ValueStoreTest, VectorsLiveForTheRunOnly) {
  // The save has to leave this entry out without failing and without losing the Int32 beside it.
  store().StoreValue("where", Vector2(1, 2));
  store().StoreValue("kept", 1);
  Restart();
  EXPECT_FALSE(store().Contains("where"));
  EXPECT_EQ(store().GetValue<int>("kept"), 1);
}

TEST_F(ValueStoreTest, AnUnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
  store().StoreValue("count", 7);
  store().StoreValue("names", std::make_shared<StoreList>(StoreList{"Porto"}));
  Restart();
  const std::vector<std::uint8_t> good = Bytes(File("valueStore.fat"));
  // Makes sure the loop below damages at least the bytes at 20, 27 and 34. XOR with a value other
  // than zero changes every byte it touches.
  ASSERT_GT(good.size(), 40u);
  std::vector<std::uint8_t> flipped = good;
  for (std::size_t i = 20; i < flipped.size(); i += 7) flipped[i] ^= 0x5a;
  const std::vector<std::vector<std::uint8_t>> broken = {
      {good.begin(), good.begin() + static_cast<long>(good.size() / 2)},
      flipped,
      {'n', 'o', 't', ' ', 'a', ' ', 's', 't', 'o', 'r', 'e'},
  };
  for (const auto& bytes : broken) {
    // Clears away the file set aside in the previous round; otherwise the second round would find
    // two and fail the check for exactly one.
    for (const auto& f : FilesStartingWith("valueStore.fat.")) std::filesystem::remove(f);
    EngineTest::TearDown();  // no quit path: the broken file stays as written
    Write(File("valueStore.fat"), bytes);
    // Comes after the write, so the store of this new run finds the damaged file when it loads.
    EngineTest::SetUp();
    EXPECT_EQ(store().size(), 0u);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "cannot be read"));
    const auto aside = FilesStartingWith("valueStore.fat.");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Bytes(aside[0]), bytes) << "the player's file is kept as it was";
    EXPECT_FALSE(std::filesystem::exists(File("valueStore.fat")));
  }
}

TEST_F(ValueStoreTest, ASaveIntoAFolderThatCannotBeWrittenIsLoggedAndPlayGoesOn) {
  store().StoreValue("count", 1);
  ValueStore::storeFilePath = (folder / "not-a-folder" / "valueStore.fat").string();
  // An ordinary file takes the place of the folder in the path, so nothing can be created below
  // it.
  Write(folder / "not-a-folder", {1, 2, 3});
  store().SaveToFile();
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error,
                                   "could not be saved to " + (folder / "not-a-folder").string()));
  store().StoreValue("count", 2);
  EXPECT_EQ(store().GetValue<int>("count"), 2);
}

TEST_F(ValueStoreTest, ClearEmptiesWithoutEventOrSave) {
  Listen();
  store().StoreValue("count", 1);
  events.clear();
  // The events were cleared just before, so any id found below would come from Clear itself.
  store().Clear();
  EXPECT_EQ(store().size(), 0u);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(std::filesystem::exists(File("valueStore.fat")));
}

}  // namespace
}  // namespace game
