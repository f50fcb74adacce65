/*
 * Queues requests to load and unload scenes and carries them out one after another. A public call
 * checks the name or handle, Schedule stores a SceneOp, and FlushSceneOperations passes it to Load
 * or Unload, which finish its AsyncOperation if it has one. They share Runtime::State, where
 * `scenes` owns the loaded scenes, `active` points at one of them and `building` is set while a
 * builder runs. CreateScene, SetActiveScene and MoveGameObjectToScene skip the queue and act at
 * once.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/ContentError.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/RuntimeState.h"

namespace engine {

// The first call wins, so a later one can neither change the error nor raise `completed` again.
// The fields are set before the event, so listeners already see isDone() and failed() with their
// final values.
void AsyncOperation::Finish(std::string error) {
  if (done_) return;
  error_ = std::move(error);
  done_ = true;
  completed.Invoke();
}

namespace {

std::string UnknownSceneMessage(std::string_view name) {
  return fmt::format(
      "Scene '{}' couldn't be loaded because there is no scene of that name in the content", name);
}

void Schedule(SceneOp op) {
  auto& state = RuntimeState();
  state.sceneOps.push_back(std::move(op));
  // Called from inside a flush, this returns at once and the request stays queued for the running
  // loop or a later flush.
  if (!Runtime::current().inFrame()) FlushSceneOperations();
}

// The handle is copied first because sceneUnloaded needs it after the data is gone. The objects go
// while the scene is still listed, so their hooks can still look it up.
void UnloadNow(Runtime::State& s, SceneData& scene) {
  const Scene handle = scene.handle_();
  Lifecycle::DestroySceneObjects(scene);
  // Searched only after the destroy hooks have run, since a hook that calls CreateScene can
  // reallocate the vector and invalidate an earlier iterator.
  auto it = std::find_if(s.scenes.begin(), s.scenes.end(),
                         [&](const auto& p) { return p.get() == &scene; });
  std::unique_ptr<SceneData> owned = std::move(*it);
  s.scenes.erase(it);
  // Cleared before the data is freed so that `active` never dangles; listeners of sceneUnloaded
  // may therefore find no active scene.
  if (s.active == owned.get()) s.active = nullptr;
  owned.reset();
  s.sceneUnloaded.Invoke(handle);
}

void Load(Runtime::State& s, SceneOp& op) {
  auto entry = s.registry.find(op.name);
  if (entry == s.registry.end()) {
    if (op.operation) op.operation->Finish(UnknownSceneMessage(op.name));
    return;
  }
  // The new scene is built completely before an old one is touched, so a builder that throws
  // leaves the loaded scenes as they were.
  std::unique_ptr<SceneData> scene =
      s.NewScene(op.name, entry->second.path, SceneData::State::Building);
  s.building = scene.get();
  std::string error;
  try {
    entry->second.builder();
  } catch (const std::exception& e) {
    error = e.what();
  }
  s.building = nullptr;
  if (!error.empty()) {
    Log::Error(fmt::format("Scene '{}' couldn't be loaded: {}", op.name, error));
    Lifecycle::DestroySceneObjects(*scene);
    if (op.operation) op.operation->Finish(error);
    return;
  }

  // Taken before the unloads below, which set `active` to null and free its data.
  const Scene previousActive = s.active ? s.active->handle_() : Scene();
  if (op.mode == LoadSceneMode::Single) {
    while (!s.scenes.empty()) UnloadNow(s, *s.scenes.back());
    // Set only for Single loads, so an additive load leaves timeSinceLevelLoad running.
    s.time.levelLoadTime = s.time.time;
  }
  scene->state = SceneData::State::Loaded;
  SceneData* loaded = scene.get();
  s.scenes.push_back(std::move(scene));
  // An additive load also takes over as active when there is no active scene, and then raises
  // activeSceneChanged too.
  const bool activates = op.mode == LoadSceneMode::Single || !s.active;
  if (activates) s.active = loaded;

  Random::ReseedForScene(loaded->name);
  // Ids are collected first because an Awake may create, move or destroy roots, which would upset
  // a loop over the live vector. Roots that are gone by their turn no longer resolve and are
  // skipped.
  std::vector<ObjectId> roots;
  for (const auto& r : loaded->roots) roots.push_back(r->instanceId());
  for (ObjectId id : roots)
    if (auto* go = static_cast<GameObject*>(Object::Resolve(id))) Lifecycle::WakeTree(*go);

  if (activates) s.activeSceneChanged.Invoke(previousActive, loaded->handle_());
  s.sceneLoaded.Invoke(loaded->handle_(), op.mode);
  if (op.operation) op.operation->Finish();
}

void Unload(Runtime::State& s, SceneOp& op) {
  // Looked up again by handle, because an earlier operation in the queue may have unloaded the
  // scene since the request was made.
  SceneData* scene = s.FindScene(op.handle);
  if (!scene || scene == s.persistent.get() || scene->state != SceneData::State::Loaded) {
    if (op.operation) op.operation->Finish(fmt::format("Scene '{}' is not loaded", op.name));
    return;
  }
  if (s.scenes.size() == 1) {
    const std::string error = "Unloading the last loaded scene is not supported";
    Log::Error(error);
    if (op.operation) op.operation->Finish(error);
    return;
  }
  // Both values are read before UnloadNow, which clears `active` and frees the scene.
  const bool wasActive = s.active == scene;
  const Scene previous = scene->handle_();
  UnloadNow(s, *scene);
  if (wasActive) {
    // The longest-loaded remaining scene takes over: with A, B and C loaded in that order and A
    // active, unloading A activates B. The list can't be empty here, as the check above refused a
    // single scene.
    s.active = s.scenes.front().get();
    s.activeSceneChanged.Invoke(previous, s.active->handle_());
  }
  if (op.operation) op.operation->Finish();
}

}  // namespace

void FlushSceneOperations() {
  auto& s = RuntimeState();
  if (s.flushingScenes) return;  // the flush under way takes the new request
  s.flushingScenes = true;
  // A load may ask for another (a component's Awake loading a scene): inside a frame it waits
  // for the next frame's flush; outside the loop it runs right after this one.
  do {
    // The batch is moved out so that requests made by hooks or listeners go into a fresh queue and
    // don't invalidate this loop.
    std::vector<SceneOp> ops = std::move(s.sceneOps);
    s.sceneOps.clear();
    for (SceneOp& op : ops) {
      if (op.kind == SceneOp::Kind::Load)
        Load(s, op);
      else
        Unload(s, op);
    }
  } while (!Runtime::current().inFrame() && !s.sceneOps.empty());
  s.flushingScenes = false;
}

void SceneManager::Register(std::string name, Builder builder, std::string path,
                            std::function<void()> preload) {
  // Registering a name again replaces its earlier entry.
  RuntimeState().registry[std::move(name)] =
      SceneEntry{std::move(builder), std::move(path), std::move(preload)};
}

void SceneManager::Preload(std::string_view name) {
  const auto& registry = RuntimeState().registry;
  const auto entry = registry.find(name);
  if (entry != registry.end() && entry->second.preload) entry->second.preload();
}

bool SceneManager::Exists(std::string_view name) {
  const auto& r = RuntimeState().registry;
  return r.find(name) != r.end();
}

std::vector<std::string> SceneManager::Names() {
  std::vector<std::string> names;
  for (const auto& [name, entry] : RuntimeState().registry) names.push_back(name);
  return names;
}

// True means the request was accepted, not that the scene loaded: a builder that throws later is
// reported only in the log.
bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  if (!Exists(name)) {
    Log::Error(UnknownSceneMessage(name));
    return false;
  }
  Schedule({SceneOp::Kind::Load, std::string(name), 0, mode, nullptr});
  return true;
}

// Outside a frame the operation may already be done on return, as it is for an unknown name.
// `completed` has then been raised, so check isDone() before subscribing.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name,
                                                             LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  if (!Exists(name)) {
    Log::Error(UnknownSceneMessage(name));
    op->Finish(UnknownSceneMessage(name));
    return op;
  }
  Schedule({SceneOp::Kind::Load, std::string(name), 0, mode, op});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
  return UnloadSceneAsync(GetSceneByName(name));
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const Scene& scene) {
  auto op = std::make_shared<AsyncOperation>();
  if (!scene.IsValid()) {
    op->Finish(fmt::format("Scene '{}' is not loaded", scene.name()));
    return op;
  }
  // Unload doesn't read the mode; Single only fills the field.
  Schedule({SceneOp::Kind::Unload, scene.name(), scene.handle(), LoadSceneMode::Single, op});
  return op;
}

Scene SceneManager::GetActiveScene() {
  auto& s = RuntimeState();
  return s.active ? s.active->handle_() : Scene();
}

bool SceneManager::SetActiveScene(const Scene& scene) {
  auto& s = RuntimeState();
  SceneData* data = s.FindScene(scene.handle());
  if (!data || data == s.persistent.get() || !data->live()) return false;
  // Choosing the scene that is already active succeeds without raising the event.
  if (data == s.active) return true;
  const Scene previous = s.active ? s.active->handle_() : Scene();
  s.active = data;
  s.activeSceneChanged.Invoke(previous, data->handle_());
  return true;
}

int SceneManager::sceneCount() {
  return static_cast<int>(RuntimeState().scenes.size());
}

Scene SceneManager::GetSceneAt(int index) {
  const auto& scenes = RuntimeState().scenes;
  if (index < 0 || index >= static_cast<int>(scenes.size())) return {};
  return scenes[static_cast<std::size_t>(index)]->handle_();
}

// Names need not be unique; the scene loaded first wins.
Scene SceneManager::GetSceneByName(std::string_view name) {
  for (const auto& s : RuntimeState().scenes)
    if (s->name == name) return s->handle_();
  return {};
}

// Raises neither sceneLoaded nor activeSceneChanged, even when the new scene becomes the active
// one.
Scene SceneManager::CreateScene(std::string name) {
  auto& s = RuntimeState();
  s.scenes.push_back(s.NewScene(std::move(name), "", SceneData::State::Loaded));
  SceneData* scene = s.scenes.back().get();
  if (!s.active) s.active = scene;
  return scene->handle_();
}

void SceneManager::MoveGameObjectToScene(GameObject* go, const Scene& scene) {
  auto& s = RuntimeState();
  SceneData* target = s.FindScene(scene.handle());
  if (!go || !target || !target->live()) {
    Log::Error("MoveGameObjectToScene needs an object and a loaded scene");
    return;
  }
  if (go->parent()) {
    Log::Error(fmt::format("Only root objects can move to another scene, not '{}'", go->name()),
               go);
    return;
  }
  SceneData* from = Lifecycle::SceneOf(*go);
  if (!from || from == target) return;
  // `owned` keeps the object alive between the two scenes, so `go` stays valid until the target
  // takes it over.
  std::unique_ptr<GameObject> owned = Lifecycle::DetachRoot(*go);
  Lifecycle::MoveTreeToScene(*go, target);
  target->roots.push_back(std::move(owned));
}

Event<Scene, LoadSceneMode>& SceneManager::sceneLoaded() {
  return RuntimeState().sceneLoaded;
}
Event<Scene>& SceneManager::sceneUnloaded() {
  return RuntimeState().sceneUnloaded;
}
Event<Scene, Scene>& SceneManager::activeSceneChanged() {
  return RuntimeState().activeSceneChanged;
}

// Scene handles.

SceneData* Scene::data() const {
  Runtime* rt = Runtime::instance();
  return rt && handle_ ? RuntimeState().FindScene(handle_) : nullptr;
}

// The reference points into the scene's data, so copy the path if it must outlive the scene.
const std::string& Scene::path() const {
  static const std::string empty;
  SceneData* d = data();
  return d ? d->path : empty;
}

bool Scene::isLoaded() const {
  SceneData* d = data();
  return d && d->live();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> roots;
  if (SceneData* d = data())
    for (const auto& r : d->roots) roots.push_back(r.get());
  return roots;
}

int Scene::rootCount() const {
  SceneData* d = data();
  return d ? static_cast<int>(d->roots.size()) : 0;
}

}  // namespace engine
