// "playerdata.fat": the files Mono's BinaryFormatter wrote from the game's C# classes, what the
// game writes, what .NET reads back from it, and files whose root is no PlayerData.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "engine/io/NrbfError.h"
#include "engine/io/NrbfReader.h"
#include "engine/io/NrbfWriter.h"
#include "game/progress/PlayerDataFile.h"
#include "peer/MonoPeer.h"
#include "peer/PeerVectors.h"

namespace game {
namespace {

using engine::NrbfClass;
using engine::NrbfError;
using engine::NrbfErrorCode;
using engine::NrbfGraph;

struct Row {
  const char* level;
  const char* scene;
};

// The campaign: titles and scenes; the first two entries start unlocked.
const std::vector<Row> kCampaign = {{"Intro", "Episode1_IntroAnimationSequence"},
                                    {"Blubbermere", "lvl1"},
                                    {"The Biggly Wall", "lvl2"},
                                    {"Shift your Perspective", "lvl3"},
                                    {"Mind the Gap", "lvl4"},
                                    {"???", "lvl5"},
                                    {"Dry Lands", "lvl6"},
                                    {"Porto", "lvl7"},
                                    {"Uzumaki", "lvl8"},
                                    {"Poor Construction", "lvl9"},
                                    {"Dangerous Money", "lvl10"},
                                    {"The Layer of Fat", "lvl17"},
                                    {"The Tube", "lvl12"},
                                    {"Prison Break", "lvl16"},
                                    {"Risky Jumps", "lvl14"},
                                    {"One Man Show", "lvl15"},
                                    {"Pizza Cone", "lvl13"},
                                    {"The Hammer", "lvl11"},
                                    {"Fat Levels rising", "lvl18"},
                                    {"The flying Money Man", "lvl19"},
                                    {"It's raining Fat", "lvl20"},
                                    {"The Spring of Truth", "lvl21"},
                                    {"Fattory", "lvl22"},
                                    {"The Well of Duluth", "lvl23"},
                                    {"Leap of Fat", "lvl24"},
                                    {"Oceans 11", "lvl25"},
                                    {"Fun Slide", "lvl26"},
                                    {"Relay Race", "lvl27"},
                                    {"Cataract", "lvl28"},
                                    {"Portal Run", "lvl29"},
                                    {"Reset", "lvl30"},
                                    {"Domino Effect", "lvl31"},
                                    {"In the Pipes", "lvl32"},
                                    {"Moving Money", "lvl33"},
                                    {"Bomb Ride", "lvl34"},
                                    {"Shower Power", "lvl35"},
                                    {"???", "lvl36"},
                                    {"Flushed", "lvl37"},
                                    {"Fountain Hopping", "lvl38"},
                                    {"Three Chambers", "lvl39"},
                                    {"Friend or Foes?", "lvl40"},
                                    {"The Robot", "lvl41"},
                                    {"Outro", "Episode1_OutroAnimationSequence"}};

// The first entries up to the given count are unlocked and the rest locked. Each entry is an
// object of its own, so a test that needs a shared entry has to add it itself.
PlayerData Campaign(std::size_t unlocked, bool muted) {
  PlayerData data;
  data.Stage1Levels = std::make_shared<LevelList>();
  // LevelData takes the scene before the title, the reverse of the order in Row. Both are strings,
  // so swapping them would still compile.
  for (std::size_t i = 0; i < kCampaign.size(); ++i)
    data.Stage1Levels->push_back(
        std::make_shared<LevelData>(i < unlocked, kCampaign[i].scene, kCampaign[i].level));
  data.Settings = std::make_shared<Settings>();
  data.Settings->AudioIsMuted = muted;
  return data;
}

// ASSERT_TRUE leaves only this helper, not the calling test: a null entry is reported once and not
// dereferenced, and the caller goes on to the next. The level's name is added to the messages
// because a loop makes many of these calls.
void ExpectLevel(const std::shared_ptr<LevelData>& level, bool unlocked, const std::string& scene,
                 const std::string& name) {
  ASSERT_TRUE(level);
  EXPECT_EQ(level->IsUnlocked, unlocked) << name;
  EXPECT_EQ(level->SceneName, scene) << name;
  EXPECT_EQ(level->LevelName, name);
}

// ---- Mono's files ---------------------------------------------------------------------------

TEST(PlayerDataFileMono, TheCampaignDecodesEntryForEntry) {
  const PlayerData data = PlayerDataFile::Decode(peer::ReadVector("playerdata-campaign.fat"));
  ASSERT_TRUE(data.Stage1Levels);
  // The file holds an array of 64 slots and a separate count. The 21 unused slots must not come
  // out as null entries. This is an ASSERT because the loop below indexes by the table's length.
  ASSERT_EQ(data.Stage1Levels->size(), 43u) << "the list's 64 slots hold 43 entries";
  for (std::size_t i = 0; i < kCampaign.size(); ++i)
    ExpectLevel((*data.Stage1Levels)[i], i < 2, kCampaign[i].scene, kCampaign[i].level);
  ASSERT_TRUE(data.Settings);
  EXPECT_FALSE(data.Settings->AudioIsMuted);
}

TEST(PlayerDataFileMono, AShortListDecodesAsWrittenWithNullTextsEmpty) {
  const PlayerData data = PlayerDataFile::Decode(peer::ReadVector("playerdata-short.fat"));
  ASSERT_EQ(data.Stage1Levels->size(), 3u);
  ExpectLevel((*data.Stage1Levels)[0], true, "lvl3", "Shift your Perspective");
  // Entry 1 has an empty scene text and entry 2 a null one. Both read as empty here; the
  // sceneNameIsNull flag, checked further down, tells them apart.
  ExpectLevel((*data.Stage1Levels)[1], false, "", "MyCustomLevel");
  ExpectLevel((*data.Stage1Levels)[2], true, "", "");  // both strings were null
  EXPECT_TRUE(data.Settings->AudioIsMuted);
}

TEST(PlayerDataFileMono, AnEntryHeldTwiceDecodesAsOneSharedEntry) {
  const PlayerData data = PlayerDataFile::Decode(peer::ReadVector("playerdata-shared-entry.fat"));
  const LevelList& levels = *data.Stage1Levels;
  ASSERT_EQ(levels.size(), 3u);
  // These compare the shared pointers, not the contents: positions 0 and 2 have to be one object,
  // so that a change through one is seen through the other.
  EXPECT_EQ(levels[0], levels[2]);
  EXPECT_NE(levels[0], levels[1]);
  ExpectLevel(levels[1], false, "lvl2", "The Biggly Wall");
}

// ---- what the game writes -------------------------------------------------------------------

TEST(PlayerDataFile, RoundTripKeepsEntriesSharingNullsAndSettings) {
  PlayerData data = Campaign(3, true);
  // Position 43 becomes a second pointer to entry 1, and position 44 a null, which makes 43 + 2 =
  // 45 entries.
  data.Stage1Levels->push_back((*data.Stage1Levels)[1]);
  data.Stage1Levels->push_back(nullptr);

  const PlayerData read = PlayerDataFile::Decode(PlayerDataFile::Encode(data));
  ASSERT_EQ(read.Stage1Levels->size(), 45u);
  for (std::size_t i = 0; i < kCampaign.size(); ++i)
    ExpectLevel((*read.Stage1Levels)[i], i < 3, kCampaign[i].scene, kCampaign[i].level);
  // Pointer identity again: two equal copies would pass a check of the contents but fail this one.
  EXPECT_EQ((*read.Stage1Levels)[43], (*read.Stage1Levels)[1]);
  EXPECT_EQ((*read.Stage1Levels)[44], nullptr);
  EXPECT_TRUE(read.Settings->AudioIsMuted);

  // A missing list and missing settings have to come back as null, not as an empty list or default
  // settings.
  PlayerData empty;
  const PlayerData readEmpty = PlayerDataFile::Decode(PlayerDataFile::Encode(empty));
  EXPECT_EQ(readEmpty.Stage1Levels, nullptr);
  EXPECT_EQ(readEmpty.Settings, nullptr);
}

TEST(PlayerDataFile, WritesTheGamesClassesAsTheCSharpCompilerNamesThem) {
  // The bytes are read with the plain graph reader, not with Decode, so the names are checked as
  // they stand in the file and a mistake shared by Encode and Decode cannot hide.
  const NrbfGraph g = engine::NrbfReader::Read(PlayerDataFile::Encode(Campaign(2, false)));
  const std::string library = "Blubbermere, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  // This and the references below point into g, so g has to outlive them.
  const NrbfClass& root = *g.ClassAt(g.root);
  EXPECT_EQ(root.name, "PlayerData");
  EXPECT_EQ(root.library, library);
  ASSERT_EQ(root.members.size(), 2u);
  // The C# compiler gives the hidden field of an automatic property a name of this form, and
  // BinaryFormatter stores field names, so the file has to carry it letter for letter.
  EXPECT_EQ(root.members[0].name, "<Stage1Levels>k__BackingField");
  EXPECT_EQ(root.members[1].name, "<Settings>k__BackingField");

  const NrbfClass& list = *g.ClassAt(root.members[0].value);
  // The type argument inside the list's name carries the assembly of LevelData in full, so a
  // change of the library string has to be made here as well.
  EXPECT_EQ(list.name,
            "System.Collections.Generic.List`1[[LevelData, Blubbermere, Version=0.0.0.0, "
            "Culture=neutral, PublicKeyToken=null]]");
  // The list is a system class, and the format stores such classes without a library of their own.
  EXPECT_TRUE(list.library.empty());
  ASSERT_EQ(list.members.size(), 3u);
  // A .NET list grows by doubling, 4, 8, 16, 32, 64, so 64 is the first capacity that holds 43
  // entries. Slot 43 is the first unused one and has to be null, while the second member gives the
  // real count.
  EXPECT_EQ(g.ArrayAt(list.members[0].value)->elements.size(), 64u) << "the capacity";
  EXPECT_TRUE(g.ArrayAt(list.members[0].value)->elements[43].isNull());
  EXPECT_EQ(*list.members[1].value.As<std::int32_t>(), 43);

  const NrbfClass& entry = *g.ClassAt(g.ArrayAt(list.members[0].value)->elements[0]);
  EXPECT_EQ(entry.name, "LevelData");
  ASSERT_EQ(entry.members.size(), 3u);
  // These are stored under plain names, unlike the properties of the root. The tests that break
  // entries rely on this order: 0 is the flag, 1 the scene, 2 the title.
  EXPECT_EQ(entry.members[0].name, "IsUnlocked");
  EXPECT_EQ(entry.members[1].name, "SceneName");
  EXPECT_EQ(entry.members[2].name, "LevelName");

  const NrbfClass& settings = *g.ClassAt(root.members[1].value);
  EXPECT_EQ(settings.name, "Settings");
  EXPECT_EQ(settings.members.at(0).name, "<AudioIsMuted>k__BackingField");
}

// Another writer's names: plain member names and another library.
TEST(PlayerDataFile, AcceptsPlainMemberNamesFromAnyLibrary) {
  NrbfGraph g = PlayerDataFile::ToGraph(Campaign(1, true));
  // Walks the graph by index, taking each index as a reference, to reach every object whether or
  // not it hangs directly on the root.
  for (std::size_t i = 0; i < g.size(); ++i) {
    auto* c = std::get_if<NrbfClass>(&g.at(engine::NrbfRef{static_cast<std::uint32_t>(i)}));
    // Skips arrays and strings, for which get_if gives null, and the list, which has no library.
    // The list's name therefore still mentions the old library, and reading has to cope with that
    // too.
    if (!c || c->library.empty()) continue;
    c->library = "Blubbermere.Game, Version=2.1.0.0";
    c->name = "Blubbermere." + c->name;
    // Cuts out the part between the angle brackets. In <Stage1Levels>k__BackingField the closing
    // bracket is at index 13, so substr(1, 12) leaves Stage1Levels. Names without a bracket, such
    // as SceneName, stay as they are.
    for (engine::NrbfMember& m : c->members)
      if (m.name.starts_with("<")) m.name = m.name.substr(1, m.name.find('>') - 1);
  }
  const PlayerData read = PlayerDataFile::FromGraph(g);
  ASSERT_EQ(read.Stage1Levels->size(), 43u);
  ExpectLevel(read.Stage1Levels->front(), true, "Episode1_IntroAnimationSequence", "Intro");
  EXPECT_TRUE(read.Settings->AudioIsMuted);
}

TEST(PlayerDataFile, ARootThatIsNoPlayerDataIsAnInvalidKind) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;
  };
  // The messages are only the beginnings of the real ones; the check below searches for them
  // inside the full text.
  const std::vector<Case> cases = {
      {"a value store", peer::ReadVector("valuestore-mixed.fat"),
       "invalid kind: the root is class \"System.Collections.Generic.Dictionary`2[[System.String"},
      {"a LevelData",
       [] {
         NrbfGraph g = PlayerDataFile::ToGraph(Campaign(1, false));
         const NrbfClass& list = *g.ClassAt(g.ClassAt(g.root)->members[0].value);
         // Makes the first entry the root, so the file is well formed but starts with an object of
         // the wrong class.
         g.root = g.ArrayAt(list.members[0].value)->elements[0];
         return engine::NrbfWriter::Write(g);
       }(),
       "invalid kind: the root is class \"LevelData\" of library \"Blubbermere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      PlayerDataFile::Decode(c.bytes);
      // Reached only if Decode did not throw. An exception of another type is not caught below and
      // fails the test as well.
      ADD_FAILURE() << "decoded";
    } catch (const NrbfError& e) {
      EXPECT_EQ(e.code(), NrbfErrorCode::InvalidKind) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// Damage to the root's or the list's own members makes the whole read fail, unlike damage to a
// single entry, which the next test covers.
TEST(PlayerDataFile, BrokenMembersNameWhatTheyHold) {
  struct Case {
    const char* name;
    // Each change gets the graph and direct references to its root, its list and its first entry,
    // and edits them in place.
    std::function<void(NrbfGraph&, NrbfClass& root, NrbfClass& list, NrbfClass& entry)> change;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no list",
       [](NrbfGraph&, NrbfClass& root, NrbfClass&, NrbfClass&) { root.members[0].name = "Levels"; },
       "the PlayerData has no Stage1Levels"},
      {"a list of too many entries",
       [](NrbfGraph&, NrbfClass&, NrbfClass& list, NrbfClass&) {
         // Only the count is changed; the array keeps its 64 slots. 65 is the smallest count that
         // no longer fits.
         list.members[1].value = engine::NrbfPrimitive(std::int32_t{65});
       },
       "Stage1Levels claims 65 entries in 64 slots"},
      {"settings of another class",
       [](NrbfGraph&, NrbfClass& root, NrbfClass&, NrbfClass&) {
         // Points the settings at the list, an object that exists but has the wrong class.
         root.members[1].value = root.members[0].value;
       },
       "the Settings are class \"System.Collections.Generic.List`1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh graph for each case, so that one case's damage does not reach the next.
    NrbfGraph g = PlayerDataFile::ToGraph(Campaign(1, false));
    NrbfClass& root = std::get<NrbfClass>(g.at(*g.root.ref()));
    NrbfClass& list = std::get<NrbfClass>(g.at(*root.members[0].value.ref()));
    NrbfClass& entry =
        std::get<NrbfClass>(g.at(*g.ArrayAt(list.members[0].value)->elements[0].ref()));
    c.change(g, root, list, entry);
    try {
      PlayerDataFile::FromGraph(g);
      ADD_FAILURE() << "decoded";
    } catch (const NrbfError& e) {
      EXPECT_EQ(e.code(), NrbfErrorCode::InvalidKind) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// One broken element costs that element only: it reads as null, and the reader says why.
TEST(PlayerDataFile, BrokenEntriesReadAsNullAndSayWhy) {
  using engine::NrbfArray;
  using engine::NrbfPrimitive;
  NrbfGraph g = PlayerDataFile::ToGraph(Campaign(5, false));
  NrbfClass& root = std::get<NrbfClass>(g.at(*g.root.ref()));
  NrbfClass& list = std::get<NrbfClass>(g.at(*root.members[0].value.ref()));
  NrbfArray& items = std::get<NrbfArray>(g.at(*list.members[0].value.ref()));
  // Follows the reference in slot i to its entry. It works only while the slot still holds a
  // reference to a class, so it is not used on the slots that are replaced below.
  auto entry = [&](std::size_t i) -> NrbfClass& {
    return std::get<NrbfClass>(g.at(*items.elements[i].ref()));
  };
  // Entries 1 to 3 are damaged inside: a number for the flag, a flag for the scene, and the last
  // member, the title, removed. Slots 4 and 6 get values that are no entries at all, and slot 7 a
  // plain null. Entry 5 stays whole between broken neighbours.
  entry(1).members[0].value = NrbfPrimitive(std::int32_t{1});
  entry(2).members[1].value = NrbfPrimitive(true);
  entry(3).members.pop_back();
  items.elements[4] = g.AddString("lvl4");
  items.elements[6] = NrbfPrimitive(std::int32_t{6});
  items.elements[7] = {};

  std::vector<PlayerDataFile::BrokenEntry> broken;
  // The second argument collects the index and the reason of each broken entry.
  const PlayerData read = PlayerDataFile::FromGraph(g, &broken);
  ASSERT_EQ(read.Stage1Levels->size(), 43u);
  std::vector<std::size_t> nulls;
  for (std::size_t i = 0; i < read.Stage1Levels->size(); ++i)
    if (!(*read.Stage1Levels)[i]) nulls.push_back(i);
  // Broken entries keep their place as nulls, so the entries after them do not move and the list
  // still has 43.
  EXPECT_EQ(nulls, (std::vector<std::size_t>{1, 2, 3, 4, 6, 7}));
  ExpectLevel((*read.Stage1Levels)[0], true, kCampaign[0].scene, kCampaign[0].level);
  ExpectLevel((*read.Stage1Levels)[5], false, kCampaign[5].scene, kCampaign[5].level);
  // Six entries read as null but only five are reported, because slot 7 was null in the graph
  // already. The ASSERT also protects the indexing of broken below.
  ASSERT_EQ(broken.size(), 5u) << "a null element is no broken one";
  const std::vector<std::pair<std::size_t, std::string>> expected = {
      {1, "IsUnlocked of entry 1 is Int32 1, not a Boolean"},
      {2, "SceneName of entry 2 is Boolean true, not a string"},
      {3, "entry 3 of Stage1Levels has no LevelName"},
      {4, "entry 4 of Stage1Levels is a string, not a LevelData"},
      {6, "entry 6 of Stage1Levels is Int32 6, not a LevelData"},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(broken[i].index, expected[i].first);
    EXPECT_EQ(broken[i].reason, expected[i].second);
  }
}

// .NET leaves a text it was never given null; the game shows it empty and writes it back null,
// until the text is set.
TEST(PlayerDataFile, ANullTextStaysNullUntilItIsSet) {
  const PlayerData read = PlayerDataFile::Decode(peer::ReadVector("playerdata-short.fat"));
  // read is const, but the entry it points to is not. A change through level is therefore seen by
  // textsWritten, which encodes read again on each call.
  const std::shared_ptr<LevelData> level = (*read.Stage1Levels)[2];
  EXPECT_TRUE(level->sceneNameIsNull && level->levelNameIsNull);
  EXPECT_FALSE((*read.Stage1Levels)[1]->sceneNameIsNull) << "an empty text is no null one";

  // Encodes the data and reads the graph back, then returns both texts of entry 2 as one string:
  // null for a null member, quotes around a string, and a question mark for anything else.
  auto textsWritten = [&] {
    const NrbfGraph g = engine::NrbfReader::Read(PlayerDataFile::Encode(read));
    const NrbfClass& list = *g.ClassAt(g.ClassAt(g.root)->members[0].value);
    const NrbfClass& entry = *g.ClassAt(g.ArrayAt(list.members[0].value)->elements[2]);
    std::string texts;
    // Members 1 and 2 are the scene and the title; member 0 is the flag.
    for (std::size_t m : {1u, 2u}) {
      const std::string* s = g.StringAt(entry.members[m].value);
      texts += entry.members[m].value.isNull() ? "null " : s ? "\"" + *s + "\" " : "? ";
    }
    return texts;
  };
  EXPECT_EQ(textsWritten(), "null null ");
  // Only the text is set, not levelNameIsNull, so the writer has to let a text that is there win
  // over the flag. The scene was not touched and stays null.
  level->LevelName = "Named now";
  EXPECT_EQ(textsWritten(), "null \"Named now\" ");
}

TEST(PlayerDataFile, DamagedFilesFailWithAnNrbfErrorOnly) {
  for (const char* name : {"playerdata-short.fat", "playerdata-shared-entry.fat"}) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> bytes = peer::ReadVector(name);
    // Every shorter length has to fail, from the empty file to one byte short of the whole. The
    // full length is left out because the complete file decodes.
    for (std::size_t length = 0; length < bytes.size(); ++length)
      EXPECT_THROW(PlayerDataFile::Decode(std::span(bytes).first(length)), NrbfError) << length;
    // A flipped file may still decode, for example when only a letter of a text changed, so both
    // success and NrbfError are accepted. Any other exception leaves the callback and fails the
    // test.
    peer::ForEachFlip(bytes, 0, [](const std::vector<std::uint8_t>& flipped) {
      try {
        PlayerDataFile::Decode(flipped);
      } catch (const NrbfError&) {
      }
    });
  }
}

// ---- .NET reads what the game writes --------------------------------------------------------

class PlayerDataFileDotNet : public peer::DotNetPeerTest {};

// Compares what .NET prints for the recorded file and for the one written again after decoding.
// The bytes themselves may differ, as long as .NET reads the same data from both.
TEST_F(PlayerDataFileDotNet, DotNetReadsTheGamesFilesAsItReadsItsOwn) {
  for (const std::string name :
       {"playerdata-campaign.fat", "playerdata-shared-entry.fat", "playerdata-short.fat"}) {
    SCOPED_TRACE(name);
    const PlayerData read = PlayerDataFile::Decode(peer::ReadVector(name));
    // Null texts too come back null.
    EXPECT_EQ(Print(Write(name, PlayerDataFile::Encode(read))),
              Print(peer::VectorsFolder() / name));
  }
}

TEST_F(PlayerDataFileDotNet, DotNetReadsACampaignTheGameMade) {
  // The text has to match the printer's output exactly, spaces and line ends included. Entries are
  // numbered from 1, so index 0 gives #1 with unlocked=true, and #4 is the first locked one.
  std::string expected = "PlayerData\n  Stage1Levels count=43\n";
  for (std::size_t i = 0; i < kCampaign.size(); ++i)
    expected += "    #" + std::to_string(i + 1) + " unlocked=" + (i < 3 ? "true" : "false") +
                " scene=\"" + kCampaign[i].scene + "\" level=\"" + kCampaign[i].level + "\"\n";
  expected += "  Settings muted=true\n";
  // The 3 and the true passed here match the i < 3 and the muted=true in the expected text; change
  // them together.
  EXPECT_EQ(Print(Write("made.fat", PlayerDataFile::Encode(Campaign(3, true)))), expected);
}

}  // namespace
}  // namespace game
