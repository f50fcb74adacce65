#pragma once
// One slot of an object graph (a class member or an array element): null, a primitive, or a
// reference to a node of the graph. Two slots that hold the same NrbfRef hold one shared node.

#include <cstdint>
#include <utility>
#include <variant>

#include "engine/io/NrbfPrimitive.h"

namespace engine {

// The position of a node in its NrbfGraph; meaningful only with the graph that made it.
struct NrbfRef {
  std::uint32_t index = 0;
  friend auto operator<=>(const NrbfRef&, const NrbfRef&) = default;
};

class NrbfValue {
 public:
  NrbfValue() = default;  // null
  NrbfValue(NrbfPrimitive primitive) : value_(std::move(primitive)) {}
  NrbfValue(NrbfRef ref) : value_(ref) {}

  bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
  // The primitive, or nullptr when the slot holds none.
  const NrbfPrimitive* primitive() const { return std::get_if<NrbfPrimitive>(&value_); }
  // The referenced node, or nullptr when the slot holds none.
  const NrbfRef* ref() const { return std::get_if<NrbfRef>(&value_); }
  // The primitive as T (bool, std::int32_t, float ...), or nullptr when it is not one.
  template <class T>
  const T* As() const {
    const NrbfPrimitive* p = primitive();
    return p ? std::get_if<T>(p) : nullptr;
  }

  friend bool operator==(const NrbfValue&, const NrbfValue&) = default;

 private:
  std::variant<std::monostate, NrbfPrimitive, NrbfRef> value_;
};

}  // namespace engine
