/*
 * Runs connection attempts and the polling loop on two threads, with the work itself passed in as
 * functions. An attempt normally closes the old connection, makes a new one and starts the reader,
 * which polls until PauseBetweenPolls returns false. Each thread has an atomic stop flag, and the
 * connection handle is swapped under its own lock.
 */
#include "engine/net/TcpClient.h"

#include <exception>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// A thread body that must not take the process down: an escaping exception would end it.
void RunGuarded(const std::function<void()>& body, const char* what) {
  try {
    body();
  } catch (const std::exception& e) {
    Log::Error(fmt::format("TcpClient: the {} thread stopped on an error: {}", what, e.what()));
  } catch (...) {
    Log::Error(fmt::format("TcpClient: the {} thread stopped on an unknown error", what));
  }
}

}  // namespace

TcpClient::TcpClient() : TcpClient(Settings{}) {}

TcpClient::TcpClient(Settings settings)
    : settings_(settings), pollIntervalMs_(settings.pollInterval.count()) {}

TcpClient::~TcpClient() {
  Close();
}

void TcpClient::set_pollInterval(std::chrono::milliseconds interval) {
  settings_.pollInterval = interval;
  // The reader takes the interval from this atomic copy, so it can change while the loop runs.
  pollIntervalMs_ = interval.count();
}

std::shared_ptr<TcpConnection> TcpClient::connection() const {
  std::lock_guard lock(connectionLock_);
  return connection_;
}

bool TcpClient::IsConnectionLost() const {
  std::lock_guard lock(connectionLock_);
  return !connection_ || !connection_->connected();
}

bool TcpClient::StartConnectThread(std::function<void()> attempt) {
  if (connecting_.load()) return false;
  JoinConnectThread();  // the previous attempt has finished: this returns at once
  cancelConnect_ = false;
  // Set before the thread exists, so that a second call right after this one is already refused.
  connecting_ = true;
  connectThread_ = std::thread([this, attempt = std::move(attempt)] {
    RunGuarded(attempt, "connect");
    connecting_ = false;
  });
  return true;
}

std::shared_ptr<TcpConnection> TcpClient::Connect(std::string_view ip, std::uint16_t port,
                                                  std::string& error) {
  std::shared_ptr<TcpConnection> made =
      TcpConnection::Connect(ip, port, settings_.connectTimeout, cancelConnect_, error);
  // Locked only after connecting, which can take the whole timeout, so that connection() does not
  // block meanwhile.
  std::lock_guard lock(connectionLock_);
  connection_ = made;
  return made;
}

void TcpClient::CloseConnection() {
  // The reader goes first, because it uses the connection without a lock.
  StopReader();
  std::shared_ptr<TcpConnection> old;
  {
    std::lock_guard lock(connectionLock_);
    old = std::move(connection_);
  }
  if (old) old->Close();
}

void TcpClient::StartReader(std::function<void()> loop) {
  std::lock_guard lock(readerLock_);
  if (readerThread_.joinable()) {
    readerStop_ = true;
    { std::lock_guard pause(pauseLock_); }
    pauseWake_.notify_all();
    readerThread_.join();
  }
  // Cleared only after the join; any sooner, the old loop could miss its stop and run on.
  readerStop_ = false;
  readerRunning_ = true;
  readerThread_ = std::thread([this, loop = std::move(loop)] {
    RunGuarded(loop, "reader");
    readerRunning_ = false;
  });
}

void TcpClient::StopReader() {
  std::lock_guard lock(readerLock_);
  if (!readerThread_.joinable()) return;
  readerStop_ = true;
  // A thread cannot join itself, so the handle stays joinable for the next StartReader or
  // StopReader.
  if (readerThread_.get_id() == std::this_thread::get_id()) return;  // it ends after this poll
  {
    // Taken and released so that a reader about to wait sees the flag or gets the wake-up.
    std::lock_guard pause(pauseLock_);
  }
  pauseWake_.notify_all();
  readerThread_.join();
}

bool TcpClient::PauseBetweenPolls() {
  std::unique_lock lock(pauseLock_);
  pauseWake_.wait_for(lock, std::chrono::milliseconds(pollIntervalMs_.load()),
                      [this] { return readerStop_.load(); });
  return !readerStop_.load();
}

// Stopping the reader while this waits for room gives the send up, and the connection then counts
// as lost.
bool TcpClient::Send(TcpConnection& connection, std::string_view data) {
  return connection.Send(data, settings_.sendTimeout, readerStop_);
}

void TcpClient::JoinConnectThread() {
  if (connectThread_.joinable() && connectThread_.get_id() != std::this_thread::get_id())
    connectThread_.join();
}

void TcpClient::Close() {
  // The order matters: the flag ends a waiting connect, and the attempt is joined before the
  // reader is stopped, because it might still start a new one.
  cancelConnect_ = true;
  JoinConnectThread();
  CloseConnection();
}

}  // namespace engine
