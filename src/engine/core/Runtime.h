#pragma once
// The frame loop and the owner of everything that lives for one run: scenes, the template
// store, routines, clocks and the engine systems (physics, input, drawing, sound).
//
// Exactly one Runtime exists at a time; tests make one per test. Constructing it resets every
// Static, seeds Random and opens an empty scene "Untitled"; destroying it destroys every object
// (OnDisable and OnDestroy run), then the systems, then resets the statics again.
//
// One frame (Frame()):
//   the clock is read; the frame's duration is clamped to 1/3 s; systems sample input;
//   pending Start calls; zero or more fixed steps of 0.02 s, each: FixedUpdate of all, the
//   systems' fixed step (the physics step and its trigger callbacks), routines waiting for the
//   fixed step; Update; routines waiting for the next frame, for seconds or for a condition;
//   LateUpdate; drawing; routines waiting for the end of the frame; pending destroys; pending
//   scene loads and unloads.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Event.h"

namespace engine {

// An engine module that takes part in the frame loop. Systems are called in ascending order().
class System {
 public:
  virtual ~System() = default;
  virtual int order() const { return 0; }
  virtual void BeginFrame() {}  // input sampling; Time is already advanced
  virtual void FixedStep() {}   // after every FixedUpdate of the step
  virtual void Update() {}      // after every Update, before the frame's routines and LateUpdate
  virtual void Draw() {}        // after LateUpdate
  virtual void EndFrame() {}    // after the end-of-frame routines
};

struct RuntimeSettings {
  std::unique_ptr<Clock> clock;  // default: a SteadyClock
  std::uint64_t seed = 0;        // the run's random seed
  std::filesystem::path contentPath;
  // Content made at build time (rasterised art, synthesised sounds), searched after contentPath.
  std::filesystem::path generatedContentPath;
  std::filesystem::path dataPath;            // the application's data folder
  std::filesystem::path persistentDataPath;  // saves and the log
  bool handleSignals = false;                // SIGINT, SIGTERM and SIGHUP request the quit path
};

class Runtime {
 public:
  explicit Runtime(RuntimeSettings settings = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime alive now; calling it without one is a programming error (it aborts).
  static Runtime& current();
  static Runtime* instance();

  void Frame();
  bool inFrame() const { return inFrame_; }

  // Asks the loop to end after this frame. The caller of Frame() looks at quitRequested().
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const;
  // The quit path, once: OnApplicationQuit of every awake component, then
  // Application::quitting.
  void Quit();
  bool hasQuit() const { return quit_; }

  // The system of that type, created on first use.
  template <class S>
  S& GetSystem() {
    if (S* s = FindSystem<S>()) return *s;
    return static_cast<S&>(AddSystem(std::make_unique<S>()));
  }
  template <class S>
  S* FindSystem() const {
    for (const auto& s : systems_)
      if (auto* p = dynamic_cast<S*>(s.get())) return p;
    return nullptr;
  }
  System& AddSystem(std::unique_ptr<System> system);

  Clock& clock() { return *clock_; }
  // Puts another clock in place before the first frame (a recorder that needs to know what
  // the content says before it can start). Later calls are refused with an error line.
  void ReplaceClock(std::unique_ptr<Clock> clock);
  const RuntimeSettings& settings() const { return settings_; }
  Event<>& quitting() { return quitting_; }

  struct State;  // engine-internal
  State& state() { return *state_; }

 private:
  void RunSystems(void (System::*phase)());
  void RunFixedStep();
  void Shutdown();

  RuntimeSettings settings_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<State> state_;
  std::vector<std::unique_ptr<System>> systems_;
  Event<> quitting_;
  bool inFrame_ = false;
  bool quitRequested_ = false;
  bool quit_ = false;
};

}  // namespace engine
