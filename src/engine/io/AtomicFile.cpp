#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <string>
#include <system_error>

#include <fmt/format.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string Reason(int error) {
  return std::generic_category().message(error);
}

FileError Error(FileErrorKind kind, const fs::path& path, std::string reason) {
  return FileError{kind, path, std::move(reason)};
}

// ENOENT alone becomes NotFound. From Write() it can mean that the target's folder does not exist.
FileError ErrnoError(const fs::path& path, std::string_view doing, int error) {
  const FileErrorKind kind = error == ENOENT ? FileErrorKind::NotFound : FileErrorKind::Failed;
  return Error(kind, path, fmt::format("{}: {}", doing, Reason(error)));
}

fs::path FolderOf(const fs::path& file) {
  fs::path folder = file.parent_path();
  // A bare file name has an empty parent, which open() would refuse; "." names the working
  // directory.
  return folder.empty() ? fs::path(".") : folder;
}

// Closes on every path out of a function.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the error close found (a deferred write error on some systems).
  int Close() {
    const int result = ::close(fd_);
    // Reset even when close failed, so the destructor does not close a number that another open
    // may have been given since.
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write() may take only part of the data, so each round goes on from done: if 4096 of 10000
    // bytes were taken, the next call offers 5904.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      // A signal interrupted the call before it wrote anything, so the same range is tried again.
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// Makes the rename itself durable. Some file systems cannot flush a folder; the rename has
// happened all the same, so that is not a failure of the write.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Renames without ever replacing an existing file; EEXIST when the new name is taken.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  const int error = errno;
  // These two are read as the call or its flag not being supported here. Other errors go back as
  // they are, and MoveAside() answers EEXIST with another name.
  if (error != EINVAL && error != ENOSYS) return error;
  // File systems without renameat2: a hard link fails on an existing name as well.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  // Both names exist for a moment. If the old one cannot be removed, the new one is taken back, so
  // a failed move leaves the file where it was.
  if (::unlink(from.c_str()) != 0) {
    // Saved first, since the next unlink may change errno.
    const int unlinkError = errno;
    ::unlink(to.c_str());
    return unlinkError;
  }
  return 0;
}

// "<name>.tmp-<pid>-<n>": the pid tells whether the writer may still be at work.
fs::path TemporaryFor(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  return FolderOf(target) /
         fmt::format("{}.tmp-{}-{}", target.filename().string(), ::getpid(), counter++);
}

// The writer's pid when `name` is one of `target`'s temporary files, else 0.
pid_t WriterOfTemporary(const std::string& name, const std::string& target) {
  const std::string prefix = target + ".tmp-";
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
  const char* begin = name.data() + prefix.size();
  const char* end = name.data() + name.size();
  pid_t pid = 0;
  const auto [afterPid, pidError] = std::from_chars(begin, end, pid);
  if (pidError != std::errc() || afterPid == begin || pid <= 0 || afterPid == end ||
      *afterPid != '-')
    return 0;
  unsigned n = 0;
  const auto [afterN, nError] = std::from_chars(afterPid + 1, end, n);
  if (nError != std::errc() || afterN == afterPid + 1 || afterN != end) return 0;
  return pid;
}

// A save killed between creating its temporary file and the rename leaves the file behind.
// Only files of this target's naming whose writer has gone are removed: a live writer (another
// instance of the game) keeps its file, and a reused pid only delays the clean-up.
void RemoveStaleTemporaries(const fs::path& target) {
  const std::string name = target.filename().string();
  std::error_code error;
  fs::directory_iterator it(FolderOf(target), error);
  if (error) return;
  for (const fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) return;
    const pid_t writer = WriterOfTemporary(it->path().filename().string(), name);
    if (writer == 0 || writer == ::getpid()) continue;
    if (::kill(writer, 0) == 0 || errno != ESRCH) continue;
    std::error_code kind;
    if (!fs::is_regular_file(fs::symlink_status(it->path(), kind))) continue;
    ::unlink(it->path().c_str());
  }
}

// Writes `bytes` into a new temporary file beside `target` and flushes it; on failure nothing
// stays behind.
std::optional<FileError> WriteTemporary(const fs::path& target, std::span<const std::uint8_t> bytes,
                                        fs::path& temporary) {
  temporary = TemporaryFor(target);
  Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.get() < 0)
    return ErrnoError(
        target, fmt::format("cannot create a temporary file in {}", FolderOf(target).string()),
        errno);
  auto fail = [&](std::string_view doing, int error) {
    ::unlink(temporary.c_str());
    return ErrnoError(target, doing, error);
  };
  if (const int error = WriteAll(fd.get(), bytes)) return fail("cannot write", error);
  if (::fsync(fd.get()) != 0) return fail("cannot flush to disk", errno);
  if (const int error = fd.Close()) return fail("cannot close", error);
  return std::nullopt;
}

// Renames `from` to "<file's name>.unreadable-<stamp>[-n]" beside `file`, never replacing one.
FileResult<fs::path> PlaceAside(const fs::path& file, const fs::path& from,
                                std::chrono::system_clock::time_point now, std::string_view doing) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = file.filename().string() + ".unreadable-" + stamp;
  const fs::path folder = FolderOf(file);

  constexpr int kTries = 1000;
  for (int n = 1; n <= kTries; ++n) {
    const fs::path aside = folder / (n == 1 ? base : fmt::format("{}-{}", base, n));
    const int error = RenameNoReplace(from, aside);
    if (error == 0) {
      SyncFolder(folder);
      return aside;
    }
    if (error != EEXIST) return ErrnoError(file, doing, error);
  }
  return Error(FileErrorKind::Failed, file,
               fmt::format("{}: {} names starting with {} are taken", doing, kTries, base));
}

}  // namespace

