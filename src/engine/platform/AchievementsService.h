#pragma once
// The achievements service of the store platform the game is sold on: the client layer's
// initialisation, the application id, the user's stats and achievements, and the three
// callbacks. Game code reaches the current service through AchievementsSystem::service().
//
// Callbacks are raised on the main thread, from RunCallbacks(), which the AchievementsSystem
// calls at the start of every frame; a call never raises a callback from inside itself.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace engine {

// Result codes of the platform's calls and callbacks.
enum class EResult : int {
  k_EResultOK = 1,
  k_EResultFail = 2,
  k_EResultNoConnection = 3,
  k_EResultInvalidParam = 8,
  k_EResultBusy = 10,
  k_EResultTimeout = 16,
};
std::string_view EResultName(EResult result);

struct UserStatsReceived {
  std::uint64_t gameId = 0;
  EResult result = EResult::k_EResultOK;
};
struct UserStatsStored {
  std::uint64_t gameId = 0;
  EResult result = EResult::k_EResultOK;
};
struct UserAchievementStored {
  std::uint64_t gameId = 0;
  std::string achievementName;
};

class AchievementsService {
 public:
  virtual ~AchievementsService() = default;

  // Starts the client layer; false when it cannot run (no client, no account). May be called
  // again: it answers the same.
  virtual bool Init() = 0;
  // Every call below does nothing useful (and answers false or empty) until Init succeeded.
  virtual bool IsInitialized() const = 0;
  virtual std::uint32_t GetAppID() const = 0;

  // Asks for the user's stats; true when the request was accepted. The answer arrives as a
  // userStatsReceived callback.
  virtual bool RequestCurrentStats() = 0;
  // True on success, with the achieved flag in `achieved`.
  virtual bool GetAchievement(const std::string& apiName, bool* achieved) = 0;
  // "name" or "desc"; empty when unknown.
  virtual std::string GetAchievementDisplayAttribute(const std::string& apiName,
                                                     const std::string& key) = 0;
  virtual bool SetAchievement(const std::string& apiName) = 0;
  // Sends the changes; the outcome arrives as a userStatsStored callback.
  virtual bool StoreStats() = 0;
  virtual bool ResetAllStats(bool achievementsToo) = 0;

  // Raises the callbacks queued since the last call, in the order they were queued by kind.
  virtual void RunCallbacks();

  Event<const UserStatsReceived&> userStatsReceived;
  Event<const UserStatsStored&> userStatsStored;
  Event<const UserAchievementStored&> userAchievementStored;

 protected:
  // Backends answer asynchronously, as the platform does: a callback waits for RunCallbacks.
  void QueueStatsReceived(UserStatsReceived callback) { received_.push_back(callback); }
  void QueueStatsStored(UserStatsStored callback) { stored_.push_back(callback); }

 private:
  std::deque<UserStatsReceived> received_;
  std::deque<UserStatsStored> stored_;
};

// The default: no client layer. Init fails, so the achievement manager removes itself.
class UnavailableAchievements final : public AchievementsService {
 public:
  bool Init() override { return false; }
  bool IsInitialized() const override { return false; }
  std::uint32_t GetAppID() const override { return 0; }
  bool RequestCurrentStats() override { return false; }
  bool GetAchievement(const std::string&, bool* achieved) override {
    if (achieved) *achieved = false;
    return false;
  }
  std::string GetAchievementDisplayAttribute(const std::string&, const std::string&) override {
    return {};
  }
  bool SetAchievement(const std::string&) override { return false; }
  bool StoreStats() override { return false; }
  bool ResetAllStats(bool) override { return false; }
};

}  // namespace engine
