#pragma once
// Holds the run's achievements service and lets it deliver its callbacks at the start of every
// frame. Without a choice of the program, the service is UnavailableAchievements.
//
// The service is started (Init) when it is put in place, as the platform's own client layer is
// started before any scene runs, so that components enabled in the first scene already see it
// initialised.

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/platform/AchievementsService.h"

namespace engine {

class AchievementsSystem final : public System {
 public:
  AchievementsSystem();
  // Right after input: callbacks are part of what a frame starts with.
  int order() const override { return -900; }
  void BeginFrame() override;

  // The current runtime's service (the system is created on first use).
  static AchievementsService& service();
  void SetService(std::unique_ptr<AchievementsService> service);
  AchievementsService& current() { return *service_; }

 private:
  std::unique_ptr<AchievementsService> service_;
};

}  // namespace engine
