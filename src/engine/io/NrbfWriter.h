#pragma once
// Writes an NrbfGraph as an MS-NRBF stream laid out as .NET's BinaryFormatter lays it out: the
// header; the root first, then every object referred to, in the order first referred to; a
// library record before the first record that needs it; full class records the first time a
// class appears and ClassWithId after; strings in place where first seen and by reference
// after; structs (NrbfClass::isValueType) in place; shared objects once, by reference; runs of
// nulls in arrays as one null record; the end record.
//
//   std::vector<std::uint8_t> bytes = NrbfWriter::Write(graph);   // throws NrbfError
//
// Throws NrbfError (InvalidGraph) for a graph no reader could take back: a root that is not a
// node, a member whose value does not fit its declared type, an array whose element count does
// not match its lengths, structs that contain themselves. Stateless; safe from any thread.

#include <cstdint>
#include <vector>

#include "engine/io/NrbfGraph.h"

namespace engine {

class NrbfWriter {
 public:
  static std::vector<std::uint8_t> Write(const NrbfGraph& graph);
};

}  // namespace engine
