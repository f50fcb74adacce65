#pragma once
// A headless world with a fake linker on a free loopback port and a linker client made in a few
// lines. The client's threads run in real time while the test steps frames, so the helpers wait
// (briefly, polling) for what the threads do rather than for a fixed time.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "fake_linker/FakeLinker.h"
#include "game/vantor/ControlInput.h"
#include "game/vantor/VantorPlugin.h"
#include "support/EngineTest.h"

namespace game::vantor::test {

class LinkerTest : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    linker = std::make_unique<fakelinker::FakeLinker>();
    // Quick polls keep the tests short; the 20 ms of play are the default.
    VantorPlugin::UPDATE_EVERY = 2;
  }
  void TearDown() override {
    EngineTest::TearDown();  // destroys the client, which stops its threads
    linker.reset();
  }

  // A client for the fake linker on an object that also carries one input per name, in order.
  VantorPlugin* MakeClient(const std::vector<std::string>& names, bool multi,
                           std::uint16_t port = 0) {
    engine::GameObject* go = engine::GameObject::Create("VantorPlugin");
    auto* plugin = go->AddComponent<VantorPlugin>();
    plugin->linker_tcp_port = port ? port : linker->port();
    plugin->gameID = "blubbermere-test";
    plugin->enableLog = true;
    plugin->enableLogSometimes = true;
    plugin->debugShowData = false;
    for (const std::string& name : names) {
      auto* input = go->AddComponent<ControlInput>();
      input->controlName = name;
      input->isMultiInput = multi;
    }
    return plugin;
  }

  static std::vector<std::string> PlayerInputs() { return fakelinker::DefaultInputNames(); }

  // Steps frames (and lets the threads run) until `condition` holds; false after `timeout`.
  bool StepUntil(const std::function<bool()>& condition,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Waits, without stepping, until the reader has polled `polls` more times (each poll ends
  // with the game's line to the linker).
  bool WaitForPolls(std::size_t polls) {
    const std::size_t target = linker->linesReceived() + polls;
    return fakelinker::FakeLinker::WaitFor([&] { return linker->linesReceived() >= target; });
  }

  bool Connected(VantorPlugin* plugin) {
    return StepUntil([&] { return !plugin->IsConnectionLost() && linker->connectedClients() > 0; });
  }

  static float Value(const std::string& name) { return ControlInput::GetCurrentValue(name); }

  std::unique_ptr<fakelinker::FakeLinker> linker;
};

}  // namespace game::vantor::test
