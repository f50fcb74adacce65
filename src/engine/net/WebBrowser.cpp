/*
 * Checks the address, spawns the program named by `command` with it, and leaves the waiting to a
 * detached thread. Open's true therefore says only that the program started; a bad exit is known
 * later and reaches just the log.
 */
#include "engine/net/WebBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/net/HttpsClient.h"

extern char** environ;

namespace engine {

bool WebBrowser::Open(const std::string& url) {
  std::string error;
  if (!HttpsClient::IsHttpsUrl(url, error)) {
    Log::Warning(fmt::format("WebBrowser: not opened: {}", error));
    return false;
  }
  const std::string program = command.get();
  // The pointers lead into program and url, which outlive the spawn call.
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()),
                             nullptr};
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  // posix_spawnp returns the error number itself, so strerror gets that and not errno.
  if (failed != 0) {
    Log::Warning(fmt::format("WebBrowser: {} could not be started to open {}: {}", program, url,
                             std::strerror(failed)));
    return false;
  }
  Log::Info(fmt::format("WebBrowser: opening {}", url));
  // xdg-open may stay until the browser it started ends; its exit is collected aside.
  std::thread([pid, program, url] {
    int status = 0;
    // A signal can interrupt the wait; without collecting the exit the child would stay a zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      Log::Warning(fmt::format("WebBrowser: {} did not open {} (exit status {})", program, url,
                               WIFEXITED(status) ? WEXITSTATUS(status) : -1));
  }).detach();
  return true;
}

}  // namespace engine
