#pragma once
// Work for the machine's other cores while the main thread goes on: reading and decoding the
// files of assets (images, fonts, sounds, scene files) before a frame needs them.
//
//   Background::Job<Pixels> job = Background::Run([bytes] { return Decode(bytes); });
//   ...
//   const Pixels& pixels = job.get();  // waits, or runs the job here if no worker has begun it
//
// A job must touch only what it was given and what it returns: no engine object, no Log, no
// Random, nothing of the main thread's. Its result goes to whoever holds the job; a job whose
// holders are all gone still runs to its end and is dropped. An exception a job throws is
// thrown again by get().
//
// The workers are a few threads for the whole process (one fewer than the cores, at most four),
// started by the first job. A job that waits in the queue when get() is called runs at once on
// the calling thread, so a job that is needed now never waits behind others.

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class Background {
 public:
  template <class T>
  class Job {
   public:
    Job() = default;

    // The result; the first call waits for it (or works it out here).
    const T& get() const {
      state_->Claim();
      return state_->result.get();
    }
    bool valid() const { return state_ != nullptr; }
    bool ready() const {
      return state_ &&
             state_->result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

   private:
    friend class Background;
    struct State {
      std::atomic_flag claimed = ATOMIC_FLAG_INIT;
      std::packaged_task<T()> task;
      std::shared_future<T> result;
      // Runs the job unless someone has begun it already.
      void Claim() {
        if (!claimed.test_and_set()) task();
      }
    };
    std::shared_ptr<State> state_;
  };

  // Queues `work` (a callable returning the result) for the workers.
  template <class F>
  static Job<std::invoke_result_t<F>> Run(F&& work) {
    using T = std::invoke_result_t<F>;
    auto state = std::make_shared<typename Job<T>::State>();
    state->task = std::packaged_task<T()>(std::forward<F>(work));
    state->result = state->task.get_future().share();
    Queue([state] { state->Claim(); });
    Job<T> job;
    job.state_ = std::move(state);
    return job;
  }

  // How many threads work for Run.
  static int workers();

 private:
  static void Queue(std::function<void()> job);
};

}  // namespace engine
