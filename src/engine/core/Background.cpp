/*
 * Runs queued jobs on a small thread pool fed by one first-in, first-out queue. The mutex guards
 * the queue and the stop flag, and the condition variable wakes idle threads. The pool starts on
 * the first call to Queue or workers, and its destructor joins the threads.
 */
#include "engine/core/Background.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

class Workers {
 public:
  Workers() {
    const unsigned cores = std::thread::hardware_concurrency();
    // An unknown core count reads as 0 and still gives one thread; 8 cores give 4.
    const int count = std::clamp(static_cast<int>(cores) - 1, 1, 4);
    for (int i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
  }

  // Jobs still queued at exit are dropped: nobody is left to want their results.
  ~Workers() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      queue_.clear();
    }
    wake_.notify_all();
    // Waits for jobs already running to finish.
    for (std::thread& t : threads_) t.join();
  }

  void Push(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

  int count() const { return static_cast<int>(threads_.size()); }

 private:
  void Work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      // Runs unlocked, so other workers can take jobs and this one may queue more.
      job();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  // Declared last so the members the threads use exist before any thread starts.
  std::vector<std::thread> threads_;
};

Workers& TheWorkers() {
  static Workers workers;
  return workers;
}

}  // namespace

void Background::Queue(std::function<void()> job) {
  TheWorkers().Push(std::move(job));
}

int Background::workers() {
  return TheWorkers().count();
}

}  // namespace engine
