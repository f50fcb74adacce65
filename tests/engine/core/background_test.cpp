// Background jobs: the result comes back to whoever asks, from a worker or, when no worker has
// begun the job, from the asking thread itself.

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Background.h"

namespace engine {
namespace {

TEST(BackgroundJobs, AJobGivesItsResultOrItsExceptionWhereverItRan) {
  std::vector<Background::Job<int>> jobs;
  for (int i = 0; i < 64; ++i) jobs.push_back(Background::Run([i] { return i * i; }));
  for (int i = 0; i < 64; ++i) EXPECT_EQ(jobs[static_cast<std::size_t>(i)].get(), i * i);
  EXPECT_TRUE(jobs.back().ready());

  const auto failing = Background::Run([]() -> int { throw std::runtime_error("broken file"); });
  EXPECT_THROW(failing.get(), std::runtime_error);
  EXPECT_FALSE(Background::Job<int>().valid());
  EXPECT_GE(Background::workers(), 1);
}

TEST(BackgroundJobs, AJobThatNoWorkerHasBegunRunsOnTheThreadThatAsks) {
  // Every worker is kept busy until the asked-for job has given its answer.
  std::atomic<bool> release{false};
  std::vector<Background::Job<int>> busy;
  for (int i = 0; i < Background::workers(); ++i)
    busy.push_back(Background::Run([&release] {
      while (!release) std::this_thread::yield();
      return 0;
    }));
  const auto asked = Background::Run([] { return static_cast<int>(std::hash<std::thread::id>()(
                                                                      std::this_thread::get_id()) %
                                                                  1000003); });
  const int here = static_cast<int>(std::hash<std::thread::id>()(std::this_thread::get_id()) %
                                    1000003);
  EXPECT_EQ(asked.get(), here);
  release = true;
  for (const auto& job : busy) job.get();
}

}  // namespace
}  // namespace engine
