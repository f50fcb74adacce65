/*
 * Holds the process-wide list of reset callbacks, keyed by owner address, behind one mutex.
 */
#include "engine/core/Statics.h"

#include <mutex>
#include <vector>

namespace engine {
namespace {

struct Entry {
  void* owner;
  Statics::Reset reset;
};

std::vector<Entry>& entries() {
  // Built on first use, so registration works whatever order static initialisers run in.
  static std::vector<Entry> list;
  return list;
}

std::mutex& mutex() {
  static std::mutex m;
  return m;
}

}  // namespace

void Statics::Register(void* owner, Reset reset) {
  std::lock_guard lock(mutex());
  entries().push_back({owner, std::move(reset)});
}

void Statics::Unregister(void* owner) {
  std::lock_guard lock(mutex());
  std::erase_if(entries(), [owner](const Entry& e) { return e.owner == owner; });
}

void Statics::ResetAll() {
  std::vector<Entry> copy;
  {
    // Callbacks run on a copy, unlocked, so one may register or unregister without deadlocking.
    std::lock_guard lock(mutex());
    copy = entries();
  }
  for (Entry& e : copy) e.reset();
}

}  // namespace engine
