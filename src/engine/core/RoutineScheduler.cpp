/*
 * Drives coroutine routines from their first run to their end. Start runs a routine at once up to
 * its first wait. Awaitables then reach Suspend through the current record, which notes what the
 * innermost coroutine waits for. Resume is called once per phase by the frame loop and runs the
 * records whose wait is over. Finish destroys the coroutine frames but leaves the record in the
 * list, and only the end of Resume or Clear removes it, so references stay valid while routines
 * start and stop each other.
 */
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/RuntimeState.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace engine {

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle root = routine.release();
  if (!root) return {};
  auto record = std::make_unique<Record>();
  record->id = nextId_++;
  record->owner = owner.instanceId();
  // Kept as text because the error may be logged after the owner is gone.
  record->ownerName = fmt::format("{} on '{}'", owner.type().name, owner.name());
  record->root = root;
  record->leaf = root;
  Record& r = *record;
  records_.push_back(std::move(record));
  Run(r);
  return RoutineHandle(r.id);
}

void RoutineScheduler::Run(Record& record) {
  // Runs nest when a routine starts another one. Restoring the outer record lets the outer
  // routine's next wait register on itself and not on the inner routine.
  Record* previous = current_;
  current_ = &record;
  record.waiting = false;
  record.running = true;
  // The leaf is the coroutine that suspended last, perhaps deep inside nested co_awaits. When it
  // ends, its final suspend passes control to its parent, so the root is done only when the whole
  // chain is.
  record.leaf.resume();
  record.running = false;
  current_ = previous;
  if (record.root.done()) {
    if (record.root.promise().exception) {
      try {
        std::rethrow_exception(record.root.promise().exception);
      } catch (const std::exception& e) {
        Log::Error(fmt::format("{} in a routine of {}", e.what(), record.ownerName));
      } catch (...) {
        Log::Error(fmt::format("unknown exception in a routine of {}", record.ownerName));
      }
    }
    Finish(record);
  } else if (record.stopped || !record.waiting) {
    // Stopped from inside, or suspended by an awaitable this scheduler does not know: either
    // way nothing will resume it.
    Finish(record);
  }
}

void RoutineScheduler::Finish(Record& record) {
  if (record.finished) return;
  // Set before the frame is destroyed, so a Stop or Finish reached from a destructor of the
  // routine's locals returns early. Destroying the root also destroys the nested routines its
  // frame holds.
  record.finished = true;
  record.waiting = false;
  record.condition = nullptr;
  if (record.root) record.root.destroy();
  record.root = {};
  record.leaf = {};
}

bool RoutineScheduler::Suspend(std::coroutine_handle<> leaf, detail::WaitKind kind, double seconds,
                               std::function<bool()> condition) {
  if (!current_) {
    Log::Error("A routine awaited outside StartRoutine; it goes on at once");
    return false;
  }
  const TimeState& time = RuntimeState().time;
  Record& r = *current_;
  r.leaf = leaf;
  r.kind = kind;
  r.until = Time::timeAsDouble() + seconds;
  r.condition = std::move(condition);
  r.frame = time.frameCount;
  // A wait registered at tick 7 is eligible in the pass that raises the counter to 8, while one
  // registered during pass 8 has to wait for a later pass.
  r.tick = tick_;
  r.waiting = true;
  return true;
}

bool RoutineScheduler::Ready(const Record& r, Phase phase) const {
  using detail::WaitKind;
  const TimeState& time = RuntimeState().time;
  switch (phase) {
    case Phase::FixedStep:
      return r.kind == WaitKind::FixedStep && r.tick < tick_;
    case Phase::EndOfFrame:
      return r.kind == WaitKind::EndOfFrame && r.tick < tick_;
    case Phase::Frame:
      // A wait begun in frame 10 is first looked at in frame 11, even if its time or condition is
      // already met.
      if (r.frame >= time.frameCount) return false;
      switch (r.kind) {
        case WaitKind::NextFrame:
          return true;
        case WaitKind::Seconds:
          return time.time >= r.until;
        case WaitKind::Until:
          return r.condition && r.condition();
        default:
          return false;
      }
  }
  return false;
}

void RoutineScheduler::Resume(Phase phase) {
  ++tick_;
  // Routines started during this pass lie beyond count and are left for the next one. Indexing
  // survives the vector growing.
  const std::size_t count = records_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Record& r = *records_[i];
    if (r.finished || r.running || !r.waiting) continue;
    if (r.stopped || !Object::Resolve(r.owner)) {
      Finish(r);
      continue;
    }
    bool ready = false;
    try {
      ready = Ready(r, phase);
    } catch (const std::exception& e) {
      Log::Error(fmt::format("{} in the wait condition of a routine of {}", e.what(), r.ownerName));
      Finish(r);
      continue;
    }
    if (ready) Run(r);
  }
  std::erase_if(records_, [](const std::unique_ptr<Record>& r) { return r->finished; });
}

RoutineScheduler::Record* RoutineScheduler::Find(std::uint64_t id) const {
  for (const auto& r : records_)
    if (r->id == id && !r->finished) return r.get();
  return nullptr;
}

void RoutineScheduler::Stop(std::uint64_t id) {
  Record* r = Find(id);
  if (!r) return;
  // A coroutine must not be destroyed while it executes, so a running one is only marked and Run
  // finishes it once it suspends.
  if (r->running)
    r->stopped = true;
  else
    Finish(*r);
}

void RoutineScheduler::StopAll(ObjectId owner) {
  for (const auto& r : records_) {
    if (r->finished || r->owner != owner) continue;
    if (r->running)
      r->stopped = true;
    else
      Finish(*r);
  }
}

bool RoutineScheduler::IsRunning(std::uint64_t id) const {
  return Find(id) != nullptr;
}

void RoutineScheduler::Clear() {
  for (const auto& r : records_) {
    // Destroys each frame without the running test that Stop makes, so call it only from outside a
    // routine.
    r->running = false;
    Finish(*r);
  }
  records_.clear();
}

std::size_t RoutineScheduler::count() const {
  std::size_t n = 0;
  for (const auto& r : records_)
    if (!r->finished) ++n;
  return n;
}

// The awaitables of Routine.h.

bool detail::SuspendCurrentRoutine(std::coroutine_handle<> h, WaitKind kind, double seconds,
                                   std::function<bool()> condition) {
  return RuntimeState().routines.Suspend(h, kind, seconds, std::move(condition));
}

bool RoutineHandle::running() const {
  Runtime* rt = Runtime::instance();
  // Uses instance() because current() aborts without a Runtime, and a handle may outlive it.
  return rt && id_ != 0 && RuntimeState().routines.IsRunning(id_);
}

bool RoutineHandle::await_suspend(std::coroutine_handle<> h) const {
  // The condition captures the id by value and so does not depend on this handle staying alive.
  const std::uint64_t id = id_;
  return detail::SuspendCurrentRoutine(h, detail::WaitKind::Until, 0.0,
                                       [id] { return !RuntimeState().routines.IsRunning(id); });
}

WaitUntil operator co_await(const std::shared_ptr<AsyncOperation>& operation) {
  // A null operation counts as done, yet the wait still lasts until the next frame. The captured
  // pointer keeps the operation alive meanwhile.
  return WaitUntil([operation] { return !operation || operation->isDone(); });
}

}  // namespace engine
