#include "engine/core/Object.h"

#include <vector>

#include <fmt/format.h>

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
  std::uint32_t nextFree = 0;
};

struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty so that a zero id is null
  std::uint32_t freeHead = 0;
  std::size_t live = 0;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

Object::Object() {
  Table& t = table();
  std::uint32_t index;
  if (t.freeHead != 0) {
    index = t.freeHead;
    t.freeHead = t.slots[index].nextFree;
  } else {
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  Slot& slot = t.slots[index];
  slot.object = this;
  slot.nextFree = 0;
  id_ = {index, slot.generation};
  ++t.live;
}

Object::~Object() {
  Table& t = table();
  Slot& slot = t.slots[id_.index];
  slot.object = nullptr;
  ++slot.generation;
  slot.nextFree = t.freeHead;
  t.freeHead = id_.index;
  --t.live;
}

Object* Object::Resolve(ObjectId id) {
  const Table& t = table();
  if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
  const Slot& slot = t.slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

std::size_t Object::LiveCount() {
  return table().live;
}

void ThrowMissingReference(const char* typeName) {
  throw MissingReferenceError(fmt::format(
      "The object of type '{}' has been destroyed but you are still trying to access it.",
      typeName));
}

}  // namespace engine
