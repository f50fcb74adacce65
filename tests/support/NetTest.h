#pragma once
// Helpers for the tests of the network clients: what the process holds (threads, open files),
// and loopback servers that misbehave in ways a real server can.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace engine::test {

// Entries of a /proc folder of this process: /proc/self/task holds one per thread,
// /proc/self/fd one per open file or socket.
inline std::size_t ProcEntries(const char* folder) {
  std::size_t count = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    ++count;
  return count;
}
inline std::size_t ThreadCount() {
  return ProcEntries("/proc/self/task");
}
inline std::size_t OpenFileCount() {
  return ProcEntries("/proc/self/fd");
}

// A loopback port on which nothing listens: bound, then closed again.
inline std::uint16_t ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

// A loopback server whose queue of connections is full and which never accepts: the kernel
// drops every further connection request, so a client's connect waits for an answer that never
// comes, as with a linker on a machine that hangs.
class HangingServer {
 public:
  HangingServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 0);
    socklen_t size = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    // A queue of length 0 still holds one connection; this one fills it.
    filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  ~HangingServer() {
    ::close(filler_);
    ::close(listener_);
  }
  HangingServer(const HangingServer&) = delete;
  HangingServer& operator=(const HangingServer&) = delete;

  std::uint16_t port() const { return port_; }

 private:
  int listener_ = -1;
  int filler_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace engine::test
