/*
 * Runs the achievement manager in a headless world against a fake achievements service and checks
 * what it sends. A test usually writes to the value store; the write makes the manager check its
 * rules, and the names it unlocks collect in the fake's setAchievements. Results travel the other
 * way when a test queues a callback on the fake and steps a frame, after which the manager's
 * records and the log are examined. The service has to be installed before the manager's first
 * frame, which StartManager takes care of. LvlOrder::CurrentLevel is static state outside the
 * fixture, so tests that depend on it set it themselves.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ProgressTest.h"
#include "engine/core/Objects.h"
#include "engine/platform/AchievementsSystem.h"
#include "engine/platform/FakeAchievements.h"
#include "game/progress/LvlOrder.h"
#include "game/progress/SteamAchievementManager.h"
#include "game/progress/ValueStore.h"

namespace game {
namespace {

using engine::EResult;
using engine::FakeAchievements;
using engine::LogLevel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AchievementsTest : public test::ProgressTest {
 protected:
  // A manager on its own object over a fake client layer, after its first frame.
  SteamAchievementManager* StartManager(bool clientLayer = true) {
    // The raw pointer is taken before ownership moves to the AchievementsSystem. From then on the
    // system owns the fake, and the test keeps only a view for setting results and reading calls.
    auto fakeService = std::make_unique<FakeAchievements>();
    fakeService->initResult = clientLayer;
    fake = fakeService.get();
    runtime().GetSystem<engine::AchievementsSystem>().SetService(std::move(fakeService));
    engine::GameObject* go = engine::GameObject::Create("SteamAchievementManager");
    manager = go->AddComponent<SteamAchievementManager>();
    // One frame lets the manager connect to the service, or begin removing itself when initResult
    // is false.
    Step();
    return manager;
  }
  ValueStore& store() { return ValueStore::It(); }
  std::vector<std::string> Unlocked() {
    // The manager sends a holding rule again at each check, so the raw list contains repeats whose
    // number depends on how many writes were made. Sorting and removing duplicates leaves the set
    // of names, and expected lists must therefore be in alphabetical order.
    std::vector<std::string> names = fake->setAchievements;
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
  }

  FakeAchievements* fake = nullptr;
  // Turns false once the component is destroyed, which is how the removal test sees that the
  // manager is gone.
  engine::Ref<SteamAchievementManager> manager;
};

// Removal must also drop the store subscription. Otherwise the write of 50 cleared levels, well
// above the 4 that unlock an achievement elsewhere, would still reach a rule.
TEST_F(AchievementsTest, WithoutTheClientLayerTheManagerRemovesItself) {
  StartManager(false);
  Step();
  EXPECT_FALSE(manager);
  EXPECT_EQ(engine::GameObject::Find("SteamAchievementManager"), nullptr);
  EXPECT_EQ(store().OnValueChanged.count(), 0u);
  store().StoreValue("LevelsCleared", 50);
  EXPECT_THAT(fake->setAchievements, IsEmpty());
}

TEST_F(AchievementsTest, EachRuleUnlocksItsAchievement) {
  struct Case {
    const char* name;
    std::function<void(ValueStore&)> setUp;
    std::vector<std::string> expected;
  };
  // Builds a list of n different level names, because the apple-only rules go by how many entries
  // the list holds, not by a stored number.
  auto names = [](int n) {
    auto list = std::make_shared<StoreList>();
    for (int i = 0; i < n; ++i) list->push_back("level " + std::to_string(i));
    return list;
  };
  // Higher steps keep the lower ones: 38 apple-only levels yield all three veggie names, and 43
  // cleared levels still include the achievement for 4. Ten hits against nine pins the edge of
  // that rule.
  const std::vector<Case> cases = {
      {"one apple-only level",
       [&](ValueStore& s) { s.StoreValue("LevelsClearedWithOnlyApples", names(1)); },
       {"VEGETARIAN"}},
      {"five",
       [&](ValueStore& s) { s.StoreValue("LevelsClearedWithOnlyApples", names(5)); },
       {"HAPPY_VEGGIE", "VEGETARIAN"}},
      {"thirty-eight",
       [&](ValueStore& s) { s.StoreValue("LevelsClearedWithOnlyApples", names(38)); },
       {"HAPPY_VEGGIE", "VEGAN", "VEGETARIAN"}},
      {"four cleared",
       [](ValueStore& s) { s.StoreValue("LevelsCleared", 4); },
       {"FINALLY_YOU_BUILT_THIS_WALL"}},
      {"all cleared",
       [](ValueStore& s) { s.StoreValue("LevelsCleared", 43); },
       {"FINALLY_YOU_BUILT_THIS_WALL", "ROCKETMAN"}},
      {"mine out", [](ValueStore& s) { s.StoreValue("MineOutsideLevel", true); }, {"MISS_ILE"}},
      {"hat off", [](ValueStore& s) { s.StoreValue("HatHasFallenOff", true); }, {"HAT_LOSE"}},
      {"ten hits",
       [](ValueStore& s) { s.StoreValue("CollideWithLoseObjectInLevel", 10); },
       {"I_AM_VERY_RICH"}},
      {"nine hits", [](ValueStore& s) { s.StoreValue("CollideWithLoseObjectInLevel", 9); }, {}},
      {"story", [](ValueStore& s) { s.StoreValue("StorytimePressed", true); }, {"FAKE_NEWS"}},
      {"ship out", [](ValueStore& s) { s.StoreValue("ShipOutsideLevel", true); }, {"GLITCHINATOR"}},
  };
  for (const Case& c : cases) {
    // Each case gets a new runtime, and TearDown deletes the data folder, so values stored by one
    // case cannot satisfy a rule in the next.
    TearDown();
    SetUp();
    StartManager();
    // A slow win, so that the time rule stays out of the way.
    store().StoreValue("CurrentLevelTimeCompleted", 100.0f);
    // The write above already ran a check, so anything sent during preparation is dropped before
    // the case's own write.
    fake->setAchievements.clear();
    c.setUp(store());
    EXPECT_EQ(Unlocked(), c.expected) << c.name;
  }
}

TEST_F(AchievementsTest, TheFirstCheckOnAnEmptyStoreCreatesWhatItReadsAndUnlocksNothing) {
  StartManager();
  // Entry 0 keeps the time rule from reading its value. From entry 3 on, a missing time would be
  // created as zero and unlock FAST_FATTY.
  LvlOrder::CurrentLevel = 0;
  manager->CheckAchievements();
  EXPECT_THAT(fake->setAchievements, IsEmpty());
  for (const char* id :
       {"LevelsClearedWithOnlyApples", "MineOutsideLevel", "ShipOutsideLevel", "LevelsCleared",
        "StorytimePressed", "CollideWithLoseObjectInLevel", "HatHasFallenOff"})
    EXPECT_TRUE(store().Contains(id)) << id;
  EXPECT_FALSE(store().Contains("CurrentLevelTimeCompleted")) << "read only from level 3 on";
  EXPECT_FALSE(store().Contains("ApplesSpawnedInLevel")) << "read only after a minute";
}

// At 59 seconds no whole minute has passed, so even 401 apples count for nothing. At 130 seconds
// the divisor is 2, giving 400 / 2 = 200 per minute, where the exact time would give only about
// 185. The write after each wait triggers the check at the new time.
TEST_F(AchievementsTest, ApplesPerMinuteCountWholeMinutes) {
  StartManager();
  store().StoreValue("ApplesSpawnedInLevel", 400);
  StepSeconds(59, 0.25);
  store().StoreValue("ApplesSpawnedInLevel", 401);
  EXPECT_THAT(Unlocked(), IsEmpty());
  StepSeconds(71, 0.25);  // 2 minutes 10 seconds in the level
  store().StoreValue("ApplesSpawnedInLevel", 400);
  EXPECT_THAT(Unlocked(), ElementsAre("NERVOUS_COVFEFE"));
}

// CurrentLevel counts from zero, so 3 is the fourth entry. The limit is inclusive: 10.0 seconds
// unlocks and 10.5 does not, while at entry 2 even 10.0 is ignored.
TEST_F(AchievementsTest, AFastWinCountsFromTheFourthEntryOn) {
  StartManager();
  LvlOrder::CurrentLevel = 2;
  store().StoreValue("CurrentLevelTimeCompleted", 10.0f);
  EXPECT_THAT(Unlocked(), IsEmpty());
  LvlOrder::CurrentLevel = 3;
  store().StoreValue("CurrentLevelTimeCompleted", 10.5f);
  EXPECT_THAT(Unlocked(), IsEmpty());
  store().StoreValue("CurrentLevelTimeCompleted", 10.0f);
  EXPECT_THAT(Unlocked(), ElementsAre("FAST_FATTY"));
}

TEST_F(AchievementsTest, AMissingTimeIsCreatedAsZeroAndMeetsTheTimeRule) {
  StartManager();
  LvlOrder::CurrentLevel = 3;
  manager->CheckAchievements();
  EXPECT_THAT(Unlocked(), ElementsAre("FAST_FATTY"));
}

TEST_F(AchievementsTest, EveryHoldingRuleIsSentAgainAtEveryCheck) {
  StartManager();
  manager->CheckAchievements();  // creates the ids the rules read, so no check nests below
  store().StoreValue("MineOutsideLevel", true);
  // The unrelated id "Anything" is enough to start another check. MISS_ILE is then sent once for
  // its own write and once for this one, so the raw list is counted here instead of Unlocked(),
  // which would hide the repeat.
  const int sent = fake->storeStatsCalls;
  store().StoreValue("Anything", 1);
  EXPECT_GT(fake->storeStatsCalls, sent);
  EXPECT_EQ(std::count(fake->setAchievements.begin(), fake->setAchievements.end(), "MISS_ILE"), 2);
}

TEST_F(AchievementsTest, StatsAreRequestedEveryFrameUntilAccepted) {
  auto fakeService = std::make_unique<FakeAchievements>();
  // Refusals must be set before the first frame, so StartManager is not used. Two refused requests
  // and one accepted make 3 calls, and the remaining two of the five frames add none.
  fakeService->requestRefusals = 2;
  fake = fakeService.get();
  runtime().GetSystem<engine::AchievementsSystem>().SetService(std::move(fakeService));
  manager = engine::GameObject::Create("m")->AddComponent<SteamAchievementManager>();
  Step(5);
  EXPECT_EQ(fake->requestCalls, 3);
  EXPECT_TRUE(manager->requestedStatsReceived);
}

TEST_F(AchievementsTest, ReceivedStatsFillTheRecordsAndFailuresAreReported) {
  StartManager();
  fake->achieved["VEGAN"] = true;
  fake->names["VEGAN"] = "Vegan";
  fake->descriptions["VEGAN"] = "Only apples, ever";
  fake->QueueStatsReceived({fake->appId + 1, EResult::k_EResultOK});  // another game: ignored
  fake->QueueStatsReceived({fake->appId, EResult::k_EResultOK});
  Step();
  EXPECT_TRUE(manager->areStatsValid);
  const Achievement& vegan = manager->Achievements[static_cast<int>(AchievementID::VEGAN)];
  EXPECT_EQ(vegan.Name, "Vegan");
  EXPECT_EQ(vegan.Description, "Only apples, ever");
  EXPECT_TRUE(vegan.Completed());
  EXPECT_FALSE(manager->Achievements[0].Completed());
  // The log accumulates over the test, so this must come before the failures below. It also shows
  // that the callback for the other game was skipped without an error.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Received stats and achievements from Steam\n"));

  fake->QueueStatsReceived({fake->appId, EResult::k_EResultFail});
  Step();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "RequestStats - failed, k_EResultFail"));

  // Makes the per-achievement lookup fail although the callback itself reports success, so the
  // error names the achievement instead of the request.
  fake->getAchievementResult = false;
  fake->QueueStatsReceived({fake->appId, EResult::k_EResultOK});
  Step();
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "SteamUserStats.GetAchievement failed for Achievement "
                           "VEGETARIAN\nIs it registered in the Steam Partner "
                           "site?"));
}

TEST_F(AchievementsTest, AStoreRejectedForInvalidParametersReReadsEveryAchievement) {
  StartManager();
  fake->achieved["HAT_LOSE"] = true;
  // No received stats are queued here, so HAT_LOSE can become completed only through the re-read
  // that the invalid-parameter result starts. The timeout accounts for the single error, and the
  // OK result adds none.
  fake->QueueStatsStored({fake->appId, EResult::k_EResultInvalidParam});
  fake->QueueStatsStored({fake->appId, EResult::k_EResultTimeout});
  fake->QueueStatsStored({fake->appId, EResult::k_EResultOK});
  Step();
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "StoreStats - some failed to validate, invalid "
                           "params, re-syncing with the server"));
  EXPECT_TRUE(manager->Achievements[static_cast<int>(AchievementID::HAT_LOSE)].Completed());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "StoreStats - failed, k_EResultTimeout"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(AchievementsTest, UnlockingByAnUnknownNameIsReported) {
  StartManager();
  EXPECT_FALSE(manager->UnlockAchievement(std::string("NOT_A_THING")));
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "Unable to find achievement: NOT_A_THING to unlock it"));
  EXPECT_TRUE(manager->UnlockAchievement(AchievementID::VEGAN));
  EXPECT_THAT(fake->setAchievements, ElementsAre("VEGAN"));
}

// With a goal of 2 the first increment returns false and the second true, yet nothing reaches the
// service: counters are local to the record. PercentCompleted() caps the stored 1.7 at 1.
TEST_F(AchievementsTest, CountersCompleteAtTheirGoalWithoutTalkingToThePlatform) {
  StartManager();
  Achievement& hat = manager->Achievements[static_cast<int>(AchievementID::HAT_LOSE)];
  hat.CounterGoal = 2;
  EXPECT_FALSE(manager->IncrementAchievement(AchievementID::HAT_LOSE, 1));
  EXPECT_TRUE(manager->IncrementAchievement(AchievementID::HAT_LOSE, 1));
  manager->ClearAchievementCounter(AchievementID::HAT_LOSE);
  EXPECT_EQ(hat.Counter, 0.0f);
  EXPECT_THAT(fake->setAchievements, IsEmpty());
  hat.percentCompleted = 1.7f;
  EXPECT_EQ(hat.PercentCompleted(), 1.0f);
}

}  // namespace
}  // namespace game
