#pragma once
// Opening a web page in the system's browser: the page's address goes to xdg-open as its one
// argument, started directly (never through a shell), so nothing in the address can become a
// command. Only https:// addresses are opened. The call never waits for the browser: a thread
// of its own collects xdg-open's exit and logs a failure.
//
// Main thread.

#include <string>

#include "engine/core/Statics.h"

namespace engine {

class WebBrowser {
 public:
  // The program that opens pages: a name looked up in PATH, or a path. Tests point it at a
  // stand-in.
  static inline Static<std::string> command{std::string("xdg-open")};

  // False, with a warning in the log, when the address is refused or the program cannot be
  // started.
  static bool Open(const std::string& url);
};

}  // namespace engine
