/*
 * Hands out and recycles the table slots behind object ids, through a free list that links slots
 * by index and ends at 0.
 */
#include "engine/core/Object.h"

#include <vector>

#include <fmt/format.h>

namespace engine {
namespace {

using Slot = detail::ObjectSlot;
using Table = detail::ObjectTable;

Table& table() {
  return detail::Objects();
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
  // Taken after emplace_back, which may move the slots.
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
  // Outdates old ids: after {5, 1} dies, the next object in slot 5 gets {5, 2}, and {5, 1}
  // resolves to null.
  ++slot.generation;
  slot.nextFree = t.freeHead;
  t.freeHead = id_.index;
  --t.live;
  ++t.destroyed;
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
