#pragma once
// One TCP connection to a server, with Nagle's algorithm off so that short lines leave at once.
//
// Nothing here blocks for long: Connect gives up after its timeout or as soon as `cancel` turns
// true, reads take only what has already arrived, and a send waits at most its timeout for room
// in the socket's buffer. A thread that owns a connection can therefore always be stopped within
// a few milliseconds by a flag it checks.
//
// A connection is used by one thread at a time; handing it to another thread (the connect thread
// makes it, the reader uses it, whoever stops the reader closes it) needs the usual hand-over
// (a lock, a join). connected() alone may be read from any thread.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class TcpConnection {
 public:
  ~TcpConnection();
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;

  // Connects to `ip` (an IPv4 or IPv6 address, no host name) and `port`. Returns null, with the
  // reason in `error`, when the address does not parse, the server refuses, `timeout` passes or
  // `cancel` becomes true (it is looked at every few milliseconds).
  static std::unique_ptr<TcpConnection> Connect(std::string_view ip, std::uint16_t port,
                                                std::chrono::milliseconds timeout,
                                                const std::atomic<bool>& cancel,
                                                std::string& error);

  // The state after the last connect, send or receive: false once the peer closed the
  // connection, a read or a send failed, or Close() was called.
  bool connected() const { return connected_.load(); }

  // Appends to `out` what has already arrived, at most `max` bytes, without waiting. Returns the
  // number of bytes read; 0 when nothing is waiting. Finding the connection closed by the peer
  // or broken reads 0 and leaves it not connected.
  std::size_t ReadAvailable(std::string& out, std::size_t max);

  // Sends all of `data`. Waits for room in the socket's buffer at most `timeout`, and not at all
  // once `cancel` is true. False (and not connected from then on) when the data could not be
  // sent whole.
  bool Send(std::string_view data, std::chrono::milliseconds timeout,
            const std::atomic<bool>& cancel);

  // Closes the socket; later calls do nothing. The connection reads as not connected.
  void Close();

  // The peer's and this end's "address:port", for log lines.
  std::string remoteEndpoint() const;
  std::string localEndpoint() const;

 private:
  struct Impl;
  explicit TcpConnection(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> impl_;
  std::atomic<bool> connected_{false};
};

}  // namespace engine
