/*
 * Runs a TCP server on the loopback address that sends the same bytes to each connected client and
 * records the lines they send back. One thread runs the asio loop and owns the sockets and the
 * client list; Send, DropClients and the destructor post their work to it instead of touching a
 * client directly. Accept and Read start themselves again after each completion, Write drains a
 * client's outbox, and failed reads or writes end in Close. Counters are atomics and the recorded
 * lines sit behind a mutex, so other threads can poll them.
 */
#include "fake_linker/FakeLinker.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <list>
#include <mutex>
#include <thread>

#include <fmt/format.h>
#include <asio.hpp>

namespace fakelinker {
namespace {

using asio::ip::tcp;

float ValueOf(const Device& device, const std::string& input) {
  if (input == "playerMulti_xRel") return device.xRel;
  if (input == "playerMulti_yRel") return device.yRel;
  if (input == "playerMulti_btn1") return device.btn1;
  if (input == "playerMulti_btn2") return device.btn2;
  // An unknown name reads as zero, so it still gets its place in the values line.
  return 0.0f;
}

}  // namespace

// These are the names ValueOf has a branch for; a name added only here would be reported as
// 0.0000.
std::vector<std::string> DefaultInputNames() {
  return {"playerMulti_xRel", "playerMulti_yRel", "playerMulti_btn1", "playerMulti_btn2"};
}

// Writes one element per input, in the order given, each holding one value per device. For the
// single input playerMulti_btn1 and devices 1 and 2 with btn1 at 1 and 0, the line is
// {"values":[[{"1":1.0000,"2":0.0000}]]} plus a newline.
std::string ValuesLine(const std::vector<Device>& devices, const std::vector<std::string>& inputs) {
  std::string line = "{\"values\":[";
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (i > 0) line += ",";
    line += "[{";
    for (std::size_t d = 0; d < devices.size(); ++d) {
      if (d > 0) line += ",";
      line += fmt::format("\"{}\":{:.4f}", devices[d].id, ValueOf(devices[d], inputs[i]));
    }
    line += "}]";
  }
  line += "]}\n";
  return line;
}

struct FakeLinker::Impl {
  // Pending handlers hold a shared_ptr to the client, so it outlives its removal from the list
  // until they have run.
  struct Client {
    explicit Client(asio::io_context& io) : socket(io) {}
    tcp::socket socket;
    // The front message stays here while it is being written and is popped on completion. The
    // strings are shared between clients, not copied.
    std::deque<std::shared_ptr<const std::string>> outbox;
    // Bytes in the outbox, including the message being written; this is the client's share of
    // queuedBytes.
    std::size_t queued = 0;
    std::array<char, 4096> in{};
    // Received bytes that do not yet end in a newline.
    std::string partial;
    bool writing = false;
    bool closed = false;
  };

  asio::io_context io;
  // Keeps io.run() from returning for lack of work until the destructor resets it.
  asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
  tcp::acceptor acceptor{io};
  std::thread thread;
  std::list<std::shared_ptr<Client>> clients;  // the server thread's only

  mutable std::mutex lock;  // what the other threads read
  std::function<void(const std::string&)> onLine;
  // Different lines in the order first seen, at most 1000; lines counts repeats as well.
  std::vector<std::string> distinct;
  std::atomic<int> accepted{0};
  std::atomic<int> connected{0};
  std::atomic<std::size_t> lines{0};
  std::atomic<std::size_t> queuedBytes{0};
  std::uint16_t port = 0;

  void Accept() {
    auto client = std::make_shared<Client>(io);
    acceptor.async_accept(client->socket, [this, client](const asio::error_code& ec) {
      if (ec) return;  // the acceptor was closed
      asio::error_code ignored;
      client->socket.set_option(tcp::no_delay(true), ignored);
      clients.push_back(client);
      ++accepted;
      ++connected;
      Read(client);
      Accept();
    });
  }

  void Read(const std::shared_ptr<Client>& client) {
    client->socket.async_read_some(
        asio::buffer(client->in), [this, client](const asio::error_code& ec, std::size_t got) {
          if (ec) {
            Close(client);
            return;
          }
          client->partial.append(client->in.data(), got);
          // One read may carry several lines or part of one: "a\r\nb\nc" yields "a" and "b" and
          // leaves "c" for the next read.
          for (std::size_t end; (end = client->partial.find('\n')) != std::string::npos;) {
            std::string line = client->partial.substr(0, end);
            client->partial.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            ++lines;
            // The handler is copied under the lock but called after its release, so it may itself
            // call OnLine or distinctLines without deadlocking.
            std::function<void(const std::string&)> handler;
            {
              std::lock_guard guard(lock);
              if (std::find(distinct.begin(), distinct.end(), line) == distinct.end() &&
                  distinct.size() < 1000)
                distinct.push_back(line);
              handler = onLine;
            }
            if (handler) handler(line);
          }
          // A client that never ends its lines cannot make the server keep all it sent.
          if (client->partial.size() > 1 << 20) client->partial.clear();
          Read(client);
        });
  }

