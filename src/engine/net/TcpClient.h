#pragma once
// A client that keeps one TCP connection to a server on threads of its own, so that the frame
// loop never waits on the network: a connect thread per connection attempt and a reader thread
// that polls the connection at a fixed interval (20 ms unless set otherwise).
//
// The owner decides what an attempt and a poll do; this class keeps the threads and the
// connection handle straight:
//   - the main thread starts an attempt with StartConnectThread(), which refuses while the
//     previous attempt still runs, so there is never more than one;
//   - the attempt (on the connect thread) stops the old reader, replaces the connection with
//     Connect() and starts the new reader with StartReader();
//   - the reader's loop calls PauseBetweenPolls() after every poll and ends when it says so.
// Results reach the main thread through whatever the owner shares under its own locks.
//
// Close() (also run by the destructor) cancels a running attempt, stops the reader and closes
// the connection; it returns within a few milliseconds plus the time of one poll. It must not
// be called from the client's own threads.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "engine/net/TcpConnection.h"

namespace engine {

class TcpClient {
 public:
  struct Settings {
    // Pause of the reader between two polls.
    std::chrono::milliseconds pollInterval{20};
    // How long one attempt waits for the server to answer.
    std::chrono::milliseconds connectTimeout{5000};
    // How long a send may wait for room in the socket's buffer before the connection counts as
    // lost (a server that stopped reading).
    std::chrono::milliseconds sendTimeout{1000};
  };

  TcpClient();
  explicit TcpClient(Settings settings);
  ~TcpClient();
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  const Settings& settings() const { return settings_; }
  // Takes effect at the next poll and the next attempt.
  void set_pollInterval(std::chrono::milliseconds interval);

  // The connection handle; null before the first successful attempt and after Close(). Any
  // thread; the handle is read and written under a lock, the connection itself is the reader's.
  std::shared_ptr<TcpConnection> connection() const;
  // True when there is no connection or it is not connected. Any thread.
  bool IsConnectionLost() const;

  // Main thread: runs `attempt` on a new connect thread. False, and nothing started, while the
  // previous attempt is still running.
  bool StartConnectThread(std::function<void()> attempt);
  // Whether an attempt is running now.
  bool connecting() const { return connecting_.load(); }

  // Connect thread: connects with the client's timeout, cancelled by Close(). On success the
  // new connection replaces the handle; on failure the handle is left empty. Returns the new
  // connection or null with the reason in `error`.
  std::shared_ptr<TcpConnection> Connect(std::string_view ip, std::uint16_t port,
                                         std::string& error);
  // Connect thread: stops the reader and closes and forgets the connection.
  void CloseConnection();

  // Starts a new reader thread running `loop`, after stopping and joining the previous one.
  // Called from the connect thread (or the main thread while no attempt runs).
  void StartReader(std::function<void()> loop);
  // Stops the reader: sets its stop flag, wakes its pause and joins it. Not from the reader.
  void StopReader();
  // The reader's pause after a poll: waits the poll interval and returns true, or returns false
  // at once when the reader is being stopped.
  bool PauseBetweenPolls();
  // Set while the reader is being stopped; a send waiting for room gives up on it.
  const std::atomic<bool>& readerStopping() const { return readerStop_; }
  // Whether a reader thread is running now.
  bool readerRunning() const { return readerRunning_.load(); }

  // A send of the reader's with the client's timeout, given up when the reader is being stopped.
  bool Send(TcpConnection& connection, std::string_view data);

  // Main thread: cancels the running attempt and waits for it, stops the reader, closes the
  // connection.
  void Close();

 private:
  void JoinConnectThread();

  Settings settings_;
  std::atomic<std::int64_t> pollIntervalMs_;

  mutable std::mutex connectionLock_;
  std::shared_ptr<TcpConnection> connection_;

  std::thread connectThread_;
  std::atomic<bool> connecting_{false};
  std::atomic<bool> cancelConnect_{false};

  std::mutex readerLock_;  // guards readerThread_ between the connect thread and Close()
  std::thread readerThread_;
  std::atomic<bool> readerStop_{false};
  std::atomic<bool> readerRunning_{false};
  std::mutex pauseLock_;
  std::condition_variable pauseWake_;
};

}  // namespace engine
