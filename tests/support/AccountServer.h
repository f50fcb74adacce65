#pragma once
// The account server of tools/ on a free loopback port, for the tests of the HTTPS client, the
// user session and the program; and certificates made with openssl for the test, so that a test
// can trust the server, trust another authority, or meet a certificate for another host.
//
//   AccountServer server(folder);              // self-signed for 127.0.0.1, in `folder`
//   ASSERT_TRUE(server.started()) << server.failure();
//   server.url();        // "https://127.0.0.1:PORT"
//   server.caFile();     // the certificate to trust
//   server.Requests("POST /users/sign_in.json");   // how many have arrived
//
// The server is stopped (SIGTERM) and waited for when the object goes.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace engine::test {

// Runs a program (looked up in PATH) with `args` and waits for it; its exit code, or -1.
inline int RunProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A self-signed certificate (it is its own authority) for `host`, with its key, in `folder`.
// False when openssl fails.
inline bool MakeCertificate(const std::filesystem::path& folder, const std::string& host,
                            std::filesystem::path& cert, std::filesystem::path& key) {
  std::filesystem::create_directories(folder);
  cert = folder / "cert.pem";
  key = folder / "key.pem";
  const bool ip = host.find_first_not_of("0123456789.") == std::string::npos;
  return RunProgram({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                     "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj", "/CN=" + host,
                     "-addext", std::string("subjectAltName=") + (ip ? "IP:" : "DNS:") + host,
                     "-keyout", key.string(), "-out", cert.string()}) == 0;
}

class AccountServer {
 public:
  struct Options {
    // "normal", "not-json", "huge" or "silent" (the server's --answer).
    std::string answer = "normal";
    // The host the certificate is made for; the server listens on 127.0.0.1 whatever it is.
    std::string certificateHost = "127.0.0.1";
  };

  explicit AccountServer(const std::filesystem::path& folder) : AccountServer(folder, Options{}) {}
  AccountServer(const std::filesystem::path& folder, const Options& options) {
    std::filesystem::path key;
    if (!MakeCertificate(folder / "server", options.certificateHost, caFile_, key)) {
      failure_ = "openssl could not make the server's certificate";
      return;
    }
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
      failure_ = "no pipe";
      return;
    }
    const std::vector<std::string> args = {BM_PYTHON,    "-B",       BM_ACCOUNT_SERVER, "--port",
                                           "0",          "--cert",   caFile_.string(),  "--key",
                                           key.string(), "--answer", options.answer};
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    const int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (failed != 0) {
      ::close(out[0]);
      failure_ = "the server could not be started";
      pid_ = -1;
      return;
    }
    output_ = out[0];
    const std::string first = FirstLine(std::chrono::seconds(20));
    const std::string prefix = "listening on ";
    if (first.rfind(prefix, 0) != 0) {
      failure_ = "the server did not start: " + first;
      return;
    }
    url_ = first.substr(prefix.size());
    reader_ = std::thread([this] { ReadLines(); });
  }
  ~AccountServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (reader_.joinable()) reader_.join();
    if (output_ >= 0) ::close(output_);
  }
  AccountServer(const AccountServer&) = delete;
  AccountServer& operator=(const AccountServer&) = delete;

  bool started() const { return !url_.empty(); }
  const std::string& failure() const { return failure_; }
  const std::string& url() const { return url_; }
  const std::filesystem::path& caFile() const { return caFile_; }

  // Lines the server has printed so far that begin with `start` ("POST /users.json").
  std::size_t Requests(const std::string& start) const {
    std::lock_guard guard(lock_);
    std::size_t count = 0;
    for (const std::string& line : lines_) count += line.rfind(start, 0) == 0 ? 1 : 0;
    return count;
  }
  std::vector<std::string> lines() const {
    std::lock_guard guard(lock_);
    return lines_;
  }

 private:
  std::string FirstLine(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (pending_.find('\n') == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd p{output_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char chunk[512];
      const ssize_t got = ::read(output_, chunk, sizeof chunk);
      if (got <= 0) break;
      pending_.append(chunk, static_cast<std::size_t>(got));
    }
    const std::size_t end = pending_.find('\n');
    std::string line = pending_.substr(0, end);
    pending_.erase(0, end == std::string::npos ? pending_.size() : end + 1);
    return line;
  }

  // Until the server's output ends, which its stop brings.
  void ReadLines() {
    for (;;) {
      std::size_t end;
      while ((end = pending_.find('\n')) != std::string::npos) {
        std::lock_guard guard(lock_);
        lines_.push_back(pending_.substr(0, end));
        pending_.erase(0, end + 1);
      }
      char chunk[4096];
      const ssize_t got = ::read(output_, chunk, sizeof chunk);
      if (got <= 0) return;
      pending_.append(chunk, static_cast<std::size_t>(got));
    }
  }

  pid_t pid_ = -1;
  int output_ = -1;
  std::string pending_;
  std::string url_;
  std::string failure_;
  std::filesystem::path caFile_;
  std::thread reader_;
  mutable std::mutex lock_;
  std::vector<std::string> lines_;
};

}  // namespace engine::test
