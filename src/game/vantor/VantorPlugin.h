#pragma once
// The linker client: keeps one TCP connection to the exercise-controller platform's local
// linker program, receives its lines of JSON and writes every value into the control input of
// the same position (inNames), per device for multi inputs. After every poll it tells the
// linker the game's id ("#setName# " + gameID).
//
// Threads: the frame update (main thread) drains the create queue and starts a connection
// attempt on a connect thread whenever the connection is lost and cooldownConnectionTry seconds
// of real time have passed since the last attempt. An attempt that connects starts the reader
// thread, which polls every UPDATE_EVERY milliseconds, parses only the newest complete line of
// the poll and writes the values under the control inputs' registry lock. Per-device inputs
// that a line reports for the first time are queued (under the queue's lock) and created by the
// main thread in its next frame. No frame ever waits on the network: the main thread only reads
// flags and swaps the queue.
//
// The connection and its threads are one per process (tcpclient). The client that started them
// closes them when it is destroyed or the application quits. Settings (gameID, inNames, the
// log flags) are read by the threads and must not change while a connection is up.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Statics.h"
#include "engine/net/TcpClient.h"
#include "game/vantor/ControlInput.h"
#include "game/vantor/LinkerAddress.h"

namespace game::vantor {

struct CreateQueueEntry {
  engine::Ref<ControlInput> ciParent;
  std::string multiId;
  std::string name;
  float initVal = 0.0f;
};

class VantorPlugin : public engine::Component {
  BM_COMPONENT(VantorPlugin, engine::Component)

 public:
  ~VantorPlugin() override;

  // The live client.
  static inline engine::Static<engine::Ref<VantorPlugin>> it;

  bool killSelfWhenThereIsOtherOwn = true;
  std::string gameID;
  std::string linker_ip = "127.0.0.1";
  int linker_tcp_port = 20666;
  // The linker's HTTP port; this client makes no HTTP requests.
  int linker_http_api_port = 5000;
  // Minimum seconds of real time between the starts of two connection attempts.
  float cooldownConnectionTry = 5.0f;
  // The process's connection and its threads; made by the first client that connects.
  static inline engine::Static<std::shared_ptr<engine::TcpClient>> tcpclient;
  // Milliseconds between two polls of the reader; read when an attempt starts.
  static inline engine::Static<int> UPDATE_EVERY{20};
  // Entry i of a received line belongs to the input named inNames[i]; built at start-up from
  // the inputs on this object when not set.
  std::vector<std::string> inNames;
  bool enableLog = false;
  bool enableLogSometimes = false;
  // Extra lines for every received line (only with enableLog).
  bool debugShowData = true;
  // Per-device inputs the reader found missing; created by the main thread. Under the queue's
  // lock.
  std::vector<CreateQueueEntry> createQueue;
  bool autoBootLinker = false;
  // Real time of the start of the latest attempt.
  float timeLastConnectionTry = -1000.0f;
  // Off: no attempts at all, so the client stays quiet (the program's --linker off).
  bool connectToLinker = true;

  // Longest line the reader parses; a longer one is dropped with the failure log.
  static constexpr std::size_t kMaxLineBytes = 64 * 1024;
  // Most bytes one poll reads; the rest waits for the next poll.
  static constexpr std::size_t kMaxReadPerPoll = 4 * 1024 * 1024;
  // Most devices one multi input keeps; further device ids are ignored.
  static constexpr std::size_t kMaxDevices = 16;
  // Longest device id taken.
  static constexpr std::size_t kMaxDeviceIdBytes = 64;

  // Singleton, input names, kept across scene loads.
  void Start() override;
  // Creates the queued per-device inputs, then reconnects when the connection is lost.
  void Update() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  // Connect thread: one attempt at the address of the attempt's start.
  void ConnectToServer();
  // Starts the reader on an established connection.
  void StartClientThread();
  // The reader's body, and one poll of it; false when the reader must end (a failed send).
  void HandleStreamLoop();
  bool HandleStream();
  // Processes the first line of `lines` (reader thread; tests call it too). Values set before a
  // failure within the line stay set; the failure is thrown to the caller.
  void UpdateValues(const std::vector<std::string>& lines);
  bool IsConnectionLost() const;
  void CloseClientThread();

  static float ClampNormByRange(float _value, float min, float max);
  // Finger sensors ("Thumb", "Index", "Middle") from their raw 275..537 to 0..1; others as given.
  static float ApplyDefaultCalibration(const std::string& inputName, float _value);

  // The create queue's length now (any thread).
  std::size_t queuedInputs() const;

 private:
  engine::TcpClient& Client();
  void DrainCreateQueue();
  // False when the input has its most devices already (made or queued).
  bool Queue(CreateQueueEntry entry, std::size_t devicesMade);
  bool DeviceIdAccepted(const std::string& id) const;
  // Failures of the reader, at most one line a second (a linker sending garbage 50 times a
  // second must not flood the log).
  void ReportFailure(const std::string& what);

  mutable std::mutex createQueueLock_;
  // The address of the running attempt, set by the main thread before the attempt starts.
  std::string attemptIp_;
  std::uint16_t attemptPort_ = 0;
  bool ownsConnection_ = false;
  bool killedSelf_ = false;
  // Reader-thread only.
  double lastFailureLog_ = -1.0e9;
  int failuresNotLogged_ = 0;
};

}  // namespace game::vantor
