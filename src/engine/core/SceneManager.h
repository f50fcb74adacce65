#pragma once
// Scenes by name. A scene is registered with a builder (a scene file, or code in tests) and
// loaded as the only scene (Single) or beside the others (Additive).
//
// Loading and unloading take effect at the end of the current frame, after pending destroys
// (at once when called outside the frame loop), so that no object disappears under the code
// that asked for it. Each load reseeds Random from the run's seed and the scene's name, runs
// Awake/OnEnable of the new objects, then raises activeSceneChanged (Single loads) and
// sceneLoaded; Start runs before the next frame's updates. A Single load also restarts
// Time::timeSinceLevelLoad. Objects passed to DontDestroyOnLoad live in a scene of their own
// that no load unloads.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : 0.0f; }
  // Set when the operation could not be carried out (unknown scene, broken file); the
  // operation is done at once and the scenes stay as they were.
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  // Raised once, when the operation is done (also when it failed).
  Event<> completed;

  // Completes the operation; the scene manager calls it.
  void Finish(std::string error = {});

 private:
  bool done_ = false;
  std::string error_;
};

class SceneManager {
 public:
  // Creates the scene's objects with GameObject::Create (they land in the scene being built)
  // or throws ContentError.
  using Builder = std::function<void()>;

  // `preload`, when given, readies what the builder will need (a scene file's reader parses
  // the file ahead on the background workers); Preload calls it.
  static void Register(std::string name, Builder builder, std::string path = {},
                       std::function<void()> preload = {});
  static bool Exists(std::string_view name);
  static std::vector<std::string> Names();

  // An unknown scene logs an error and returns false; the current scenes stay.
  static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  // Readies the scene for a coming load: a transition calls it as its curtain starts to close,
  // seconds before the load, so that the frame of the load does not read and parse the file.
  // Changes nothing else; a load without it reads the file itself. Unknown names are ignored.
  static void Preload(std::string_view name);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const Scene& scene);

  static Scene GetActiveScene();
  static bool SetActiveScene(const Scene& scene);
  // Loaded scenes in load order; the scene of DontDestroyOnLoad objects is not counted.
  static int sceneCount();
  static Scene GetSceneAt(int index);
  static Scene GetSceneByName(std::string_view name);
  // A new empty loaded scene beside the others.
  static Scene CreateScene(std::string name);
  // Moves a root object (and its children) into another loaded scene.
  static void MoveGameObjectToScene(GameObject* go, const Scene& scene);

  static Event<Scene, LoadSceneMode>& sceneLoaded();
  static Event<Scene>& sceneUnloaded();
  // (previous active scene, new active scene)
  static Event<Scene, Scene>& activeSceneChanged();
};

}  // namespace engine
