#pragma once
// One achievement as the manager tracks it: its id, its API name, the title and description the
// platform gives, and its progress.

#include <algorithm>
#include <string>

#include "game/progress/AchievementID.h"

namespace game {

class Achievement {
 public:
  Achievement(AchievementID id, std::string steamName) : Id(id), SteamName(std::move(steamName)) {}
  Achievement(AchievementID id, std::string steamName, std::string name, std::string description)
      : Id(id),
        SteamName(std::move(steamName)),
        Name(std::move(name)),
        Description(std::move(description)) {}

  AchievementID Id;
  std::string SteamName;
  std::string Name;
  std::string Description;
  bool Hidden = false;
  float Counter = 0.0f;
  float CounterGoal = 0.0f;
  float percentCompleted = 0.0f;

  float PercentCompleted() const { return std::clamp(percentCompleted, 0.0f, 1.0f); }
  bool Completed() const { return PercentCompleted() >= 1.0f; }
  void set_Completed(bool completed) { percentCompleted = completed ? 1.0f : 0.0f; }
  void SetCompleted(bool completed) { percentCompleted = completed ? 1.0f : 0.0f; }
  void SetCompleted(float percent) { percentCompleted = percent; }
  void IncrementCounter(float increment) {
    Counter += increment;
    percentCompleted = Counter / CounterGoal;
  }
};

}  // namespace game
