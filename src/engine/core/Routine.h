#pragma once
// Resumable routines as C++20 coroutines.
//
//   Routine Mine::Blink() {
//     for (int i = 0; i < 3; ++i) {
//       rend->set_enabled(!rend->enabled());
//       co_await WaitSeconds(0.5f);
//     }
//   }
//   ...  StartRoutine(Blink());
//
// A routine runs on the component that started it, from the call until its first wait, then
// from the frame loop: after the physics step (NextFixedStep), after Update (NextFrame,
// WaitSeconds, WaitUntil, WaitWhile, other routines and scene operations) or after drawing
// (EndOfFrame). A wait always lasts at least until the next such point in a later frame (or
// fixed step), as in the engine the game was designed for. `co_await Other()` runs another
// routine inside this one and goes on when it ends; an exception thrown in a routine ends it
// (and the routines awaiting it) with an error line.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class AsyncOperation;

class Routine {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
      struct Final {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
          auto next = h.promise().continuation;
          return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
      };
      return Final{};
    }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Awaiting a routine runs it inside the awaiting one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
    handle_.promise().continuation = parent;
    return handle_;
  }
  void await_resume() {
    if (handle_ && handle_.promise().exception) std::rethrow_exception(handle_.promise().exception);
  }

  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

// Identifies a started routine; awaiting it waits until that routine has ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::uint64_t id) : id_(id) {}
  std::uint64_t id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  // False once the routine has ended or was stopped.
  bool running() const;
  friend bool operator==(RoutineHandle, RoutineHandle) = default;

  bool await_ready() const { return !running(); }
  bool await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}

 private:
  std::uint64_t id_ = 0;
};

namespace detail {
enum class WaitKind { NextFrame, Seconds, Until, FixedStep, EndOfFrame };
// Registers the suspended coroutine with the routine that is running now. Returns false when
// no routine is running (the awaiting coroutine then goes on at once).
bool SuspendCurrentRoutine(std::coroutine_handle<> h, WaitKind kind, double seconds,
                           std::function<bool()> condition);

template <WaitKind Kind>
struct SimpleWait {
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> h) const {
    return SuspendCurrentRoutine(h, Kind, 0.0, nullptr);
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

struct NextFrame : detail::SimpleWait<detail::WaitKind::NextFrame> {};
struct EndOfFrame : detail::SimpleWait<detail::WaitKind::EndOfFrame> {};
struct NextFixedStep : detail::SimpleWait<detail::WaitKind::FixedStep> {};

// Game-clock seconds; resumes in the first frame whose time has reached the end.
struct WaitSeconds {
  explicit WaitSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> h) const {
    return detail::SuspendCurrentRoutine(h, detail::WaitKind::Seconds, seconds, nullptr);
  }
  void await_resume() const noexcept {}
};

// Tested once per frame after Update, from the next frame on.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> h) const {
    return detail::SuspendCurrentRoutine(h, detail::WaitKind::Until, 0.0, condition);
  }
  void await_resume() const noexcept {}
};

struct WaitWhile : WaitUntil {
  explicit WaitWhile(std::function<bool()> c) : WaitUntil([c = std::move(c)] { return !c(); }) {}
};

// `co_await SceneManager::LoadSceneAsync(...)` waits until the operation is done.
WaitUntil operator co_await(const std::shared_ptr<AsyncOperation>& operation);

}  // namespace engine
