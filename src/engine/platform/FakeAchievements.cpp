/*
 * Plays the store platform from scripted fields, recording calls as it goes. Outcomes go through
 * the base class's queues, so subscribers hear of them at RunCallbacks and not inside the request.
 */
#include "engine/platform/FakeAchievements.h"

namespace engine {

bool FakeAchievements::Init() {
  ++initCalls;
  initialized_ = initResult;
  return initialized_;
}

bool FakeAchievements::RequestCurrentStats() {
  ++requestCalls;
  if (!initialized_) return false;
  // With requestRefusals at 2, two calls answer false and queue nothing; the third is accepted.
  if (requestRefusals > 0) {
    --requestRefusals;
    return false;
  }
  if (receivedResult) QueueStatsReceived({appId, *receivedResult});
  return true;
}

bool FakeAchievements::GetAchievement(const std::string& apiName, bool* isAchieved) {
  const auto it = achieved.find(apiName);
  // find, unlike operator[], adds no entry for an unknown name. The flag is written even when the
  // call answers false.
  if (isAchieved) *isAchieved = it != achieved.end() && it->second;
  return initialized_ && getAchievementResult;
}

std::string FakeAchievements::GetAchievementDisplayAttribute(const std::string& apiName,
                                                             const std::string& key) {
  const auto& table = key == "name" ? names : descriptions;
  const auto it = table.find(apiName);
  return it == table.end() ? std::string() : it->second;
}

bool FakeAchievements::SetAchievement(const std::string& apiName) {
  if (!initialized_) return false;
  setAchievements.push_back(apiName);
  achieved[apiName] = true;
  return true;
}

bool FakeAchievements::StoreStats() {
  ++storeStatsCalls;
  if (!initialized_) return false;
  // The queued result is independent of the returned one, so the two can be scripted to disagree.
  if (storedResult) QueueStatsStored({appId, *storedResult});
  return storeStatsResult;
}

bool FakeAchievements::ResetAllStats(bool achievementsToo) {
  ++resetCalls;
  if (!initialized_) return false;
  if (achievementsToo) achieved.clear();
  return true;
}

}  // namespace engine
