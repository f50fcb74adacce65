#pragma once
// Reads an MS-NRBF stream (what .NET's BinaryFormatter writes) into an NrbfGraph.
//
//   NrbfGraph graph = NrbfReader::Read(bytes);   // throws NrbfError
//
// Reads every record a serialized object graph uses: the header, libraries, the class records
// with and without member types and with reused metadata, strings, the array records, boxed
// primitives, references (forward and backward) and the null records. References are resolved
// after the whole stream has been read, so that every slot that refers to one object id holds
// one node. Bytes after the end record are ignored, as .NET does.
//
// Every fault is an NrbfError naming the byte offset and what was wrong; no input crashes,
// hangs or makes the reader allocate beyond what `limits` allow. Method call records are
// refused (Unsupported). Stateless; safe to call from any thread.

#include <cstdint>
#include <span>

#include "engine/io/NrbfGraph.h"
#include "engine/io/NrbfLimits.h"

namespace engine {

class NrbfReader {
 public:
  static NrbfGraph Read(std::span<const std::uint8_t> bytes, const NrbfLimits& limits = {});
};

}  // namespace engine
