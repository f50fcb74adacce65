#pragma once
// An array object of a graph: its shape, its declared element type and its elements.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/io/NrbfTypeInfo.h"
#include "engine/io/NrbfValue.h"

namespace engine {

enum class NrbfArrayType : std::uint8_t {
  Single = 0,
  Jagged = 1,
  Rectangular = 2,
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5,
};

class NrbfArray {
 public:
  NrbfArrayType arrayType = NrbfArrayType::Single;
  // One length per dimension (the rank); a single-dimension array has one.
  std::vector<std::int32_t> lengths{0};
  // One per dimension for the Offset types, empty otherwise.
  std::vector<std::int32_t> lowerBounds;
  // Object, String or Primitive for object[], string[] and primitive arrays; SystemClass or
  // Class for arrays of one class; an array type for jagged arrays.
  NrbfTypeInfo elementType;
  // Row-major, as many as the lengths multiply to.
  std::vector<NrbfValue> elements;

  // A zero-based array of one dimension.
  static NrbfArray Single(NrbfTypeInfo elementType, std::vector<NrbfValue> elements) {
    NrbfArray a;
    a.lengths = {static_cast<std::int32_t>(elements.size())};
    a.elementType = std::move(elementType);
    a.elements = std::move(elements);
    return a;
  }
  std::size_t rank() const { return lengths.size(); }
};

}  // namespace engine
