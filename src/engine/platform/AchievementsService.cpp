/*
 * Turns result codes into their names and hands queued answers to their subscribers.
 */
#include "engine/platform/AchievementsService.h"

namespace engine {

std::string_view EResultName(EResult result) {
  switch (result) {
    case EResult::k_EResultOK:
      return "k_EResultOK";
    case EResult::k_EResultFail:
      return "k_EResultFail";
    case EResult::k_EResultNoConnection:
      return "k_EResultNoConnection";
    case EResult::k_EResultInvalidParam:
      return "k_EResultInvalidParam";
    case EResult::k_EResultBusy:
      return "k_EResultBusy";
    case EResult::k_EResultTimeout:
      return "k_EResultTimeout";
  }
  return "k_EResultUnknown";
}

void AchievementsService::RunCallbacks() {
  std::deque<UserStatsReceived> received;
  std::deque<UserStatsStored> stored;
  // Swapping first leaves the members empty, so an answer queued by a handler waits for the next
  // call and cannot disturb the deque being walked here.
  received.swap(received_);
  stored.swap(stored_);
  for (const auto& c : received) userStatsReceived.Invoke(c);
  for (const auto& c : stored) userStatsStored.Invoke(c);
}

}  // namespace engine
