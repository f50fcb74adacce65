#pragma once
// Awards the twelve achievements on the store platform. It checks every rule against the value
// store on each of the store's changes and unlocks, through the platform's achievements
// service, every achievement whose rule holds (again at every check: nothing remembers what
// was sent). It fetches the achievements' state and texts once the platform delivers the stats.
//
// Lives for the whole run (the services template holds it on an object of its own), or
// destroys its object at start when the platform's client layer is not there.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Statics.h"
#include "engine/platform/AchievementsService.h"
#include "game/progress/Achievement.h"

namespace game {

class SteamAchievementManager : public engine::Component {
  BM_COMPONENT(SteamAchievementManager, engine::Component)

 public:
  static inline engine::Static<engine::Ref<SteamAchievementManager>> it;

  // One record per achievement, indexed by AchievementID.
  std::vector<Achievement> Achievements;
  // The registrations of the platform's three callbacks.
  engine::ListenerToken userStatsReceived = 0;
  engine::ListenerToken userStatsStored = 0;
  engine::ListenerToken userAchievementStored = 0;
  std::uint64_t gameId = 0;
  bool requestedStatsReceived = false;
  bool areStatsValid = false;
  bool storeStatsThisFrame = false;
  std::map<AchievementID, Achievement*> achievementIdMap;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void CheckAchievements();
  void HandleOnValueStoreValueChanged(std::string key);
  // True when the platform accepted the store request.
  bool UnlockAchievement(AchievementID id);
  bool UnlockAchievement(const std::string& name);
  // Adds to the record's counter; true when it is complete now. Does not talk to the platform.
  bool IncrementAchievement(AchievementID id, float increment);
  void ClearAchievementCounter(AchievementID id);
  // Resets the user's stats and achievements on the platform and asks for them again.
  void ClearAchievements();

  void OnUserStatsReceived(const engine::UserStatsReceived& callback);
  void OnUserStatsStored(const engine::UserStatsStored& callback);
  void OnAchievementStored(const engine::UserAchievementStored& callback);

 private:
  static engine::AchievementsService& Service();
  bool Initialized() const;
  Achievement* Find(AchievementID id, const char* action);
};

}  // namespace game
