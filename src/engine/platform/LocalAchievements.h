#pragma once
// An achievements service without a store platform: unlocks are kept in a JSON file in the
// persistent data folder ("achievements.json") and each new unlock is logged. Chosen with
// `--achievements local`; useful to play and test the rules without the platform's client.

#include <filesystem>
#include <set>
#include <span>
#include <string>

#include "engine/platform/AchievementsService.h"

namespace engine {

class LocalAchievements final : public AchievementsService {
 public:
  static constexpr std::uint32_t kAppId = 1;

  explicit LocalAchievements(std::filesystem::path file);

  // Reads the file; a file that cannot be read is logged and moved aside, and the unlocks
  // start empty. Always succeeds.
  bool Init() override;
  bool IsInitialized() const override { return initialized_; }
  std::uint32_t GetAppID() const override { return kAppId; }
  bool RequestCurrentStats() override;
  bool GetAchievement(const std::string& apiName, bool* achieved) override;
  // "name" is the API name; there are no descriptions.
  std::string GetAchievementDisplayAttribute(const std::string& apiName,
                                             const std::string& key) override;
  bool SetAchievement(const std::string& apiName) override;
  // Writes the file (atomically) when something changed.
  bool StoreStats() override;
  bool ResetAllStats(bool achievementsToo) override;

  const std::set<std::string>& unlocked() const { return unlocked_; }

  // The file's form: {"unlocked": [names]}. Read returns false with `error` set for anything
  // else; Write gives what Read takes back.
  static bool Read(std::span<const std::uint8_t> bytes, std::set<std::string>& unlocked,
                   std::string& error);
  static std::string Write(const std::set<std::string>& unlocked);

 private:
  std::filesystem::path file_;
  bool initialized_ = false;
  bool dirty_ = false;
  std::set<std::string> unlocked_;
};

}  // namespace engine
