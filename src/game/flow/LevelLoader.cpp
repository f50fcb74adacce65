/*
 * Brings up two kinds of levels: campaign entries open their own scene, while entries without a
 * scene name share one scene and are built there from a file. GoToLevel starts the curtain with
 * callbacks for success and failure; a custom entry is also parked in currentLevel, which the
 * sceneLoaded handler moves to playingLevel_ and builds. GoToNextLevel and ResetLevel work from
 * the index in LvlOrder. The check before the curtain and the later build both go through
 * OpenCustomLevel, so they apply the same rules.
 */
#include "game/flow/LevelLoader.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/editor/file/CustomLevelFile.h"
#include "game/editor/file/SerializableSceneObject.h"
#include "game/flow/TransitionManager.h"
#include "game/progress/LvlOrder.h"

namespace game {

using engine::Log;

void LevelLoader::Reflect(engine::TypeBuilder<LevelLoader>& t) {
  t.Field("OnLevelLoaded", &LevelLoader::OnLevelLoaded)
      .Field("spawnables", &LevelLoader::spawnables)
      .Field("objectsZ", &LevelLoader::objectsZ)
      .Field("templateMessage", &LevelLoader::templateMessage)
      .Operation("GoToNextLevel", &LevelLoader::GoToNextLevel)
      .Operation("ResetLevel", &LevelLoader::ResetLevel);
}

void LevelLoader::Awake() {
  it = this;
  // Only a root can be kept; keeping the services root keeps the loader below it.
  engine::DontDestroyOnLoad(transform()->root()->gameObject());
  engine::SceneManager::sceneLoaded().Add(this, &LevelLoader::OnCustomLevelSceneLoaded);
}

void LevelLoader::OnDestroy() {
  engine::SceneManager::sceneLoaded().Remove(this, &LevelLoader::OnCustomLevelSceneLoaded);
}

// A reset waits without a curtain, so resetPending_ is needed to count that wait as a change. With
// no loader in place the curtain alone decides.
bool LevelLoader::SceneChangeUnderWay() {
  if (TransitionManager::IsTransitionRunning()) return true;
  const LevelLoader* loader = it.get().get();
  return loader != nullptr && loader->resetPending_;
}

bool LevelLoader::Refused(const std::string& what) {
  if (!SceneChangeUnderWay()) return false;
  Log::Info("The scene is already changing; " + what + " is dropped");
  return true;
}

void LevelLoader::GoToLevel(std::shared_ptr<LevelData> levelData) {
  if (!levelData) {
    Log::Error("GoToLevel was given no level entry");
    return;
  }
  if (Refused("going to the level \"" + levelData->LevelName + "\"")) return;
  // The callbacks run later, when the loader may be gone: the Ref then tests false and they do
  // nothing. The captured shared pointer keeps the entry alive until then.
  engine::Ref<LevelLoader> self(this);
  auto announce = [self, levelData] {
    if (self) self->HandleLevelLoaded(levelData);
  };
  auto notLoaded = [self, levelData] {
    if (self) self->ShowLevelNotLoaded(*levelData);
  };

  if (levelData->SceneName.empty()) {
    // A level that cannot be built is refused here, before the curtain takes the player from
    // the chooser to an empty scene.
    if (CustomLevelProblem(levelData->LevelName)) return;
    TransitionManager::TransitionToScene(kCustomLevelScene, announce, kMainMenuScene, notLoaded);
    // Held for OnCustomLevelSceneLoaded, which takes it when the scene arrives, or clears it when
    // the main menu comes up instead.
    currentLevel = levelData;
    return;
  }

  const LevelList& stage = *LvlOrder::CurrentStage();
  // Compares pointers, not contents: the third entry of the stage gives 2, while a copy of it is
  // not found and gives 0.
  const auto found = std::find(stage.begin(), stage.end(), levelData);
  LvlOrder::CurrentLevel = found == stage.end() ? 0 : static_cast<int>(found - stage.begin());
  TransitionManager::TransitionToScene(levelData->SceneName, announce, kMainMenuScene, notLoaded);
}

void LevelLoader::GoToNextLevel() {
  if (Refused("going on to the next level")) return;
  const int index = LvlOrder::CurrentLevel.get() + 1;
  // Stored before the range check, so in a stage of 5 levels going on from index 4 leaves
  // CurrentLevel at 5 and opens the main menu.
  LvlOrder::CurrentLevel = index;
  Log::Info("Next level to go to is: " + std::to_string(index));

  const LevelList& stage = *LvlOrder::CurrentStage();
  if (index < 0 || index >= static_cast<int>(stage.size())) {
    Log::Error("Unable to load next level: " + std::to_string(index) +
               ", level index out of bounds");
    Log::Error("Going to MainMenu instead");
    TransitionManager::TransitionToScene(kMainMenuScene);
    return;
  }
  GoToLevel(stage[static_cast<std::size_t>(index)]);
}

void LevelLoader::ResetLevel() {
  if (Refused("the level reset")) return;
  const LevelList& stage = *LvlOrder::CurrentStage();
  const int index = LvlOrder::CurrentLevel.get();
  // Past the end of the stage there is no entry to announce; the scene still restarts.
  if (index >= 0 && index < static_cast<int>(stage.size()))
    HandleLevelLoaded(stage[static_cast<std::size_t>(index)]);
  else
    Log::Warning("ResetLevel: no campaign entry at index " + std::to_string(index) +
                 " to announce");
  // Stays set until the reload, so that a second reset or a level change within the delay is
  // refused instead of competing with it.
  resetPending_ = true;
  StartRoutine(ReloadActiveScene());
}

void LevelLoader::ShowLevelNotLoaded(const LevelData& levelData) {
  const std::string text = "Sorry, \"" + levelData.LevelName + "\"\ncould not be loaded.";
  if (!templateMessage) {
    Log::Warning("LevelLoader: no templateMessage to tell the player: " + text);
    return;
  }
  engine::GameObject* message = engine::Instantiate(templateMessage);
  if (message == nullptr) return;
  if (engine::Text* shown = message->GetComponentInChildren<engine::Text>(true))
    shown->set_text(text);
  engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return;
  // Below the middle of the view, where the main menu's own panels leave room in every window.
  const engine::Vector3 at = camera->transform()->position();
  engine::Transform* placed = message->transform();
  // orthographicSize is half the view's height: with size 5 the message stands 0.4 * 5 = 2 units
  // below the camera. Its own z is kept.
  placed->set_position(
      {at.x, at.y - kMessageBelowMiddle * camera->orthographicSize(), placed->position().z});
  // A narrow window shows less of the menu's width; the message shrinks to stay whole in it.
  if (const auto* rect = message->GetComponent<engine::RectTransform>()) {
    // Both widths are in world units: with size 5 and aspect 1.6 the view is 16 wide and room is
    // 14.4, so a message 18 wide is scaled by 0.8. One that fits keeps its size.
    const float width = rect->rect().width * placed->lossyScale().x;
    const float room = 0.9f * 2.0f * camera->orthographicSize() * camera->aspect();
    if (width > room && width > 0.0f) placed->set_localScale(placed->localScale() * (room / width));
  }
}

engine::Routine LevelLoader::ReloadActiveScene() {
  co_await engine::WaitSeconds(kResetDelaySeconds);
  // The loader outlives the scene load, so a flag left set would refuse every later scene change.
  resetPending_ = false;
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name());
}

