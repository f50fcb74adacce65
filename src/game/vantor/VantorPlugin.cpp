/*
 * Turns the linker's JSON lines into values of control inputs and keeps the connection behind them
 * going. Update starts an attempt, which leads through ConnectToServer and StartClientThread to
 * HandleStreamLoop; each poll there is one HandleStream, which hands the newest line to
 * UpdateValues. Inputs that exist are written directly, while devices seen for the first time pass
 * through Queue to DrainCreateQueue on the main thread. Both sides share the create queue and the
 * input registry, each under its own lock.
 */
#include "game/vantor/VantorPlugin.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/Objects.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/input/Device.h"
#include "engine/net/JsonNesting.h"
#include "game/vantor/ControlInputMulti.h"
#include "game/vantor/LinkerValues.h"
#include "game/vantor/NewestLine.h"
#include "game/vantor/VantorLog.h"

namespace game::vantor {
namespace {

using Json = LinkerValues::Json;

const char* TrueFalse(bool value) {
  return value ? "True" : "False";
}

}  // namespace

void VantorPlugin::Reflect(engine::TypeBuilder<VantorPlugin>& t) {
  t.Field("killSelfWhenThereIsOtherOwn", &VantorPlugin::killSelfWhenThereIsOtherOwn)
      .Field("gameID", &VantorPlugin::gameID)
      .Field("linker_ip", &VantorPlugin::linker_ip)
      .Field("linker_tcp_port", &VantorPlugin::linker_tcp_port)
      .Field("linker_http_api_port", &VantorPlugin::linker_http_api_port)
      .Field("cooldownConnectionTry", &VantorPlugin::cooldownConnectionTry)
      .Field("inNames", &VantorPlugin::inNames)
      .Field("enableLog", &VantorPlugin::enableLog)
      .Field("enableLogSometimes", &VantorPlugin::enableLogSometimes)
      .Field("debugShowData", &VantorPlugin::debugShowData)
      .Field("autoBootLinker", &VantorPlugin::autoBootLinker)
      .Field("timeLastConnectionTry", &VantorPlugin::timeLastConnectionTry)
      .Field("connectToLinker", &VantorPlugin::connectToLinker);
}

VantorPlugin::~VantorPlugin() {
  // A client destroyed without its OnDestroy (never woken) has no threads; one with threads
  // must not leave them running on a freed object.
  if (ownsConnection_ && tcpclient.get()) tcpclient.get()->Close();
}

engine::TcpClient& VantorPlugin::Client() {
  if (!tcpclient.get()) tcpclient = std::make_shared<engine::TcpClient>();
  return *tcpclient.get();
}

// With killSelfWhenThereIsOtherOwn off, a second client takes over `it` instead of destroying
// itself. OnDestroy therefore clears `it` only while it still points to the object being
// destroyed.
void VantorPlugin::Start() {
  if (killSelfWhenThereIsOtherOwn && it.get() && it.get().get() != this) {
    killedSelf_ = true;
    engine::Destroy(gameObject());
    VantorLog::Log("kill myself");
    return;
  }
  it = this;
  VantorLog::PublishClient(enableLog, enableLogSometimes);

  if (inNames.empty()) {
    for (const auto& component : gameObject()->components()) {
      auto* input = dynamic_cast<ControlInput*>(component.get());
      if (!input) continue;
      // A per-device input keeps its place with an empty name, which UpdateValues skips, so that
      // later names still match their index in the received line.
      inNames.push_back(dynamic_cast<ControlInputMulti*>(input) ? std::string()
                                                                : input->controlName);
    }
  }

  engine::DontDestroyOnLoad(gameObject());

  if (autoBootLinker) {
    const bool mac = engine::Device::platform() == engine::RuntimePlatform::OSXPlayer;
    const std::string folder =
        engine::Application::dataPath().string() + (mac ? "/../../" : "/../") + "VantorLinker/";
    VantorLog::Log("Try to start VantorLinker here:'" + folder + "'");
  }
}

void VantorPlugin::Update() {
  if (killedSelf_) return;  // gone at the end of this frame
  // Repeated every frame so that a log flag changed at run time reaches the atomics the threads
  // read; a client that is not the live one must not overwrite them.
  if (it.get().get() == this) VantorLog::PublishClient(enableLog, enableLogSometimes);
  DrainCreateQueue();
  if (!connectToLinker) return;

  engine::TcpClient& client = Client();
  const float now = engine::Time::realtimeSinceStartup();
  // timeLastConnectionTry starts at -1000, so with the default cooldown of 5 s the first attempt
  // is due at once. The next must wait until more than 5 s after this one started, however quickly
  // it failed.
  if (!client.IsConnectionLost() || client.connecting() ||
      !(now - timeLastConnectionTry > cooldownConnectionTry))
    return;
  timeLastConnectionTry = now;
  VantorLog::Log("Try to connect to server '" + linker_ip + ":" + std::to_string(linker_tcp_port) +
                 "'");
  attemptIp_ = linker_ip;
  // Without the clamp a port beyond 16 bits would wrap to another one: 70000 would become 4464,
  // where it now becomes 65535.
  attemptPort_ = static_cast<std::uint16_t>(std::clamp(linker_tcp_port, 0, 65535));
  client.set_pollInterval(std::chrono::milliseconds(std::max(1, UPDATE_EVERY.get())));
  ownsConnection_ = true;
  client.StartConnectThread([this] { ConnectToServer(); });
}

// The queue is swapped out under its own lock, and that lock is released before the registry's is
// taken. UpdateValues holds the registry lock while Queue takes the queue's, so holding both here
// in the other order could deadlock with the reader.
void VantorPlugin::DrainCreateQueue() {
  std::vector<CreateQueueEntry> entries;
  {
    std::lock_guard lock(createQueueLock_);
    entries.swap(createQueue);
  }
  for (CreateQueueEntry& entry : entries) {
    std::lock_guard lock(ControlInput::RegistryLock());
    ControlInput* parent = entry.ciParent.get();
    if (ControlInput::allMultiControls.get().contains(entry.name)) {
      VantorLog::LogWarning("'" + entry.name + "' already created!");
      continue;
    }
    if (!parent || parent->multiInputs.size() >= kMaxDevices) continue;
    VantorLog::Log("Create new multi val controlinput child for '" + entry.name + "'");
    auto* multi = gameObject()->AddComponent<ControlInputMulti>();
    multi->multiId = entry.multiId;
    // Once registered under the joined name, the input is found by UpdateValues, which then writes
    // to it instead of queueing. The registry lock held here keeps the reader out until the
    // parent, its list and the first value are set too.
    multi->RegisterMulti(entry.name);
    multi->multiParent = parent;
    parent->multiInputs.push_back(MultiInputEntry{entry.multiId, entry.name, multi});
    multi->SetCurrentValue(entry.initVal);
  }
}

std::size_t VantorPlugin::queuedInputs() const {
  std::lock_guard lock(createQueueLock_);
  return createQueue.size();
}

// The limit counts made and waiting devices together: with 14 made and 2 waiting for the same
// input, 14 + 2 reaches 16 and another new one is refused. An entry already queued is updated
// before that check, so it still takes new values when the input is full.
bool VantorPlugin::Queue(CreateQueueEntry entry, std::size_t devicesMade) {
  std::lock_guard lock(createQueueLock_);
  // A device reported again before the main thread made its input keeps one entry with its
  // newest value, rather than a duplicate to be dropped with a warning.
  std::size_t queuedForInput = 0;
  for (CreateQueueEntry& queued : createQueue) {
    if (queued.name == entry.name) {
      queued.initVal = entry.initVal;
      return true;
    }
    if (queued.ciParent == entry.ciParent) ++queuedForInput;
  }
  if (devicesMade + queuedForInput >= kMaxDevices) return false;
  createQueue.push_back(std::move(entry));
  return true;
}

bool VantorPlugin::DeviceIdAccepted(const std::string& id) const {
  if (id.empty() || id.size() > kMaxDeviceIdBytes) return false;
  return std::none_of(id.begin(), id.end(), [](char c) {
    // The cast matters where char is signed: a UTF-8 byte above 0x7f would be negative, compare
    // below 0x20 and be refused as a control character.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

void VantorPlugin::ConnectToServer() {
  engine::TcpClient& client = *tcpclient.get();
  client.CloseConnection();
  std::string error;
  const std::shared_ptr<engine::TcpConnection> connection =
      client.Connect(attemptIp_, attemptPort_, error);
  if (!connection) {
    VantorLog::Log("##### VantorPlugin ConnectToServer, Could not connect!!!! " + error);
    return;
  }
  VantorLog::Log(std::string("##### VantorPlugin ConnectToServer, tcpclient.Connected ? ") +
                 TrueFalse(connection->connected()));
  if (connection->connected()) StartClientThread();
}

void VantorPlugin::StartClientThread() {
  engine::TcpClient& client = *tcpclient.get();
  if (client.IsConnectionLost()) {
    VantorLog::LogWarning(
        "##### VantorPlugin StartClientThread, Unable to start client thread because no "
        "connection was established beforehand");
    return;
  }
  client.StartReader([this] { HandleStreamLoop(); });
}

void VantorPlugin::HandleStreamLoop() {
  VantorLog::Log("##### VantorPlugin handleStreamLoop starting called");
  engine::TcpClient& client = *tcpclient.get();
  do {
    if (!HandleStream()) return;
  } while (client.PauseBetweenPolls());
}

bool VantorPlugin::HandleStream() {
  engine::TcpClient& client = *tcpclient.get();
  const std::shared_ptr<engine::TcpConnection> connection = client.connection();
  if (!connection || !connection->connected()) {
    VantorLog::LogSometimes("##### VantorPlugin readStream: tcpclient not available");
    return true;
  }

  NewestLine text(kMaxLineBytes);
  std::size_t read = 0;
  std::string chunk;
  // The total is checked before each read, so a sender that never pauses cannot hold the poll
  // here: at 64 KiB a read, 64 full reads reach the 4 MiB limit.
  while (read < kMaxReadPerPoll) {
    chunk.clear();
    const std::size_t got = connection->ReadAvailable(chunk, 64 * 1024);
    if (got == 0) break;
    text.Append(chunk);
    read += got;
  }
  if (read > 0) {
    if (text.hasLine()) {
      try {
        if (text.tooLong())
          throw std::runtime_error("a line longer than " + std::to_string(kMaxLineBytes) +
                                   " bytes was dropped");
        UpdateValues({text.line()});
      } catch (const std::exception& e) {
        ReportFailure(e.what());
      }
    }
  } else {
    // Every 20 ms while the linker is silent: only now and then.
    VantorLog::LogSometimes("##### VantorPlugin # readstream, no data available on stream");
  }

  if (!client.Send(*connection, "#setName# " + gameID + "\n")) {
    VantorLog::LogWarning("##### VantorPlugin # handleStream, writing fail ....");
    return false;
  }
  return true;
}

// Failures less than a second after the last written one are only counted. With failures at 0,
// 0.3, 0.9 and 1.2 s, the first is written, two are counted, and the last is written with "(and 2
// more since the last report)". The steady clock keeps changes of the system time out of the
// interval.
void VantorPlugin::ReportFailure(const std::string& what) {
  const double now =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  if (now - lastFailureLog_ < 1.0) {
    ++failuresNotLogged_;
    return;
  }
  std::string line = "VantorPlugin something went terribly wrong while updateValues .... " + what;
  if (failuresNotLogged_ > 0)
    line += " (and " + std::to_string(failuresNotLogged_) + " more since the last report)";
  VantorLog::LogError(line);
  lastFailureLog_ = now;
  failuresNotLogged_ = 0;
}

// With inNames x and y, where y is a multi input, {"values":[[1,"0.5"],[{"a":3}]]} sets x to 1 +
// 0.5 = 1.5, sends 3 to device a of y, and sets y itself to 0, the sum of its plain items.
void VantorPlugin::UpdateValues(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  const std::string& line = lines.front();
  if (debugShowData) VantorLog::Log("Line to parse is '" + line + "'");
  if (engine::JsonNesting(line) > LinkerValues::kMaxNesting)
    throw std::runtime_error("the line nests deeper than " +
                             std::to_string(LinkerValues::kMaxNesting) + " levels");
  const Json root = Json::parse(line);
  // A line without "values" is not an error: the empty array stands in, and each input found by
  // its name is set to 0.
  const Json* values = &LinkerValues::Empty();
  if (root.is_object()) {
    if (const auto found = root.find("values"); found != root.end()) values = &*found;
  }
  if (!values->is_array() && !values->is_object())
    throw std::runtime_error("\"values\" is neither an object nor an array: " + values->dump());

  // One lock for the line: no input may go while the line is written into it.
  std::lock_guard lock(ControlInput::RegistryLock());
  for (std::size_t i = 0; i < inNames.size(); ++i) {
    ControlInput* input = inNames[i].empty() ? nullptr : ControlInput::FindFirstNamed(inNames[i]);
    if (!input) continue;
    const Json* entry = &LinkerValues::Empty();
    // An array that is too short gives the remaining inputs the empty entry and so 0. An object
    // that is too short is an error, raised only at the first found input without an entry, after
    // earlier ones were written.
    if (i < values->size()) {
      entry =
          values->is_array() ? &(*values)[i] : &*std::next(values->begin(), static_cast<long>(i));
    } else if (values->is_object()) {
      throw std::runtime_error("\"values\" has " + std::to_string(values->size()) +
                               " entries, fewer than the " + std::to_string(inNames.size()) +
                               " input names");
    }

    float sum = 0.0f;
    const bool entryHasItems = entry->is_array() || entry->is_object();
    for (const Json& item : entryHasItems ? *entry : LinkerValues::Empty()) {
      if (debugShowData)
        VantorLog::Log("val has count # " + std::to_string(LinkerValues::ChildCount(item)) +
                       " and is json class ? " + TrueFalse(item.is_object()));
      if (item.is_object() && input->isMultiInput) {
        if (debugShowData) VantorLog::Log("valDict has children: #" + std::to_string(item.size()));
        for (const auto& [device, value] : item.items()) {
          // Converted before the id is checked, so a value that is not a number throws and ends
          // the line even when its id would have been ignored.
          const float number = LinkerValues::DeviceValue(device, value);
          if (debugShowData)
            VantorLog::Log("=> found key " + device + " with value " + std::to_string(number));
          if (!DeviceIdAccepted(device)) {
            VantorLog::LogSometimes(
                "##### VantorPlugin ignores a device id that is empty, longer "
                "than 64 bytes or holds control characters");
            continue;
          }
          const std::string joined = ControlInput::MakeMultiValueName(input->controlName, device);
          const auto& known = ControlInput::allMultiControls.get();
          if (const auto found = known.find(joined); found != known.end()) {
            found->second->SetCurrentValue(number);
          } else if (!Queue(CreateQueueEntry{input, device, joined, number},
                            input->multiInputs.size())) {
            VantorLog::LogSometimes("##### VantorPlugin ignores devices beyond " +
                                    std::to_string(kMaxDevices) + " for '" + input->controlName +
                                    "'");
          }
        }
      } else if (item.is_array() || item.is_object()) {
        VantorLog::LogWarning("Unknown json type" + item.dump() + " " +
                              LinkerValues::KindName(item) + ", isMulti ? " +
                              TrueFalse(input->isMultiInput));
      } else {
        sum += LinkerValues::PlainValue(item);
      }
    }
    // Finite items can still overflow together: 3e38 + 3e38 passes the largest float, about
    // 3.4e38, and would put infinity into the input.
    if (!std::isfinite(sum))
      throw std::runtime_error("the values of an input add up beyond a float");
    input->SetCurrentValue(sum);
  }
}

bool VantorPlugin::IsConnectionLost() const {
  const std::shared_ptr<engine::TcpClient>& client = tcpclient.get();
  return !client || client->IsConnectionLost();
}

void VantorPlugin::CloseClientThread() {
  VantorLog::Log("##### VantorPlugin close tcp connection ");
  engine::TcpClient* client = tcpclient.get().get();
  // Said as information, not as a warning: every run without a linker ends this way.
  if (!client || !client->readerRunning())
    VantorLog::Log("##### VantorPlugin VantorLinker: clientThread was null");
  // A running attempt is ended as well, so that quitting never waits on a linker.
  if (client) client->Close();
  // Cleared so that OnDestroy after OnApplicationQuit, or the destructor after either, does not
  // close the process's shared client again, which another client may be using by then.
  ownsConnection_ = false;
}

void VantorPlugin::OnApplicationQuit() {
  if (!ownsConnection_) return;
  VantorLog::Log("##### VantorPlugin OnApplicationQuit, shutdown has begun");
  CloseClientThread();
}

void VantorPlugin::OnDestroy() {
  VantorLog::Log("Try to kill autobooted VantorLinker");
  if (ownsConnection_) CloseClientThread();
  if (it.get().get() == this) {
    it = nullptr;
    VantorLog::ForgetClient();
  }
}

// Values outside the range end at 0 or 1: for 275..537, 406 gives 131 / 262 = 0.5 and 600 gives
// 262 / 262 = 1. max must be greater than min, since their difference is both the clamp's upper
// bound and the divisor.
float VantorPlugin::ClampNormByRange(float _value, float min, float max) {
  return std::clamp(_value - min, 0.0f, max - min) / (max - min);
}

float VantorPlugin::ApplyDefaultCalibration(const std::string& inputName, float _value) {
  // The words match anywhere in the name but only in this case: "LeftIndex" is scaled, "index"
  // passes unchanged.
  const bool finger = inputName.find("Thumb") != std::string::npos ||
                      inputName.find("Index") != std::string::npos ||
                      inputName.find("Middle") != std::string::npos;
  return finger ? ClampNormByRange(_value, 275.0f, 537.0f) : _value;
}

}  // namespace game::vantor
