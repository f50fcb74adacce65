#pragma once
// Why a file operation failed: the path it was about and the reason, ready for a log line.

#include <filesystem>
#include <string>

namespace engine {

enum class FileErrorKind {
  NotFound,  // nothing at the path (or a folder on it is missing)
  TooLarge,  // the file is larger than the reader's limit
  Failed,    // any other failure: permissions, a full disk, a folder where a file should be ...
};

struct FileError {
  FileErrorKind kind = FileErrorKind::Failed;
  std::filesystem::path path;
  std::string reason;

  // "<path>: <reason>"
  std::string message() const { return path.string() + ": " + reason; }
};

}  // namespace engine
