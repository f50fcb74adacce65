/*
 * Wraps one asio TCP socket whose calls run on the caller's thread, without a background thread
 * for asio. Connect runs the io_context in short slices to watch for cancel and timeout, then
 * makes the socket non-blocking, which ReadAvailable and Send rely on. An error while reading or a
 * send given up clears the connected flag, after which both return at once; the socket stays open
 * until Close.
 */
#include "engine/net/TcpConnection.h"

#include <algorithm>
#include <array>
#include <optional>
#include <thread>

#include <fmt/format.h>
#include <asio.hpp>

namespace engine {
namespace {

using Steady = std::chrono::steady_clock;

// How often a waiting connect or send looks at its cancel flag.
constexpr auto kWaitSlice = std::chrono::milliseconds(5);
constexpr std::size_t kReadChunk = 64 * 1024;

bool WouldBlock(const asio::error_code& ec) {
  return ec == asio::error::would_block || ec == asio::error::try_again;
}

std::string Describe(const asio::ip::tcp::endpoint& endpoint) {
  const asio::ip::address address = endpoint.address();
  return address.is_v6() ? fmt::format("[{}]:{}", address.to_string(), endpoint.port())
                         : fmt::format("{}:{}", address.to_string(), endpoint.port());
}

}  // namespace

// The context is declared before the socket, so that it is destroyed after the socket that uses
// it.
struct TcpConnection::Impl {
  asio::io_context io;
  asio::ip::tcp::socket socket{io};
  std::array<char, kReadChunk> chunk{};
};

TcpConnection::TcpConnection(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  connected_ = true;
}

TcpConnection::~TcpConnection() {
  Close();
}

std::unique_ptr<TcpConnection> TcpConnection::Connect(std::string_view ip, std::uint16_t port,
                                                      std::chrono::milliseconds timeout,
                                                      const std::atomic<bool>& cancel,
                                                      std::string& error) {
  asio::error_code ec;
  const asio::ip::address address = asio::ip::make_address(std::string(ip), ec);
  if (ec) {
    error = fmt::format("'{}' is not an IP address", ip);
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  // Empty while the connect is pending. The handler writes to it by reference, so no path may
  // leave this function before the handler has run.
  std::optional<asio::error_code> result;
  impl->socket.async_connect(asio::ip::tcp::endpoint(address, port),
                             [&result](const asio::error_code& e) { result = e; });
  const auto deadline = Steady::now() + timeout;
  bool gaveUp = false;
  while (!result) {
    if (cancel.load()) {
      error = "the attempt was cancelled";
      gaveUp = true;
    } else if (Steady::now() >= deadline) {
      error = fmt::format("no answer within {} ms", timeout.count());
      gaveUp = true;
    }
    if (gaveUp) {
      // Closing aborts the pending connect; its handler still has to run before `result` goes.
      impl->socket.close(ec);
      impl->io.restart();
      impl->io.run();
      return nullptr;
    }
    // A context that ran out of work counts as stopped and would run nothing more without a
    // restart.
    impl->io.restart();
    impl->io.run_for(kWaitSlice);
  }
  if (*result) {
    error = result->message();
    return nullptr;
  }
  impl->socket.set_option(asio::ip::tcp::no_delay(true), ec);
  // From here on, an empty receive buffer or a full send buffer gives "would block" instead of
  // holding up the thread.
  if (!ec) impl->socket.non_blocking(true, ec);
  if (ec) {
    error = ec.message();
    return nullptr;
  }
  return std::unique_ptr<TcpConnection>(new TcpConnection(std::move(impl)));
}

// Appends what has already arrived, up to max bytes, and returns the count. With a max of 100000
// the first read asks for up to 65536 bytes and, if it gets them all, the next for 34464. Bytes
// read before the stream ended are still returned.
std::size_t TcpConnection::ReadAvailable(std::string& out, std::size_t max) {
  if (!connected()) return 0;
  std::size_t total = 0;
  while (total < max) {
    asio::error_code ec;
    const std::size_t want = std::min(impl_->chunk.size(), max - total);
    const std::size_t got = impl_->socket.read_some(asio::buffer(impl_->chunk.data(), want), ec);
    if (WouldBlock(ec)) break;
    if (ec) {
      // The end of the stream or a broken connection: nothing more will come.
      connected_ = false;
      break;
    }
    out.append(impl_->chunk.data(), got);
    total += got;
  }
  return total;
}

bool TcpConnection::Send(std::string_view data, std::chrono::milliseconds timeout,
                         const std::atomic<bool>& cancel) {
  if (!connected()) return false;
  // One deadline covers the whole text, but it is looked at only when the socket has no room, so a
  // send that keeps moving may run past it.
  const auto deadline = Steady::now() + timeout;
  std::size_t sent = 0;
  while (sent < data.size()) {
    asio::error_code ec;
    sent += impl_->socket.write_some(asio::buffer(data.data() + sent, data.size() - sent), ec);
    if (!ec) continue;
    if (!WouldBlock(ec) || cancel.load() || Steady::now() >= deadline) {
      // Part of the text may already be sent, and anything sent later would follow a broken-off
      // message, so the connection is given up.
      connected_ = false;
      return false;
    }
    // The peer reads slower than we write; its buffer fills only when it stops reading.
    std::this_thread::sleep_for(kWaitSlice);
  }
  return true;
}

void TcpConnection::Close() {
  connected_ = false;
  // Makes a second Close harmless, such as the destructor's after an explicit one.
  if (!impl_ || !impl_->socket.is_open()) return;
  asio::error_code ignored;
  impl_->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  impl_->socket.close(ignored);
}

std::string TcpConnection::remoteEndpoint() const {
  asio::error_code ec;
  const auto endpoint = impl_->socket.remote_endpoint(ec);
  // A socket that is closed or no longer connected has no endpoint to report and gives "?".
  return ec ? std::string("?") : Describe(endpoint);
}

std::string TcpConnection::localEndpoint() const {
  asio::error_code ec;
  const auto endpoint = impl_->socket.local_endpoint(ec);
  return ec ? std::string("?") : Describe(endpoint);
}

}  // namespace engine
