/*
 * Checks how campaign progress and settings travel between memory and playerdata.fat, and how a
 * scene name becomes a level index. The tests prepare the file or the current stage, run the
 * loader or the lookup, and then compare the stage list in LvlOrder with the expected unlocks,
 * often together with the decoded file and the log. Stage, current level and settings are global
 * state, so a test that must prove a value came from disk calls Restart between saving and
 * loading. The cases with damaged files check both what the loader repairs and what it keeps of
 * the old bytes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ProgressTest.h"
#include "engine/io/NrbfWriter.h"
#include "game/progress/LvlOrder.h"
#include "game/progress/PlayerDataFile.h"
#include "game/progress/PlayerDataLoader.h"
#include "game/progress/Settings.h"
#include "game/progress/Stage1Levels.h"
#include "peer/PeerVectors.h"

namespace game {
namespace {

using engine::LogLevel;

class PlayerDataTest : public test::ProgressTest {
 protected:
  // Looks at whichever list is the current stage at the moment of the call, so it has to be called
  // again after a load. Null slots are skipped but still counted: in {null, unlocked} the result
  // is {1}.
  static std::vector<int> UnlockedIndices() {
    std::vector<int> unlocked;
    const LevelList& stage = *LvlOrder::CurrentStage();
    for (std::size_t i = 0; i < stage.size(); ++i)
      if (stage[i] && stage[i]->IsUnlocked) unlocked.push_back(static_cast<int>(i));
    return unlocked;
  }
  // Decodes the bytes on disk without going through the loader, so a test can tell what was stored
  // from what the loader made of it.
  PlayerData ReadFile() { return PlayerDataFile::Decode(Bytes(File("playerdata.fat"))); }
};

TEST_F(PlayerDataTest, TheBuiltInCampaignHasItsFortyThreeEntries) {
  const LevelList& stage = *Stage1Levels::Stage1();
  ASSERT_EQ(stage.size(), 43u);
  struct Row {
    int index;
    const char* name;
    const char* scene;
  };
  // The rows mix entries whose scene number equals the index (2, 5, 36, 41) with entries where it
  // differs, such as index 11 with lvl17 and index 17 with lvl11. Reordering the table by scene
  // number would break them.
  const Row rows[] = {{0, "Intro", "Episode1_IntroAnimationSequence"},
                      {2, "The Biggly Wall", "lvl2"},
                      {5, "???", "lvl5"},
                      {11, "The Layer of Fat", "lvl17"},
                      {13, "Prison Break", "lvl16"},
                      {16, "Pizza Cone", "lvl13"},
                      {17, "The Hammer", "lvl11"},
                      {36, "???", "lvl36"},
                      {41, "The Robot", "lvl41"},
                      {42, "Outro", "Episode1_OutroAnimationSequence"}};
  for (const Row& r : rows) {
    EXPECT_EQ(stage[r.index]->LevelName, r.name) << r.index;
    EXPECT_EQ(stage[r.index]->SceneName, r.scene) << r.index;
  }
  const LevelList& demo = *Stage1Levels::StageDemo();
  ASSERT_EQ(demo.size(), 5u);
  EXPECT_EQ(demo[0]->SceneName, "lvl3");
  EXPECT_TRUE(demo[0]->IsUnlocked);
  // Compares pointers, not contents. With shared entry objects, unlocking a level in the demo
  // would unlock it in the campaign too.
  EXPECT_NE(demo[0], stage[3]) << "the demo has entry objects of its own";
  EXPECT_EQ(LvlOrder::CurrentStage(), Stage1Levels::Stage1());
}

TEST_F(PlayerDataTest, AFirstRunUsesTheBuiltInTableAndTheDefaults) {
  PlayerDataLoader::LoadPlayerData();
  EXPECT_THAT(UnlockedIndices(), ::testing::ElementsAre(0, 1));
  // This is an identity check: without a file the current settings are the default object itself,
  // not an equal copy.
  EXPECT_EQ(Settings::CurrentSettings.get(), Settings::DefaultSettings());
  EXPECT_FALSE(std::filesystem::exists(File("playerdata.fat"))) << "nothing is written yet";
  EXPECT_TRUE(log.Contains(LogLevel::Info, "<color=brown>Player Data Path " +
                                               (folder / "playerdata.fat").string() + "</color>"));
}

TEST_F(PlayerDataTest, AnUnlockIsSavedWithTheWholeListAndComesBack) {
  PlayerDataLoader::LoadPlayerData();
  (*LvlOrder::CurrentStage())[2]->IsUnlocked = true;
  PlayerDataLoader::SavePlayerData();
  const PlayerData saved = ReadFile();
  ASSERT_EQ(saved.Stage1Levels->size(), 43u);
  EXPECT_EQ((*saved.Stage1Levels)[42]->SceneName, "Episode1_OutroAnimationSequence");

  // Without the restart the unlock of entry 2 would still be in memory, and the check after the
  // load would prove nothing about the file.
  Restart();
  // A value other than the start of the campaign makes it visible if loading were to change the
  // current level.
  LvlOrder::CurrentLevel = 5;
  PlayerDataLoader::LoadPlayerData();
  EXPECT_THAT(UnlockedIndices(), ::testing::ElementsAre(0, 1, 2));
  EXPECT_EQ(LvlOrder::CurrentLevel.get(), 5) << "loading never moves the player";
  // Both accessors have to return the same list after a load; otherwise an unlock made through one
  // would be missing from the other.
  EXPECT_EQ(Stage1Levels::Stage1(), LvlOrder::CurrentStage());
}

TEST_F(PlayerDataTest, MutingIsSavedButEveryLoadStartsWithSound) {
  PlayerDataLoader::LoadPlayerData();
  Settings::CurrentSettings.get()->AudioIsMuted = true;
  PlayerDataLoader::SavePlayerData();
  // The file is checked first, so the unmuted state after the next load is known to come from
  // loading and not from a save that dropped the flag.
  EXPECT_TRUE(ReadFile().Settings->AudioIsMuted);
  PlayerDataLoader::LoadPlayerData();
  EXPECT_FALSE(Settings::CurrentSettings.get()->AudioIsMuted);
}

// The list in the file replaces the campaign completely: two entries stay two and are not filled
// up to 43. The second one has no scene name and still loads.
TEST_F(PlayerDataTest, AShortListIsLoadedAsWritten) {
  PlayerData data;
  data.Stage1Levels = std::make_shared<LevelList>(LevelList{
      std::make_shared<LevelData>(true, "lvl7", "Porto"),
      std::make_shared<LevelData>(false, "", "My Custom Level"),
  });
  data.Settings = std::make_shared<Settings>();
  Write(File("playerdata.fat"), PlayerDataFile::Encode(data));
  PlayerDataLoader::LoadPlayerData();
  ASSERT_EQ(LvlOrder::CurrentStage()->size(), 2u);
  EXPECT_EQ((*LvlOrder::CurrentStage())[1]->LevelName, "My Custom Level");
}

TEST_F(PlayerDataTest, TheLoaderComponentLoadsWhenItStarts) {
  (*Stage1Levels::Stage1())[9]->IsUnlocked = true;
  PlayerDataLoader::SavePlayerData();  // before any loader started: saves to the right place
  Restart();
  // The component is given one step to start, and no test code calls LoadPlayerData here. Entry 9
  // is locked in the built-in table, so its unlock can only come from the file.
  engine::GameObject::Create("loader")->AddComponent<PlayerDataLoader>();
  Step();
  EXPECT_THAT(UnlockedIndices(), ::testing::ElementsAre(0, 1, 9));
}

TEST_F(PlayerDataTest, AnUnreadableFileIsMovedAsideAndTheDefaultsStay) {
  PlayerDataLoader::SavePlayerData();
  std::vector<std::uint8_t> bytes = Bytes(File("playerdata.fat"));
  // Keeping the first third cuts the encoded data off in the middle, so decoding fails as a whole
  // and no single entry can be repaired.
  bytes.resize(bytes.size() / 3);
  Write(File("playerdata.fat"), bytes);
  PlayerDataLoader::LoadPlayerData();
  EXPECT_THAT(UnlockedIndices(), ::testing::ElementsAre(0, 1));
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "cannot be read"));
  const auto aside = FilesStartingWith("playerdata.fat.");
  ASSERT_EQ(aside.size(), 1u);
  // The file set aside must hold the damaged bytes unchanged, because they are all that is left of
  // the player's progress.
  EXPECT_EQ(Bytes(aside[0]), bytes);
  EXPECT_FALSE(Settings::CurrentSettings.get()->AudioIsMuted);
}

TEST_F(PlayerDataTest, EmptyEntriesTakeTheCampaignsOwnAndTheUnlocksStay) {
  // .NET's own file: the first four unlocked, the entries 5 and 20 null.
  Write(File("playerdata.fat"), peer::ReadVector("playerdata-null-entries.fat"));
  PlayerDataLoader::LoadPlayerData();
  const LevelList& stage = *LvlOrder::CurrentStage();
  ASSERT_EQ(stage.size(), 43u);
  // Stops at the first null slot, since the checks below dereference entries without testing them.
  for (std::size_t i = 0; i < stage.size(); ++i) ASSERT_TRUE(stage[i]) << i;
  EXPECT_THAT(UnlockedIndices(), ::testing::ElementsAre(0, 1, 2, 3));
  EXPECT_EQ(stage[5]->SceneName, "lvl5");
  EXPECT_EQ(stage[20]->SceneName, "lvl20");
  EXPECT_EQ(stage[20]->LevelName, "It's raining Fat");
  EXPECT_TRUE(
      log.ContainsFragment(LogLevel::Warning,
                           "entry 20 is empty; the campaign's own entry \"It's raining Fat\" takes "
                           "its place"));
  // A null entry carries no data, so replacing it needs no copy of the old file. Compare the test
  // below, where a replaced entry did hold something.
  EXPECT_TRUE(FilesStartingWith("playerdata.fat.").empty()) << "nothing was lost";
  // No test code has saved since the load, so the 43 full entries in the file were written by the
  // load itself.
  const PlayerData saved = ReadFile();
  ASSERT_EQ(saved.Stage1Levels->size(), 43u) << "the file is mended at once";
  EXPECT_EQ((*saved.Stage1Levels)[5]->SceneName, "lvl5");
  EXPECT_TRUE((*saved.Stage1Levels)[3]->IsUnlocked);
}

TEST_F(PlayerDataTest, ABrokenEntryIsMendedOnceAndTheFileIsKeptAside) {
  // The campaign with the first four unlocked and a custom level after it, as the game wrote
  // it; then damaged: entry 4 became a string, and a broken element follows the custom level.
  PlayerData data;
  data.Stage1Levels = Stage1Levels::BuildStage1();
  for (int i = 0; i < 4; ++i) (*data.Stage1Levels)[i]->IsUnlocked = true;
  data.Stage1Levels->push_back(std::make_shared<LevelData>(true, "", "My Level"));
  data.Stage1Levels->push_back(std::make_shared<LevelData>(true, "", "Another Level"));
  data.Settings = std::make_shared<Settings>();
  engine::NrbfGraph g = PlayerDataFile::ToGraph(data);
  // Follows the graph from the root's first member to the list object, and from that object's
  // first member to its item array.
  auto& list = std::get<engine::NrbfClass>(g.at(*g.ClassAt(g.root)->members[0].value.ref()));
  auto& items = std::get<engine::NrbfArray>(g.at(*list.members[0].value.ref()));
  // An object[] can hold what a LevelData[] cannot.
  list.members[0].type = engine::NrbfTypeInfo::ObjectArray();
  items.elementType = engine::NrbfTypeInfo::Object();
  items.elements[4] = g.AddString("lvl4");
  // The campaign fills 0 to 42 and the two custom levels take 43 and 44, so this overwrites
  // "Another Level", which has no built-in counterpart.
  items.elements[44] = g.AddString("lvl45");
  const std::vector<std::uint8_t> bytes = engine::NrbfWriter::Write(g);
  Write(File("playerdata.fat"), bytes);

  PlayerDataLoader::LoadPlayerData();
  const LevelList& stage = *LvlOrder::CurrentStage();
  // Of 45 elements, number 4 is replaced and number 44 is dropped, which leaves 44.
  ASSERT_EQ(stage.size(), 44u) << "the campaign has no entry for the element past it";
  EXPECT_EQ(stage[4]->LevelName, "Mind the Gap");
  EXPECT_EQ(stage[43]->LevelName, "My Level");
  // Entry 4 comes back locked as in the built-in table, while the custom level at 43 keeps its
  // unlock.
  EXPECT_THAT(UnlockedIndices(), ::testing::ElementsAre(0, 1, 2, 3, 43));
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning,
                                   "entry 4 of Stage1Levels is a string, not a LevelData; the "
                                   "campaign's own entry \"Mind the Gap\" takes its place"));
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "the campaign has no entry 44"));

  const auto aside = FilesStartingWith("playerdata.fat.unreadable-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(Bytes(aside[0]), bytes);
  const PlayerData saved = ReadFile();
  ASSERT_EQ(saved.Stage1Levels->size(), 44u) << "the mended list is saved at once";
  EXPECT_EQ((*saved.Stage1Levels)[4]->SceneName, "lvl4");

  // The second load reads the mended file, finds nothing to repair and so adds no second copy.
  PlayerDataLoader::LoadPlayerData();
  EXPECT_EQ(FilesStartingWith("playerdata.fat.").size(), 1u) << "kept aside once";
}

TEST_F(PlayerDataTest, ASceneEnteredDirectlyTakesTheIndexOfItsEntry) {
  struct Case {
    const char* scene;
    bool found;
    int index;  // CurrentLevel afterwards, from a start at 5
  };
  // The scene numbers do not follow the index everywhere.
  for (const Case c : {Case{"lvl1", true, 1}, Case{"lvl17", true, 11}, Case{"lvl11", true, 17},
                       Case{"Episode1_OutroAnimationSequence", true, 42},
                       Case{"00_mainMenu", false, 5}, Case{"sandbox", false, 5},
                       Case{"", false, 5}}) {
    SCOPED_TRACE(c.scene);
    // Set again for each case, so a failed lookup must leave exactly 5 and cannot pass on the
    // result of the case before.
    LvlOrder::CurrentLevel = 5;
    EXPECT_EQ(LvlOrder::EnterSceneDirectly(c.scene), c.found);
    EXPECT_EQ(LvlOrder::CurrentLevel.get(), c.index);
  }
}

TEST_F(PlayerDataTest, ASceneEnteredDirectlyIsLookedUpInTheCurrentStage) {
  // A loaded list that holds an empty slot and a custom entry (no scene name) before the level.
  LvlOrder::CurrentStage() = std::make_shared<LevelList>(LevelList{
      nullptr,
      std::make_shared<LevelData>(true, "", "My Custom Level"),
      std::make_shared<LevelData>(false, "lvl3", "Shift your Perspective"),
  });
  // The null slot and the entry without a scene name must be passed over but still counted, which
  // gives index 2 here and not 0.
  EXPECT_TRUE(LvlOrder::EnterSceneDirectly("lvl3"));
  EXPECT_EQ(LvlOrder::CurrentLevel.get(), 2);
  // The built-in campaign does have lvl1, so a lookup that fell back to it would wrongly succeed
  // and move the level away from 2.
  EXPECT_FALSE(LvlOrder::EnterSceneDirectly("lvl1")) << "not in this stage";
  EXPECT_EQ(LvlOrder::CurrentLevel.get(), 2);
}

}  // namespace
}  // namespace game