void LevelLoader::HandleLevelLoaded(std::shared_ptr<LevelData> levelData) {
  if (!OnLevelLoaded.empty()) OnLevelLoaded.Invoke(std::move(levelData));
}

void LevelLoader::OnCustomLevelSceneLoaded(engine::Scene scene, engine::LoadSceneMode) {
  // The level chosen last is built again when its scene comes back (a reset, the reload after
  // a loss), so that the player never restarts into an empty level; any other scene ends it.
  if (scene.name() != kCustomLevelScene) {
    currentLevel.reset();
    playingLevel_.reset();
    return;
  }
  // A fresh choice replaces the level on screen; on a plain reload currentLevel is null and
  // playingLevel_ is built again.
  if (currentLevel) playingLevel_ = std::move(currentLevel);
  currentLevel.reset();
  if (playingLevel_) BuildCustomLevel(*playingLevel_);
}

std::filesystem::path LevelLoader::LevelsFolder() {
  // The stored text carries Windows separators; only its folder names are joined here.
  std::filesystem::path folder = engine::Application::dataPath();
  std::string part;
  // The added backslash closes the last part, so text without a trailing separator works too.
  // Empty parts are skipped, which leaves just levels from \levels\, and dropping .. keeps the
  // path from climbing above the data folder.
  for (const char c : saveLocation.get() + "\\") {
    if (c != '\\' && c != '/') {
      part += c;
      continue;
    }
    if (!part.empty() && part != "." && part != "..") folder /= part;
    part.clear();
  }
  return folder;
}

