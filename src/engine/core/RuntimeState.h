#pragma once
// Engine-internal: the state a Runtime keeps and the helpers of the core's own .cpp files.
// Nothing outside engine/core includes this header.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneData.h"
#include "engine/core/SceneManager.h"

namespace engine {

struct TimeState {
  double time = 0.0;       // game clock at the start of the frame
  double deltaTime = 0.0;  // clamped
  double unscaledDeltaTime = 0.0;
  double fixedTime = 0.0;
  double levelLoadTime = 0.0;
  double realtime = 0.0;  // clock reading at the start of the frame, since start-up
  double startReading = 0.0;
  double lastReading = 0.0;
  std::int64_t frameCount = 0;
  bool inFixedStep = false;
};

class RoutineScheduler {
 public:
  enum class Phase { FixedStep, Frame, EndOfFrame };

  ~RoutineScheduler() { Clear(); }

  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(std::uint64_t id);
  void StopAll(ObjectId owner);
  bool IsRunning(std::uint64_t id) const;
  bool Suspend(std::coroutine_handle<> leaf, detail::WaitKind kind, double seconds,
               std::function<bool()> condition);
  void Resume(Phase phase);
  void Clear();
  std::size_t count() const;

 private:
  struct Record {
    std::uint64_t id = 0;
    ObjectId owner;
    std::string ownerName;  // for error lines after the owner is gone
    Routine::Handle root;
    std::coroutine_handle<> leaf;
    detail::WaitKind kind = detail::WaitKind::NextFrame;
    double until = 0.0;
    std::function<bool()> condition;
    std::int64_t frame = 0;
    std::uint64_t tick = 0;
    bool waiting = false;
    bool running = false;
    bool stopped = false;
    bool finished = false;
  };

  void Run(Record& record);
  void Finish(Record& record);
  bool Ready(const Record& record, Phase phase) const;
  Record* Find(std::uint64_t id) const;

  std::vector<std::unique_ptr<Record>> records_;
  Record* current_ = nullptr;
  std::uint64_t nextId_ = 1;
  std::uint64_t tick_ = 0;
};

struct SceneEntry {
  SceneManager::Builder builder;
  std::string path;
  std::function<void()> preload;  // may be empty
};

struct SceneOp {
  enum class Kind { Load, Unload };
  Kind kind;
  std::string name;
  std::uint32_t handle = 0;
  LoadSceneMode mode = LoadSceneMode::Single;
  std::shared_ptr<AsyncOperation> operation;
};

enum HookList { kFixedUpdateList = 0, kUpdateList = 1, kLateUpdateList = 2, kHookListCount = 3 };

struct Runtime::State {
  TimeState time;
  RoutineScheduler routines;

  std::map<std::string, SceneEntry, std::less<>> registry;
  std::vector<std::unique_ptr<SceneData>> scenes;  // loaded, in load order
  std::unique_ptr<SceneData> persistent;           // DontDestroyOnLoad
  std::unique_ptr<SceneData> store;                // template prototypes
  SceneData* active = nullptr;
  SceneData* building = nullptr;
  std::uint32_t nextSceneHandle = 1;
  std::vector<SceneOp> sceneOps;
  bool flushingScenes = false;

  std::vector<ObjectId> hooks[kHookListCount];
  std::vector<ObjectId> pendingStart;
  struct PendingDestroy {
    ObjectId id;
    double at;
  };
  std::vector<PendingDestroy> destroys;

  Event<Scene, LoadSceneMode> sceneLoaded;
  Event<Scene> sceneUnloaded;
  Event<Scene, Scene> activeSceneChanged;

  std::uint64_t seed = 0;
  bool shuttingDown = false;

  SceneData* FindScene(std::uint32_t handle) const;
  // Where GameObject::Create puts new objects.
  SceneData* CreationScene();
  std::unique_ptr<SceneData> NewScene(std::string name, std::string path, SceneData::State state);
};

// The rules of the object lifecycle, in one place.
class Lifecycle {
 public:
  // Calls one hook, catching and logging what it throws.
  static void Call(Component& c, void (Component::*hook)(), const char* hookName);
  static void CallTrigger(Component& c, Collider2D& other);
  // Awake (once) and OnEnable for a component whose object is active in a loaded scene.
  static void Wake(Component& c);
  // Wake for every component of every active object of the tree, parents first.
  static void WakeTree(GameObject& root);
  // Recomputes activeInTree_ below `go` after its own or a parent's flag changed, running the
  // hooks when the object is in a loaded scene.
  static void RefreshActive(GameObject& go, bool parentActive);
  static void SetEnabled(Component& c, bool enabled);
  static void RunPendingStarts();
  static void DestroyObjectNow(GameObject& go);
  static void DestroyComponentNow(Component& c);
  // Destroys every object of a scene, running OnDisable/OnDestroy when it is live.
  static void DestroySceneObjects(SceneData& scene);
  static void MoveTreeToScene(GameObject& go, SceneData* scene);

  // Building blocks for copying trees and moving objects, which run no hooks.
  static GameObject* CreateObject(std::string name, SceneData* scene, GameObject* parent);
  static Component* AttachQuietly(GameObject& go, std::unique_ptr<Component> component);
  static void SetActiveSelfQuietly(GameObject& go, bool active);
  static void SetEnabledQuietly(Component& c, bool enabled);
  static SceneData* SceneOf(const GameObject& go);
  // Takes a root object out of its scene.
  static std::unique_ptr<GameObject> DetachRoot(GameObject& go);
  static void MarkDestroyRequested(Object& o) { o.destroyRequested_ = true; }

 private:
  // OnDisable, when OnEnable ran and OnDisable has not since.
  static void NotifyDisabled(Component& c);
  static void DisableTree(GameObject& go);
  static void DestroyHooksTree(GameObject& go);
};

Runtime::State& RuntimeState();
// Carries out the scene loads and unloads asked for since the last call (SceneManager.cpp).
void FlushSceneOperations();

}  // namespace engine
