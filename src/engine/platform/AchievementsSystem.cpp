/*
 * Holds the achievements service, beginning with the unavailable one so that there is a service to
 * pump from the first frame, and starts any replacement at once.
 */
#include "engine/platform/AchievementsSystem.h"

namespace engine {

AchievementsSystem::AchievementsSystem() : service_(std::make_unique<UnavailableAchievements>()) {}

void AchievementsSystem::BeginFrame() {
  service_->RunCallbacks();
}

AchievementsService& AchievementsSystem::service() {
  return Runtime::current().GetSystem<AchievementsSystem>().current();
}

void AchievementsSystem::SetService(std::unique_ptr<AchievementsService> service) {
  service_ = std::move(service);
  service_->Init();
}

}  // namespace engine
