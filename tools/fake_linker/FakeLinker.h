#pragma once
// A stand-in for the exercise controllers' linker program: a real TCP server on the loopback
// address that sends lines of controller values to the game and keeps what the game sends back.
// The fake-linker program drives it from a script or the keyboard; the tests drive it directly,
// including with the bad input a broken or hostile linker could send.
//
// The server runs on a thread of its own; every member may be called from any thread.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fakelinker {

// One controller's values as the linker reports them: the relative axes rest at 0.5, the
// buttons are 0 or 1.
struct Device {
  std::string id;
  float xRel = 0.5f;
  float yRel = 0.5f;
  float btn1 = 0.0f;
  float btn2 = 0.0f;
};

// The game's input names in the order its linker client reads them.
std::vector<std::string> DefaultInputNames();

// One line of values for these devices, with its line end: every input of `inputs` gets one
// object that maps each device id to its value ("playerMulti_xRel" takes xRel and so on; an
// input of another name reads 0).
std::string ValuesLine(const std::vector<Device>& devices,
                       const std::vector<std::string>& inputs = DefaultInputNames());

class FakeLinker {
 public:
  // Listens on 127.0.0.1:`port`; port 0 takes a free one (see port()). Throws when it cannot.
  explicit FakeLinker(std::uint16_t port = 0);
  ~FakeLinker();
  FakeLinker(const FakeLinker&) = delete;
  FakeLinker& operator=(const FakeLinker&) = delete;

  std::uint16_t port() const;

  // Queues `bytes` for every client connected now; they are written in order.
  void Send(std::string_view bytes);
  // Closes every client connection; the server keeps listening.
  void DropClients();
  // Called on the server's thread for every complete line a client sends (without its end).
  void OnLine(std::function<void(const std::string&)> handler);

  // Connections accepted so far, clients connected now, lines received so far.
  int accepted() const;
  int connectedClients() const;
  std::size_t linesReceived() const;
  // The distinct lines received, in the order first seen.
  std::vector<std::string> distinctLines() const;
  // Bytes still queued for the clients.
  std::size_t bytesQueued() const;

  // Polls `condition` every millisecond until it holds or `timeout` passes.
  static bool WaitFor(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fakelinker
