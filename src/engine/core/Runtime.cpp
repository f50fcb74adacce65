/*
 * Drives the whole run: it sets up the process-wide state and the first scenes, advances time
 * frame by frame, and tears everything down in order. Each frame reads the clock once, then takes
 * systems, component hooks and routines through fixed phases, and leaves destruction and scene
 * changes to the end, when no hook list is being walked. Hook lists and destroy requests hold
 * object ids rather than pointers, so an object that dies in between is simply skipped. One
 * instance may exist at a time, and it must be alive before current() is called.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/core/Asset.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/RuntimeState.h"
#include "engine/core/Statics.h"
#include "engine/core/Tags.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Set after the constructor's reset and cleared before the destructor's, so during both resets
// instance() returns null and current() aborts.
Runtime* g_current = nullptr;
std::atomic<bool> g_signalled{false};

// Only stores a lock-free flag, since little else is allowed inside a signal handler;
// quitRequested() polls it.
extern "C" void OnQuitSignal(int) {
  g_signalled.store(true);
}

void ResetProcessState() {
  Statics::ResetAll();
  Assets::Reset();
  Templates::Reset();
  LayerMask::ResetNames();
  Tags::Reset();
}

}  // namespace

Runtime::State& RuntimeState() {
  return Runtime::current().state();
}

// Covers ordinary scenes, the persistent one and the one being built. The template store is not
// searched, so its handle gives null.
SceneData* Runtime::State::FindScene(std::uint32_t handle) const {
  for (const auto& s : scenes)
    if (s->handle == handle) return s.get();
  if (persistent && persistent->handle == handle) return persistent.get();
  if (building && building->handle == handle) return building;
  return nullptr;
}

// A scene being built takes precedence over the active one. With neither, an empty scene is made
// and becomes active, so the result is never null.
SceneData* Runtime::State::CreationScene() {
  if (building) return building;
  if (!active) {
    scenes.push_back(NewScene("Untitled", "", SceneData::State::Loaded));
    active = scenes.back().get();
  }
  return active;
}

std::unique_ptr<SceneData> Runtime::State::NewScene(std::string name, std::string path,
                                                    SceneData::State s) {
  return std::make_unique<SceneData>(nextSceneHandle++, std::move(name), std::move(path), s);
}

Runtime::Runtime(RuntimeSettings settings) : settings_(std::move(settings)) {
  if (g_current) {
    std::fputs("engine: a second Runtime was created while one is alive\n", stderr);
    std::abort();
  }
  ResetProcessState();
  g_current = this;
  clock_ = settings_.clock ? std::move(settings_.clock) : std::make_unique<SteadyClock>();
  state_ = std::make_unique<State>();
  state_->seed = settings_.seed;
  state_->persistent = state_->NewScene("DontDestroyOnLoad", "", SceneData::State::Loaded);
  state_->store = state_->NewScene("Templates", "", SceneData::State::Store);
  state_->time.startReading = state_->time.lastReading = clock_->Now();
  Random::SetRunSeed(settings_.seed);
  if (settings_.handleSignals) {
    g_signalled.store(false);
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);
    // A closed terminal ends the run as a player closing the window does.
    std::signal(SIGHUP, OnQuitSignal);
  }
  state_->CreationScene();
}

// Shutdown comes first, while g_current is still set, so OnDisable and OnDestroy handlers can
// still reach the runtime.
Runtime::~Runtime() {
  Shutdown();
  if (settings_.handleSignals) {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
  }
  g_current = nullptr;
  ResetProcessState();
}

void Runtime::Shutdown() {
  State& s = *state_;
  s.shuttingDown = true;
  // Live objects get their OnDisable and OnDestroy, as when a player closes the game.
  for (auto& scene : s.scenes) Lifecycle::DestroySceneObjects(*scene);
  Lifecycle::DestroySceneObjects(*s.persistent);
  s.scenes.clear();
  // Pointed into the scenes just freed.
  s.active = nullptr;
  Lifecycle::DestroySceneObjects(*s.store);
  s.routines.Clear();
  s.pendingStart.clear();
  s.destroys.clear();
  // Systems go last, newest first: components released their resources above.
  while (!systems_.empty()) systems_.pop_back();
}

Runtime& Runtime::current() {
  if (!g_current) {
    std::fputs("engine: no Runtime is alive\n", stderr);
    std::abort();
  }
  return *g_current;
}

Runtime* Runtime::instance() {
  return g_current;
}

bool Runtime::quitRequested() const {
  return quitRequested_ || g_signalled.load();
}

void Runtime::ReplaceClock(std::unique_ptr<Clock> clock) {
  if (state_->time.frameCount > 0 || !clock) {
    Log::Error("The clock can only be replaced before the first frame");
    return;
  }
  clock_ = std::move(clock);
  // Clocks may count from different origins; without taking both readings anew, the first frame's
  // delta would include the difference between them.
  state_->time.startReading = state_->time.lastReading = clock_->Now();
}

void Runtime::RunSystems(void (System::*phase)()) {
  // A system may be made during another's phase (the first canvas enabled by a click makes the
  // UI's); walking a copy keeps the walk valid, and the new system joins from the next phase.
  std::vector<System*> systems;
  systems.reserve(systems_.size());
  for (const auto& system : systems_) systems.push_back(system.get());
  for (System* system : systems) (system->*phase)();
}

// The stable sort keeps systems of equal order in the sequence they were added. Sorting moves only
// the owning pointers, so the returned reference stays valid.
System& Runtime::AddSystem(std::unique_ptr<System> system) {
  System& added = *system;
  systems_.push_back(std::move(system));
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const auto& a, const auto& b) { return a->order() < b->order(); });
  return added;
}

namespace {

// The count is taken up front, so entries a hook appends wait for the next run. Indexing and
// resolving each id afresh tolerates the list reallocating and components dying during the walk.
void RunHookList(std::vector<ObjectId>& list, void (Component::*hook)(), const char* name) {
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    auto* c = static_cast<Component*>(Object::Resolve(list[i]));
    if (!c || !c->isActiveAndEnabled()) continue;
    if (!c->started()) continue;
    Lifecycle::Call(*c, hook, name);
  }
}

void CompactHookLists(Runtime::State& s) {
  for (auto& list : s.hooks)
    std::erase_if(list, [](ObjectId id) { return Object::Resolve(id) == nullptr; });
}

void FlushDestroys(Runtime::State& s) {
  // Destroying can ask for more destroys (OnDestroy of one object removing another); those
  // that are due run in the same flush.
  for (int pass = 0; pass < 8 && !s.destroys.empty(); ++pass) {
    std::vector<Runtime::State::PendingDestroy> due;
    std::vector<Runtime::State::PendingDestroy> later;
    for (const auto& d : s.destroys) (d.at <= s.time.time ? due : later).push_back(d);
    // Replaced before anything is destroyed, so requests made by OnDestroy land in this list and
    // are seen by the next pass. After eight passes the rest wait for the next frame.
    s.destroys = std::move(later);
    if (due.empty()) break;
    for (const auto& d : due) {
      Object* o = Object::Resolve(d.id);
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o))
        Lifecycle::DestroyObjectNow(*go);
      else
        Lifecycle::DestroyComponentNow(*static_cast<Component*>(o));
    }
  }
}

}  // namespace

void Runtime::Frame() {
  State& s = *state_;
  inFrame_ = true;
  TimeState& t = s.time;

  const double reading = clock_->Now();
  // A clock that steps backwards gives a delta of zero, not a negative one.
  const double raw = std::max(0.0, reading - t.lastReading);
  t.lastReading = reading;
  t.realtime = reading - t.startReading;
  // Capping the delta limits how many fixed steps one long stall can cause; game time then falls
  // behind realtime, which is not capped.
  t.unscaledDeltaTime = t.deltaTime = std::min(raw, Time::kMaximumDeltaTime);
  t.time += t.deltaTime;
  ++t.frameCount;

  RunSystems(&System::BeginFrame);
  Lifecycle::RunPendingStarts();

  // Fixed steps catch up with the frame's time; the small tolerance keeps a frame of exactly
  // 0.02 s from losing its step to rounding.
  while (t.fixedTime + Time::kFixedDeltaTime <= t.time + 1e-9) RunFixedStep();

  // Components made since the first call, for example in a fixed step, must start here, because
  // RunHookList skips those not started and they would miss this Update.
  Lifecycle::RunPendingStarts();
  RunHookList(s.hooks[kUpdateList], &Component::Update, "Update");
  RunSystems(&System::Update);
  s.routines.Resume(RoutineScheduler::Phase::Frame);
  RunHookList(s.hooks[kLateUpdateList], &Component::LateUpdate, "LateUpdate");
  RunSystems(&System::Draw);
  s.routines.Resume(RoutineScheduler::Phase::EndOfFrame);
  RunSystems(&System::EndFrame);

  FlushDestroys(s);
  FlushSceneOperations();
  // Comes last, to drop ids that died in either flush above.
  CompactHookLists(s);
  inFrame_ = false;
}

// Frame() repeats this while a whole step fits: with 0.02 s steps, game time 0.05 and fixed time
// 0, it runs twice, and the remaining 0.01 carries over.
void Runtime::RunFixedStep() {
  State& s = *state_;
  TimeState& t = s.time;
  t.fixedTime += Time::kFixedDeltaTime;
  t.inFixedStep = true;
  Lifecycle::RunPendingStarts();
  RunHookList(s.hooks[kFixedUpdateList], &Component::FixedUpdate, "FixedUpdate");
  RunSystems(&System::FixedStep);
  s.routines.Resume(RoutineScheduler::Phase::FixedStep);
  t.inFixedStep = false;
}

void Runtime::Quit() {
  if (quit_) return;
  // Set before any callback, so a Quit() call from within OnApplicationQuit returns at once.
  quit_ = true;
  // Ids are gathered before any hook runs, since a hook may destroy objects and upset the walk.
  // Inactive objects count too, but only components that have awoken.
  std::vector<ObjectId> ids;
  ForEachGameObject(FindInactive::Include, [&](GameObject& go) {
    for (const auto& c : go.components())
      if (c->awoken()) ids.push_back(c->instanceId());
    return true;
  });
  for (ObjectId id : ids)
    if (auto* c = static_cast<Component*>(Object::Resolve(id)))
      Lifecycle::Call(*c, &Component::OnApplicationQuit, "OnApplicationQuit");
  try {
    quitting_.Invoke();
  } catch (const std::exception& e) {
    Log::Error(fmt::format("{} while quitting", e.what()));
  }
}

}  // namespace engine