  // Only one write per client is in flight, since overlapping async_write calls could mix their
  // bytes. Calls made meanwhile return at once, and the completion handler picks up what was
  // queued.
  void Write(const std::shared_ptr<Client>& client) {
    if (client->writing || client->outbox.empty() || client->closed) return;
    client->writing = true;
    const std::shared_ptr<const std::string> data = client->outbox.front();
    asio::async_write(client->socket, asio::buffer(*data),
                      [this, client, data](const asio::error_code& ec, std::size_t) {
                        client->writing = false;
                        if (client->closed) return;  // Close() emptied the outbox already
                        client->outbox.pop_front();
                        client->queued -= data->size();
                        queuedBytes -= data->size();
                        if (ec) {
                          Close(client);
                          return;
                        }
                        Write(client);
                      });
  }

  // Closing makes pending reads and writes complete, and their handlers may come back here; the
  // closed flag keeps the counters from being lowered twice. With three messages of 10 bytes
  // queued, queuedBytes drops by 30 here, and the write handler then leaves it alone.
  void Close(const std::shared_ptr<Client>& client) {
    if (client->closed) return;
    client->closed = true;
    asio::error_code ignored;
    client->socket.shutdown(tcp::socket::shutdown_both, ignored);
    client->socket.close(ignored);
    queuedBytes -= client->queued;
    client->queued = 0;
    client->outbox.clear();
    clients.remove(client);
    --connected;
  }
};

FakeLinker::FakeLinker(std::uint16_t port) : impl_(std::make_unique<Impl>()) {
  const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
  impl_->acceptor.open(endpoint.protocol());
  impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
  impl_->acceptor.bind(endpoint);
  impl_->acceptor.listen();
  // With port 0 the system picks a free port, so the real number is read back after binding.
  impl_->port = impl_->acceptor.local_endpoint().port();
  // The first accept is set up before the thread starts, so nothing else is using Impl yet.
  impl_->Accept();
  impl_->thread = std::thread([this] { impl_->io.run(); });
}

// The raw pointer stays valid because the join comes before impl_ is destroyed. The loop returns
// once the work guard is gone and the cancelled handlers have run.
FakeLinker::~FakeLinker() {
  asio::post(impl_->io, [impl = impl_.get()] {
    asio::error_code ignored;
    impl->acceptor.close(ignored);
    // Iterates over a copy, because Close removes the client from the list.
    for (auto client : std::list<std::shared_ptr<Impl::Client>>(impl->clients)) impl->Close(client);
    impl->work.reset();
  });
  impl_->thread.join();
}

std::uint16_t FakeLinker::port() const {
  return impl_->port;
}

// The bytes are copied once, so the caller's buffer may go away after the call. Clients connected
// when the posted task runs get them; later ones do not.
void FakeLinker::Send(std::string_view bytes) {
  auto data = std::make_shared<const std::string>(bytes);
  asio::post(impl_->io, [impl = impl_.get(), data] {
    for (const auto& client : impl->clients) {
      client->outbox.push_back(data);
      client->queued += data->size();
      impl->queuedBytes += data->size();
      impl->Write(client);
    }
  });
}

void FakeLinker::DropClients() {
  asio::post(impl_->io, [impl = impl_.get()] {
    for (auto client : std::list<std::shared_ptr<Impl::Client>>(impl->clients)) impl->Close(client);
  });
}

// A line already being handled may still reach the old handler after this returns. Handlers run on
// the server thread.
void FakeLinker::OnLine(std::function<void(const std::string&)> handler) {
  std::lock_guard guard(impl_->lock);
  impl_->onLine = std::move(handler);
}

int FakeLinker::accepted() const {
  return impl_->accepted.load();
}

int FakeLinker::connectedClients() const {
  return impl_->connected.load();
}

std::size_t FakeLinker::linesReceived() const {
  return impl_->lines.load();
}

std::vector<std::string> FakeLinker::distinctLines() const {
  std::lock_guard guard(impl_->lock);
  return impl_->distinct;
}

// Send raises this only when its posted task runs, so it can still read 0 right after a Send.
std::size_t FakeLinker::bytesQueued() const {
  return impl_->queuedBytes.load();
}

// Polls about every millisecond on the calling thread. The condition is tested before the
// deadline, so even a zero timeout checks it once.
bool FakeLinker::WaitFor(const std::function<bool()>& condition,
                         std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace fakelinker
