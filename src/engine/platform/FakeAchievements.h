#pragma once
// A scriptable achievements service for tests: every answer can be set, every call is
// recorded, and callbacks are queued until RunCallbacks() (or Deliver*) raises them.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/AchievementsService.h"

namespace engine {

class FakeAchievements final : public AchievementsService {
 public:
  // Answers.
  bool initResult = true;
  std::uint32_t appId = 480;
  // RequestCurrentStats answers false this many times before it accepts.
  int requestRefusals = 0;
  bool storeStatsResult = true;
  bool getAchievementResult = true;
  std::map<std::string, bool> achieved;
  std::map<std::string, std::string> names;         // display attribute "name"
  std::map<std::string, std::string> descriptions;  // display attribute "desc"

  // What the game did.
  int initCalls = 0;
  int requestCalls = 0;
  int storeStatsCalls = 0;
  int resetCalls = 0;
  std::vector<std::string> setAchievements;

  bool Init() override;
  bool IsInitialized() const override { return initialized_; }
  std::uint32_t GetAppID() const override { return initialized_ ? appId : 0; }
  bool RequestCurrentStats() override;
  bool GetAchievement(const std::string& apiName, bool* achieved) override;
  std::string GetAchievementDisplayAttribute(const std::string& apiName,
                                             const std::string& key) override;
  bool SetAchievement(const std::string& apiName) override;
  bool StoreStats() override;
  bool ResetAllStats(bool achievementsToo) override;

  // Queue a callback as the client layer would; RunCallbacks raises it.
  using AchievementsService::QueueStatsReceived;
  using AchievementsService::QueueStatsStored;
  // When set, StoreStats queues a userStatsStored callback with this result.
  std::optional<EResult> storedResult;
  // When set, an accepted RequestCurrentStats queues a userStatsReceived with this result.
  std::optional<EResult> receivedResult;

 private:
  bool initialized_ = false;
};

}  // namespace engine
