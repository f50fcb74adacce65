/*
 * Unlocks achievements from values that the game keeps in ValueStore. Start creates the records
 * and subscribes to the store; after that a reported change runs CheckAchievements, which tests
 * the conditions and hands each one met to UnlockAchievement, and that marks the record and sends
 * it to the platform. Update requests the platform's stats, and the answer reaches
 * OnUserStatsReceived, which overwrites the records with what the platform knows. Unlocking,
 * counting and clearing do nothing while the service is not initialized.
 */
#include "game/progress/SteamAchievementManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/platform/AchievementsSystem.h"
#include "game/progress/LvlOrder.h"
#include "game/progress/ValueStore.h"

namespace game {

using engine::EResult;
using engine::Log;

void SteamAchievementManager::Reflect(engine::TypeBuilder<SteamAchievementManager>& t) {
  t.Operation("CheckAchievements", &SteamAchievementManager::CheckAchievements)
      .Operation("ClearAchievements", &SteamAchievementManager::ClearAchievements);
}

engine::AchievementsService& SteamAchievementManager::Service() {
  return engine::AchievementsSystem::service();
}

bool SteamAchievementManager::Initialized() const {
  return Service().IsInitialized();
}

void SteamAchievementManager::Start() {
  it = this;
  // Without the platform the object removes itself before it has made records or subscribed to the
  // store.
  if (!Service().Init()) {
    engine::Destroy(gameObject());
    return;
  }
  engine::DontDestroyOnLoad(gameObject());
  Achievements.clear();
  Achievements.reserve(kAchievementCount);
  // The cast relies on the ids running from 0 to 11 without a gap, and the enum member's name
  // doubles as the API name.
  for (int i = 0; i < kAchievementCount; ++i) {
    const auto id = static_cast<AchievementID>(i);
    Achievements.emplace_back(id, std::string(engine::EnumName(id)));
  }
  achievementIdMap.clear();
  // The map points into the vector, so it is filled only when the vector is complete. Adding a
  // record later could move the elements and leave these pointers dangling.
  for (Achievement& a : Achievements) achievementIdMap[a.Id] = &a;
  ValueStore::It().OnValueChanged.Add(this,
                                      &SteamAchievementManager::HandleOnValueStoreValueChanged);
}

void SteamAchievementManager::OnEnable() {
  if (!Initialized()) return;
  engine::AchievementsService& service = Service();
  gameId = service.GetAppID();
  // The returned handles are kept because OnDisable needs them to remove the callbacks, which
  // capture this.
  userStatsReceived = service.userStatsReceived.Add(
      [this](const engine::UserStatsReceived& c) { OnUserStatsReceived(c); }, this);
  userStatsStored = service.userStatsStored.Add(
      [this](const engine::UserStatsStored& c) { OnUserStatsStored(c); }, this);
  userAchievementStored = service.userAchievementStored.Add(
      [this](const engine::UserAchievementStored& c) { OnAchievementStored(c); }, this);
  // Cleared so that Update sends a new request after each enabling.
  requestedStatsReceived = false;
  areStatsValid = false;
}

void SteamAchievementManager::OnDisable() {
  // A disabled manager takes no callbacks; enabling it registers them afresh.
  engine::AchievementsService& service = Service();
  service.userStatsReceived.Remove(userStatsReceived);
  service.userStatsStored.Remove(userStatsStored);
  service.userAchievementStored.Remove(userAchievementStored);
}

void SteamAchievementManager::Update() {
  // Tried again every frame until a request is accepted. Acceptance is not the answer yet; that
  // comes through the callback.
  if (Initialized() && !requestedStatsReceived)
    requestedStatsReceived = Service().RequestCurrentStats();
}

void SteamAchievementManager::HandleOnValueStoreValueChanged(std::string) {
  // The name of the changed value is ignored, and all conditions are tested again.
  CheckAchievements();
}

void SteamAchievementManager::CheckAchievements() {
  if (!Initialized()) return;
  ValueStore& store = ValueStore::It();

  const auto names =
      store.GetOrCreateValue<std::shared_ptr<StoreList>>("LevelsClearedWithOnlyApples");
  const std::size_t vegetarian = names ? names->size() : 0;
  // The thresholds build on each other: 5 names pass the first two tests, 38 pass all three.
  if (vegetarian >= 1) UnlockAchievement(AchievementID::VEGETARIAN);
  if (vegetarian >= 5) UnlockAchievement(AchievementID::HAPPY_VEGGIE);
  if (vegetarian >= 38) UnlockAchievement(AchievementID::VEGAN);

  // Whole minutes, rounded down: 59 seconds give 0, and the test below then stops before dividing
  // by zero. The rate is rounded down too: after 130 seconds (2 minutes) 400 apples give 200 and
  // pass, while 399 give 199 and do not.
  const int minutes = static_cast<int>(engine::Time::timeSinceLevelLoad() / 60.0f);
  if (minutes >= 1 && store.GetOrCreateValue<int>("ApplesSpawnedInLevel") / minutes >= 200)
    UnlockAchievement(AchievementID::NERVOUS_COVFEFE);

  if (store.GetOrCreateValue<bool>("MineOutsideLevel")) UnlockAchievement(AchievementID::MISS_ILE);
  if (store.GetOrCreateValue<bool>("ShipOutsideLevel"))
    UnlockAchievement(AchievementID::GLITCHINATOR);

  // The index counts from 0, so the first three entries of a stage are left out; in the built-in
  // campaign the first that counts is "Shift your Perspective".
  if (LvlOrder::CurrentLevel.get() >= 3 &&
      store.GetOrCreateValue<float>("CurrentLevelTimeCompleted") <= 10.0f)
    UnlockAchievement(AchievementID::FAST_FATTY);

  const int cleared = store.GetOrCreateValue<int>("LevelsCleared");
  if (cleared >= 4) UnlockAchievement(AchievementID::FINALLY_YOU_BUILT_THIS_WALL);
  // 43 is the length of the built-in campaign with its intro and outro.
  if (cleared >= 43) UnlockAchievement(AchievementID::ROCKETMAN);

  if (store.GetOrCreateValue<bool>("StorytimePressed")) UnlockAchievement(AchievementID::FAKE_NEWS);
  if (store.GetOrCreateValue<int>("CollideWithLoseObjectInLevel") >= 10)
    UnlockAchievement(AchievementID::I_AM_VERY_RICH);
  if (store.GetOrCreateValue<bool>("HatHasFallenOff")) UnlockAchievement(AchievementID::HAT_LOSE);
}

// The action is appended to the error text, as in "...achievement: VEGAN to unlock it". Callers
// must handle the null that an unknown id gives.
Achievement* SteamAchievementManager::Find(AchievementID id, const char* action) {
  const auto found = achievementIdMap.find(id);
  if (found != achievementIdMap.end()) return found->second;
  Log::Error(fmt::format("Unable to find id for achievement: {}{}", engine::EnumName(id), action));
  return nullptr;
}

// Only translates the id into the API name; the overload taking a name does the work.
bool SteamAchievementManager::UnlockAchievement(AchievementID id) {
  if (!Initialized()) return false;
  const Achievement* record = Find(id, " to unlock it");
  return record && UnlockAchievement(record->SteamName);
}

bool SteamAchievementManager::UnlockAchievement(const std::string& name) {
  if (!Initialized()) return false;
  for (Achievement& a : Achievements) {
    if (a.SteamName != name) continue;
    // The record is marked at once, without waiting for the platform. SetAchievement alone does
    // not send anything to the server; StoreStats does, and its result says only that sending
    // began. The outcome arrives in OnUserStatsStored.
    a.percentCompleted = 1.0f;
    Service().SetAchievement(name);
    return Service().StoreStats();
  }
  Log::Error("Unable to find achievement: " + name + " to unlock it");
  return false;
}

bool SteamAchievementManager::IncrementAchievement(AchievementID id, float increment) {
  if (!Initialized()) return false;
  Achievement* record = Find(id, "");
  if (!record) return false;
  record->IncrementCounter(increment);
  // Reaching the goal is only reported; unlocking is left to the caller. With a CounterGoal of 4,
  // four increments of 1 take percentCompleted from 0.25 to 1, and the last returns true.
  return record->Completed();
}

void SteamAchievementManager::ClearAchievementCounter(AchievementID id) {
  if (!Initialized()) return;
  if (Achievement* record = Find(id, "")) record->Counter = 0.0f;
}

void SteamAchievementManager::ClearAchievements() {
  if (!Initialized()) return;
  // The argument true resets the achievements along with the stats.
  Service().ResetAllStats(true);
  // The new request brings the wiped state back into the records. If it is refused, the flag is
  // false and Update tries again.
  requestedStatsReceived = Service().RequestCurrentStats();
}

void SteamAchievementManager::OnUserStatsReceived(const engine::UserStatsReceived& callback) {
  // The platform can deliver results for other games as well, so the id is compared.
  if (!Initialized() || callback.gameId != gameId) return;
  if (callback.result != EResult::k_EResultOK) {
    Log::Error(fmt::format("RequestStats - failed, {}", engine::EResultName(callback.result)));
    return;
  }
  Log::Info("Received stats and achievements from Steam\n");
  areStatsValid = true;
  for (Achievement& a : Achievements) {
    bool achieved = false;
    const bool ok = Service().GetAchievement(a.SteamName, &achieved);
    // The platform knows only achieved or not, so partial progress is overwritten: a record at 0.5
    // becomes 0 or 1, while its Counter keeps its value.
    a.percentCompleted = achieved ? 1.0f : 0.0f;
    if (ok) {
      a.Name = Service().GetAchievementDisplayAttribute(a.SteamName, "name");
      a.Description = Service().GetAchievementDisplayAttribute(a.SteamName, "desc");
    } else {
      Log::Error("SteamUserStats.GetAchievement failed for Achievement " + a.SteamName +
                 "\nIs it registered in the Steam Partner site?");
    }
  }
}

void SteamAchievementManager::OnUserStatsStored(const engine::UserStatsStored& callback) {
  // Only a failure that concerns this game needs handling.
  if (callback.result == EResult::k_EResultOK || callback.gameId != gameId) return;
  if (callback.result == EResult::k_EResultInvalidParam) {
    Log::Warning(
        "StoreStats - some failed to validate, invalid params, re-syncing with the server");
    // After a rejected value the platform's state counts. Calling the handler directly with an OK
    // result copies that state into the records without a new request.
    OnUserStatsReceived({gameId, EResult::k_EResultOK});
    return;
  }
  Log::Error(fmt::format("StoreStats - failed, {}", engine::EResultName(callback.result)));
}

// Nothing is left to do here, as UnlockAchievement marks the record before it sends.
void SteamAchievementManager::OnAchievementStored(const engine::UserAchievementStored&) {}

}  // namespace game