std::optional<FileError> AtomicFile::Write(const fs::path& target,
                                           std::span<const std::uint8_t> bytes) {
  if (!target.has_filename())
    return Error(FileErrorKind::Failed, target, "cannot write: the path names no file");
  RemoveStaleTemporaries(target);
  fs::path temporary;
  if (auto error = WriteTemporary(target, bytes, temporary)) return error;

  if (const auto& hook = beforeRenameForTests.get()) hook(temporary);

  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return ErrnoError(
        target, fmt::format("cannot rename {} over it", temporary.filename().string()), error);
  }
  SyncFolder(FolderOf(target));
  return std::nullopt;
}

FileResult<std::vector<std::uint8_t>> AtomicFile::Read(const fs::path& file, std::size_t maxBytes) {
  // Non-blocking so that a pipe at the path cannot stall the open; refused below.
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return ErrnoError(file, "cannot open", errno);
  struct stat info {};
  // Asks about the open descriptor rather than the path, so the checks below hold for the very
  // file that is read.
  if (::fstat(fd.get(), &info) != 0) return ErrnoError(file, "cannot inspect", errno);
  if (S_ISDIR(info.st_mode)) return Error(FileErrorKind::Failed, file, "is a folder, not a file");
  if (!S_ISREG(info.st_mode)) return Error(FileErrorKind::Failed, file, "is not a regular file");
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes)
    return Error(
        FileErrorKind::TooLarge, file,
        fmt::format("is {} bytes, more than the {} a file may have here", info.st_size, maxBytes));

  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  // One byte past the limit tells a file that grew while being read from one that did not.
  for (;;) {
    // A full buffer does not prove the end of the file; only a read of 0 does. With 100 bytes and
    // a limit of 1000, the buffer grows to 1001 and the next read returns 0.
    if (done == bytes.size()) {
      if (bytes.size() > maxBytes) break;
      bytes.resize(std::min(maxBytes + 1, bytes.size() + 4096));
    }
    const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrnoError(file, "cannot read", errno);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done > maxBytes)
    return Error(
        FileErrorKind::TooLarge, file,
        fmt::format("grew past the {} bytes a file may have here while being read", maxBytes));
  // Cuts off the room that was added but not filled.
  bytes.resize(done);
  return bytes;
}

FileResult<fs::path> AtomicFile::MoveAside(const fs::path& file) {
  return MoveAside(file, std::chrono::system_clock::now());
}

FileResult<fs::path> AtomicFile::MoveAside(const fs::path& file,
                                           std::chrono::system_clock::time_point now) {
  if (!file.has_filename())
    return Error(FileErrorKind::Failed, file, "cannot move aside: the path names no file");
  return PlaceAside(file, file, now, "cannot move aside");
}

FileResult<fs::path> AtomicFile::CopyAside(const fs::path& file,
                                           std::span<const std::uint8_t> bytes) {
  if (!file.has_filename())
    return Error(FileErrorKind::Failed, file, "cannot copy aside: the path names no file");
  fs::path temporary;
  if (auto error = WriteTemporary(file, bytes, temporary)) return *error;
  FileResult<fs::path> placed =
      PlaceAside(file, temporary, std::chrono::system_clock::now(), "cannot copy aside");
  if (!placed) ::unlink(temporary.c_str());
  return placed;
}

bool AtomicFile::Exists(const fs::path& path) {
  std::error_code error;
  // Looks at a link itself and not at what it points to, so a dangling link counts as existing.
  // The error argument keeps a failed lookup from throwing.
  return fs::exists(fs::symlink_status(path, error));
}

bool AtomicFile::Write(const fs::path& target, std::span<const std::uint8_t> bytes,
                       std::string* error) {
  const std::optional<FileError> failure = Write(target, bytes);
  // Passes on the reason only, without kind or path. The string may be null and is left alone on
  // success.
  if (failure && error) *error = failure->reason;
  return !failure;
}

bool AtomicFile::Read(const fs::path& file, std::vector<std::uint8_t>* bytes, std::string* error) {
  FileResult<std::vector<std::uint8_t>> result = Read(file);
  if (!result) {
    if (error) *error = result.error().reason;
    return false;
  }
  // With a null bytes the file is still read in full, and the result only tells whether that
  // worked.
  if (bytes) *bytes = std::move(result.value());
  return true;
}

namespace {

std::optional<fs::path> Short(FileResult<fs::path> result, std::string* error) {
  if (!result) {
    if (error) *error = result.error().reason;
    return std::nullopt;
  }
  return result.value();
}

}  // namespace

std::optional<fs::path> AtomicFile::MoveAside(const fs::path& file, std::string* error) {
  return Short(MoveAside(file), error);
}

std::optional<fs::path> AtomicFile::CopyAside(const fs::path& file,
                                              std::span<const std::uint8_t> bytes,
                                              std::string* error) {
  return Short(CopyAside(file, bytes), error);
}

}  // namespace engine
