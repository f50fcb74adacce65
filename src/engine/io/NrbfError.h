#pragma once
// The one error the MS-NRBF codec and the save-file formats built on it throw: what was wrong
// and, for bytes that were read, where.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace engine {

enum class NrbfErrorCode {
  Truncated,     // the bytes end inside a record
  Malformed,     // a value no writer produces: an unknown record, a bad length, a repeated id
  Limit,         // a count or a length beyond the reader's limits
  Unresolved,    // a reference to an object id or library id that never appears
  Unsupported,   // a valid record the codec does not read (method calls and returns)
  InvalidGraph,  // the writer was given a graph it cannot write
  InvalidKind,   // the graph is sound but not what the file should hold
};

class NrbfError : public std::runtime_error {
 public:
  static constexpr std::size_t kNoOffset = static_cast<std::size_t>(-1);

  NrbfError(NrbfErrorCode code, std::size_t offset, const std::string& message)
      : std::runtime_error(
            offset == kNoOffset ? message : "at byte " + std::to_string(offset) + ": " + message),
        code_(code),
        offset_(offset) {}
  NrbfError(NrbfErrorCode code, const std::string& message) : NrbfError(code, kNoOffset, message) {}

  NrbfErrorCode code() const { return code_; }
  // Where the faulty value starts; kNoOffset for faults of the graph rather than of bytes.
  std::size_t offset() const { return offset_; }

 private:
  NrbfErrorCode code_;
  std::size_t offset_;
};

}  // namespace engine