LevelList LevelLoader::ListCustomLevels() {
  namespace fs = std::filesystem;
  const fs::path folder = LevelsFolder();
  LevelList levels;
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) {
    Log::Warning("No custom levels: the levels folder " + folder.string() + " cannot be read (" +
                 error.message() + ")");
    return levels;
  }

  const std::string& ending = levelFileEnding.get();
  std::vector<std::string> names;
  for (; entries != fs::directory_iterator(); entries.increment(error)) {
    if (error) break;
    // A link could lead out of the folder; a level is a plain file that lives in it.
    std::error_code statusError;
    // symlink_status looks at the link itself rather than its target, so a link to a level file
    // does not count as a regular file.
    if (!fs::is_regular_file(entries->symlink_status(statusError)) || statusError) continue;
    const std::string fileName = entries->path().filename().string();
    if (fileName.find(metaString.get()) != std::string::npos) continue;
    // With the ending .xml, cave.xml becomes cave. A file named just .xml is skipped, as its level
    // name would be empty, and so is cave.XML, because the comparison is case-sensitive.
    if (fileName.size() <= ending.size() ||
        fileName.compare(fileName.size() - ending.size(), ending.size(), ending) != 0)
      continue;
    names.push_back(fileName.substr(0, fileName.size() - ending.size()));
  }
  if (error)
    Log::Warning("The levels folder " + folder.string() + " could not be read to its end (" +
                 error.message() + ")");

  // The file system's own order differs between platforms; by name is the order players expect.
  std::sort(names.begin(), names.end());
  for (std::string& name : names)
    levels.push_back(std::make_shared<LevelData>(true, std::string(), std::move(name)));
  return levels;
}

// The result is dropped: a file that has gone bad since the check leaves the scene without its
// level, and the log holds the reason.
void LevelLoader::BuildCustomLevel(const LevelData& levelData) {
  Load(levelData.LevelName);
}

// Looks only at the root of each template, so a SerializableSceneObject on a child does not count.
// Callers must test the result, which is empty when nothing matches.
engine::Template LevelLoader::GetKindTemplate(PlaceableObjectTypes goType) const {
  for (const engine::Template& spawnable : spawnables) {
    const engine::GameObject* root = spawnable.root();
    const auto* placeable = root ? root->GetComponent<SerializableSceneObject>() : nullptr;
    if (placeable && placeable->placeableType == goType) return spawnable;
  }
  return {};
}

bool LevelLoader::Save(const std::vector<engine::GameObject*>& gos, const std::string& fileName,
                       std::string* error) {
  std::string reason;
  const auto file = CustomLevelFile::FileOf(LevelsFolder(), fileName, &reason);
  if (file) Log::Info("Saving to " + file->string());
  std::optional<LevelSerializable> level;
  if (file) level = CustomLevelFile::Record(gos, &reason);
  // Each step runs only if the one before succeeded, so reason holds the message of the step that
  // failed. The order of the tests also keeps file and level from being dereferenced while empty.
  if (!file || !level || !CustomLevelFile::Write(*file, *level, &reason)) {
    Log::Error("Cannot save the custom level \"" + fileName + "\": " + reason);
    if (error) *error = reason;
    return false;
  }
  return true;
}

// Reads and checks the whole file, then discards it. Opening a level from its button does this in
// the button and again in GoToLevel, and Load reads the file once more.
std::optional<std::string> LevelLoader::CustomLevelProblem(const std::string& location) const {
  LevelSerializable level;
  return OpenCustomLevel(location, level);
}

std::optional<std::vector<engine::GameObject*>> LevelLoader::Load(const std::string& location,
                                                                  std::string* error) {
  LevelSerializable level;
  if (auto problem = OpenCustomLevel(location, level)) {
    if (error) *error = *problem;
    return std::nullopt;
  }
  return CustomLevelFile::Build(
      level, [this](PlaceableObjectTypes kind) { return GetKindTemplate(kind); }, objectsZ, error);
}

std::optional<std::string> LevelLoader::OpenCustomLevel(const std::string& location,
                                                        LevelSerializable& level) const {
  std::string reason;
  const auto file = CustomLevelFile::FileOf(LevelsFolder(), location, &reason);
  if (!file) {
    Log::Error("Cannot open the custom level \"" + location + "\": " + reason);
    return reason;
  }
  LevelRead read = CustomLevelFile::Read(*file);
  // formatError takes precedence over problem. The log gets the position when a line is known; the
  // caller gets the bare reason.
  if (!read.playable()) {
    const LevelFileIssue& issue = read.formatError ? *read.formatError : *read.problem;
    Log::Error("Cannot open the custom level " + file->string() + ":" +
               (issue.line > 0 ? issue.where() : " " + issue.reason));
    return issue.reason;
  }
  // Every kind needs its template, or the level would come up with holes.
  std::string missing;
  // Only the first missing kind is kept; once missing is filled, later records are not looked up.
  const auto check = [&](const LevelObject& record) {
    if (missing.empty() && !GetKindTemplate(record.Name))
      missing = "no template places the kind " + std::string(engine::EnumName(record.Name));
  };
  for (const auto& record : read.level.TeleportersOut)
    if (record.Name == PlaceableObjectTypes::TeleportOut) check(record);
  for (const auto& record : read.level.LevelObjects) check(record);
  for (const auto& record : read.level.TeleportersIn) check(record);
  if (!missing.empty()) {
    Log::Error("Cannot open the custom level " + file->string() + ": " + missing);
    return missing;
  }
  // Written only on success: the failures above leave the caller's object untouched.
  level = std::move(read.level);
  return std::nullopt;
}

}  // namespace game
