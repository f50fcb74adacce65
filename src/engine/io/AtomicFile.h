#pragma once
// Whole-file reads and crash-safe whole-file writes for the files the game keeps.
//
//   if (auto error = AtomicFile::Write(path, bytes)) Log::Error(error->message());
//
// Write puts the bytes into a temporary file beside the target ("<name>.tmp-<pid>-<n>"),
// flushes it to the disk and renames it over the target, then flushes the folder: a crash or a
// power cut leaves the old file or the new one, never a mix. On failure the target is
// untouched and the temporary file is removed. One left by a process that died mid-write is
// removed by the next Write of the same target, once its writer is no longer running; other
// files of the folder are never touched.
//
// No call throws; each failure names the path and the reason. Calls may come from any thread,
// but two writers of one path at once race (the last rename wins), so keep one writer a path.
// The short forms at the end report success as a bool and put the reason alone (without the
// path, which the caller names in its own line) into `error`.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Statics.h"
#include "engine/io/FileError.h"
#include "engine/io/FileResult.h"

namespace engine {

class AtomicFile {
 public:
  // Far above any save file, low enough that a wrong path (a device, a huge file) cannot make
  // the game read it whole.
  static constexpr std::size_t kDefaultReadLimit = std::size_t{16} << 20;

  // Replaces (or creates) `target` with `bytes`. nullopt on success.
  static std::optional<FileError> Write(const std::filesystem::path& target,
                                        std::span<const std::uint8_t> bytes);

  // The whole content of a regular file; TooLarge past `maxBytes`, NotFound when it is missing.
  // Never blocks on a pipe or a device at the path: those are refused.
  static FileResult<std::vector<std::uint8_t>> Read(const std::filesystem::path& file,
                                                    std::size_t maxBytes = kDefaultReadLimit);

  // Renames `file` to "<name>.unreadable-<UTC time, YYYYMMDDTHHMMSSZ>" in its folder (adding
  // "-2", "-3" ... when that name is taken, never replacing a file) and returns the new path.
  static FileResult<std::filesystem::path> MoveAside(const std::filesystem::path& file);
  // The same at a given time, for tests.
  static FileResult<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                                     std::chrono::system_clock::time_point now);
  // For a file that was read but not wholly understood: writes `bytes` (what was read from
  // `file`) under the name MoveAside would give it, never replacing a file, and leaves `file`
  // where it is until its next save replaces it. Returns the copy's path.
  static FileResult<std::filesystem::path> CopyAside(const std::filesystem::path& file,
                                                     std::span<const std::uint8_t> bytes);

  // Whether anything (a file, a folder ...) is at the path; false when that cannot be known.
  static bool Exists(const std::filesystem::path& path);

  // Short forms. `error` may be null.
  static bool Write(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                    std::string* error);
  static bool Read(const std::filesystem::path& file, std::vector<std::uint8_t>* bytes,
                   std::string* error);
  static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                                        std::string* error);
  static std::optional<std::filesystem::path> CopyAside(const std::filesystem::path& file,
                                                        std::span<const std::uint8_t> bytes,
                                                        std::string* error);

  // Tests only: called by Write with the temporary file's path after it has been written and
  // flushed, just before the rename, so that a test can stop the process there.
  static inline Static<std::function<void(const std::filesystem::path& temporary)>>
      beforeRenameForTests;
};

}  // namespace engine
