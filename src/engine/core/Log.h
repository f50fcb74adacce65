#pragma once
// Plain-text log lines at three levels. Texts are written exactly as given (rich-text colour
// tags included), so tests and players read the same words.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

namespace engine {

class Object;

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
  std::string context;  // name of the object the line is about, or empty
};

class Log {
 public:
  static void Info(std::string_view text, const Object* context = nullptr);
  static void Warning(std::string_view text, const Object* context = nullptr);
  static void Error(std::string_view text, const Object* context = nullptr);

  // Formatting forms; they need at least one argument so that a plain text containing braces
  // is never taken for a format string.
  template <class A0, class... A>
  requires(!std::is_convertible_v<A0, const Object*>) static void Info(
      fmt::format_string<A0, A...> f, A0&& a0, A&&... a) {
    Write(LogLevel::Info, fmt::format(f, std::forward<A0>(a0), std::forward<A>(a)...));
  }
  template <class A0, class... A>
  requires(!std::is_convertible_v<A0, const Object*>) static void Warning(
      fmt::format_string<A0, A...> f, A0&& a0, A&&... a) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<A0>(a0), std::forward<A>(a)...));
  }
  template <class A0, class... A>
  requires(!std::is_convertible_v<A0, const Object*>) static void Error(
      fmt::format_string<A0, A...> f, A0&& a0, A&&... a) {
    Write(LogLevel::Error, fmt::format(f, std::forward<A0>(a0), std::forward<A>(a)...));
  }

  // Thread-safe: the linker client's threads log too.
  static void Write(LogLevel level, std::string_view text, const Object* context = nullptr);

  // Adds a file that receives every later line. Returns false (and logs why) when the file
  // cannot be opened; the other sinks keep working.
  static bool AddFile(const std::filesystem::path& file);
  // Lines at `level` and above go to standard error unless switched off (tests switch it off
  // to keep output short).
  static void SetConsole(bool enabled);
  static void SetConsoleLevel(LogLevel level);
  // Drops the file sinks; called when a run ends.
  static void CloseFiles();
};

// Collects every line written while it is alive; several may be alive at once.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> entries() const;
  // Texts of the lines at a level, in order.
  std::vector<std::string> Lines(LogLevel level) const;
  bool Contains(LogLevel level, std::string_view text) const;
  // True when a line at the level contains the fragment.
  bool ContainsFragment(LogLevel level, std::string_view fragment) const;
  std::size_t Count(LogLevel level) const;
  void Clear();

 private:
  friend class Log;
  void Add(const LogEntry& entry);
  struct State;
  State* state_;
};

}  // namespace engine
