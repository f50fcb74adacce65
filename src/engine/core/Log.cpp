/*
 * Sends each log line to the live captures, the console and the open log files from one place,
 * Log::Write. The sinks sit in one shared structure behind a mutex, so lines from several threads
 * reach the outputs in the same order. Each capture registers itself on construction, stores its
 * own entries behind a second mutex and leaves the list on destruction. Write takes the sinks'
 * mutex first and the capture's second, and the capture queries take only the latter.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "engine/core/Object.h"

namespace engine {

struct LogCapture::State {
  mutable std::mutex mutex;
  std::vector<LogEntry> entries;
};

namespace {

struct Sinks {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> console;
  std::vector<std::shared_ptr<spdlog::logger>> files;
  std::vector<LogCapture*> captures;
  bool consoleEnabled = true;
  LogLevel consoleLevel = LogLevel::Info;
};

Sinks& sinks() {
  // Built on first use, so logging also works from the initialisers of other static objects.
  static Sinks s;
  return s;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return spdlog::level::info;
    case LogLevel::Warning:
      return spdlog::level::warn;
    case LogLevel::Error:
      return spdlog::level::err;
  }
  return spdlog::level::info;
}

std::shared_ptr<spdlog::logger> MakeConsole() {
  auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
  auto logger = std::make_shared<spdlog::logger>("console", sink);
  logger->set_pattern("[%l] %v");
  logger->set_level(spdlog::level::info);
  return logger;
}

}  // namespace

void Log::Info(std::string_view text, const Object* context) {
  Write(LogLevel::Info, text, context);
}
void Log::Warning(std::string_view text, const Object* context) {
  Write(LogLevel::Warning, text, context);
}
void Log::Error(std::string_view text, const Object* context) {
  Write(LogLevel::Error, text, context);
}

void Log::Write(LogLevel level, std::string_view text, const Object* context) {
  LogEntry entry{level, std::string(text), context ? context->name() : std::string()};
  Sinks& s = sinks();
  std::lock_guard lock(s.mutex);
  // Captures come before the console checks, so they receive lines that the console level or
  // switch would drop.
  for (LogCapture* capture : s.captures) capture->Add(entry);
  // Only the console and files get the context suffix: text "Missing" with context "Player" prints
  // as "Missing [Player]", while captures keep the two fields apart.
  const std::string line =
      entry.context.empty() ? entry.text : fmt::format("{} [{}]", entry.text, entry.context);
  if (s.consoleEnabled && level >= s.consoleLevel) {
    // Created at the first line that passes the filter, so a run with the console off never makes
    // it.
    if (!s.console) s.console = MakeConsole();
    s.console->log(ToSpd(level), line);
  }
  for (auto& file : s.files) {
    file->log(ToSpd(level), line);
    // Flushed per line, so the latest lines are not left in the stream buffer if the process stops
    // abruptly.
    file->flush();
  }
}

bool Log::AddFile(const std::filesystem::path& file) {
  std::shared_ptr<spdlog::logger> logger;
  try {
    // The true argument empties an existing file on opening.
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), true);
    logger = std::make_shared<spdlog::logger>("file", sink);
    logger->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
  } catch (const std::exception& e) {
    // Reported before the lock below is taken: Error ends in Write, which locks the same
    // non-recursive mutex and would deadlock.
    Error(fmt::format("Cannot open the log file {}: {}", file.string(), e.what()));
    return false;
  }
  Sinks& s = sinks();
  std::lock_guard lock(s.mutex);
  s.files.push_back(std::move(logger));
  return true;
}

void Log::SetConsole(bool enabled) {
  Sinks& s = sinks();
  std::lock_guard lock(s.mutex);
  s.consoleEnabled = enabled;
}

void Log::SetConsoleLevel(LogLevel level) {
  Sinks& s = sinks();
  std::lock_guard lock(s.mutex);
  s.consoleLevel = level;
}

void Log::CloseFiles() {
  Sinks& s = sinks();
  std::lock_guard lock(s.mutex);
  // Dropping the last reference to a file logger closes its file.
  s.files.clear();
}

LogCapture::LogCapture() : state_(new State) {
  Sinks& s = sinks();
  std::lock_guard lock(s.mutex);
  s.captures.push_back(this);
}

LogCapture::~LogCapture() {
  {
    // Unregistering waits for a Write in progress on another thread. Once the lock is released no
    // Write can reach this capture, so its state can be deleted.
    Sinks& s = sinks();
    std::lock_guard lock(s.mutex);
    std::erase(s.captures, this);
  }
  delete state_;
}

void LogCapture::Add(const LogEntry& entry) {
  std::lock_guard lock(state_->mutex);
  state_->entries.push_back(entry);
}

std::vector<LogEntry> LogCapture::entries() const {
  std::lock_guard lock(state_->mutex);
  // Returns a copy, so the caller can go through it while other threads keep logging.
  return state_->entries;
}

std::vector<std::string> LogCapture::Lines(LogLevel level) const {
  std::lock_guard lock(state_->mutex);
  std::vector<std::string> lines;
  for (const LogEntry& e : state_->entries)
    if (e.level == level) lines.push_back(e.text);
  return lines;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(state_->mutex);
  // Matches the whole text without the context suffix; ContainsFragment accepts a part of it.
  return std::any_of(state_->entries.begin(), state_->entries.end(),
                     [&](const LogEntry& e) { return e.level == level && e.text == text; });
}

bool LogCapture::ContainsFragment(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(state_->mutex);
  return std::any_of(state_->entries.begin(), state_->entries.end(), [&](const LogEntry& e) {
    return e.level == level && e.text.find(fragment) != std::string::npos;
  });
}

std::size_t LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(state_->mutex);
  return static_cast<std::size_t>(
      std::count_if(state_->entries.begin(), state_->entries.end(),
                    [&](const LogEntry& e) { return e.level == level; }));
}

void LogCapture::Clear() {
  std::lock_guard lock(state_->mutex);
  state_->entries.clear();
}

}  // namespace engine
