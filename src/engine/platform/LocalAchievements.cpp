/*
 * Keeps the unlocked names in a set in memory and touches the disk at two points only: Init fills
 * the set from the file, and StoreStats writes it back. SetAchievement and ResetAllStats change
 * just the set and mark it dirty, so a change is lost unless StoreStats follows. Requests and
 * stores also queue a callback with their result. Until Init has run, these calls return false and
 * change nothing.
 */
#include "engine/platform/LocalAchievements.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"

namespace engine {

LocalAchievements::LocalAchievements(std::filesystem::path file) : file_(std::move(file)) {}

bool LocalAchievements::Init() {
  // A repeated call must not read the file again, as that would drop unlocks not yet stored.
  if (initialized_) return true;
  initialized_ = true;
  if (!AtomicFile::Exists(file_)) return true;
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (AtomicFile::Read(file_, &bytes, &error) && Read(bytes, unlocked_, error)) return true;
  unlocked_.clear();
  std::string moveError;
  const auto aside = AtomicFile::MoveAside(file_, &moveError);
  Log::Error(fmt::format(
      "The achievements file {} cannot be read ({}); {}", file_.string(), error,
      aside ? "it was moved to " + aside->string() : "it could not be moved aside: " + moveError));
  return true;
}

bool LocalAchievements::Read(std::span<const std::uint8_t> bytes, std::set<std::string>& unlocked,
                             std::string& error) {
  try {
    const auto json = nlohmann::json::parse(bytes.begin(), bytes.end());
    // Filled apart from the caller's set, so a bad entry leaves that untouched: ["A", 3] takes in
    // "A", throws at 3 and returns false.
    std::set<std::string> names;
    for (const auto& name : json.at("unlocked")) names.insert(name.get<std::string>());
    unlocked = std::move(names);
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

std::string LocalAchievements::Write(const std::set<std::string>& unlocked) {
  nlohmann::ordered_json json;
  json["unlocked"] = unlocked;
  return json.dump(2) + "\n";
}

bool LocalAchievements::RequestCurrentStats() {
  if (!initialized_) return false;
  QueueStatsReceived({kAppId, EResult::k_EResultOK});
  return true;
}

bool LocalAchievements::GetAchievement(const std::string& apiName, bool* achieved) {
  // Before Init this writes false, as the set is still empty; the return value tells whether the
  // answer counts.
  if (achieved) *achieved = unlocked_.count(apiName) > 0;
  return initialized_;
}

std::string LocalAchievements::GetAchievementDisplayAttribute(const std::string& apiName,
                                                              const std::string& key) {
  return key == "name" ? apiName : std::string();
}

bool LocalAchievements::SetAchievement(const std::string& apiName) {
  if (!initialized_) return false;
  // A name already in the set still returns true, but is neither logged nor marked for saving.
  if (unlocked_.insert(apiName).second) {
    dirty_ = true;
    Log::Info("Achievement unlocked: " + apiName);
  }
  return true;
}

bool LocalAchievements::StoreStats() {
  if (!initialized_) return false;
  bool ok = true;
  // With nothing to write, the callback still reports success.
  if (dirty_) {
    const std::string text = Write(unlocked_);
    std::string error;
    ok = AtomicFile::Write(file_, std::vector<std::uint8_t>(text.begin(), text.end()), &error);
    // After a failed write the flag stays set, so the next StoreStats tries the whole set again.
    if (ok)
      dirty_ = false;
    else
      Log::Error(
          fmt::format("The achievements could not be saved to {}: {}", file_.string(), error));
  }
  QueueStatsStored({kAppId, ok ? EResult::k_EResultOK : EResult::k_EResultFail});
  return ok;
}

bool LocalAchievements::ResetAllStats(bool achievementsToo) {
  if (!initialized_) return false;
  if (achievementsToo && !unlocked_.empty()) {
    unlocked_.clear();
    dirty_ = true;
  }
  return true;
}

}  // namespace engine
