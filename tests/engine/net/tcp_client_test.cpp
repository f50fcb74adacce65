// The TCP client on loopback servers: a connection reads only what has arrived and notices a
// peer that left; attempts fail with a reason, give up on a server that never answers and end
// at once when cancelled; the reader polls at its interval and stops when told; nothing is left
// running or open afterwards.

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/net/TcpClient.h"
#include "engine/net/TcpConnection.h"
#include "fake_linker/FakeLinker.h"
#include "support/NetTest.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using fakelinker::FakeLinker;

// The tests drive a single connection directly first, then the client that runs a connect thread
// and a reader thread around one. Data takes time to cross even loopback, so whatever depends on
// the other side is polled with WaitFor instead of being checked once. ReadAvailable appends to
// the string it is given, which lets those loops gather text that arrives in pieces. The helper
// below connects with a cancel flag that is never set, so its attempt ends by connecting, failing
// or timing out.
std::unique_ptr<TcpConnection> ConnectTo(std::uint16_t port, std::string& error,
                                         std::chrono::milliseconds timeout = 2s) {
  std::atomic<bool> cancel{false};
  return TcpConnection::Connect("127.0.0.1", port, timeout, cancel, error);
}

TEST(TcpConnection, ReadsOnlyWhatHasArrivedAndNoticesAPeerThatLeft) {
  FakeLinker server;
  std::string error;
  auto connection = ConnectTo(server.port(), error);
  ASSERT_TRUE(connection) << error;
  EXPECT_TRUE(connection->connected());
  ASSERT_TRUE(FakeLinker::WaitFor([&] { return server.connectedClients() == 1; }));

  std::string text;
  EXPECT_EQ(connection->ReadAvailable(text, 1024), 0u) << "nothing has arrived: no wait";
  EXPECT_TRUE(connection->connected());

  server.Send("first\nsecond\n");
  // The two lines are 6 and 7 bytes with their newlines, so 13 bytes mean that both have arrived,
  // in however many pieces.
  ASSERT_TRUE(FakeLinker::WaitFor([&] {
    connection->ReadAvailable(text, 1024);
    return text.size() >= 13;
  }));
  EXPECT_EQ(text, "first\nsecond\n");

  std::atomic<bool> cancel{false};
  EXPECT_TRUE(connection->Send("#setName# test\n", 1s, cancel));
  ASSERT_TRUE(FakeLinker::WaitFor([&] { return server.linesReceived() == 1; }));
  EXPECT_EQ(server.distinctLines().front(), "#setName# test");

  server.DropClients();
  // Each turn reads before it asks for the state, since a read is how the connection finds out
  // that the peer has closed.
  ASSERT_TRUE(FakeLinker::WaitFor([&] {
    std::string more;
    connection->ReadAvailable(more, 1024);
    return !connection->connected();
  }));
  EXPECT_FALSE(connection->Send("late\n", 1s, cancel)) << "a closed connection sends nothing";
}

TEST(TcpConnection, ReadsNoMoreThanAskedAndLeavesTheRestWaiting) {
  FakeLinker server;
  std::string error;
  auto connection = ConnectTo(server.port(), error);
  ASSERT_TRUE(connection) << error;
  ASSERT_TRUE(FakeLinker::WaitFor([&] { return server.connectedClients() == 1; }));
  server.Send(std::string(300 * 1024, 'x'));
  std::string text;
  ASSERT_TRUE(FakeLinker::WaitFor([&] {
    // The amount asked for shrinks by what is already held: with 60 KiB read, the next call asks
    // for 40 KiB. The text therefore stops at exactly 100 KiB, and the other 200 KiB of the 300
    // sent must still be there for the second loop.
    connection->ReadAvailable(text, 100 * 1024 - text.size());
    return text.size() == 100 * 1024;
  }));
  std::string rest;
  ASSERT_TRUE(FakeLinker::WaitFor([&] {
    connection->ReadAvailable(rest, 1 << 20);
    return rest.size() == 200 * 1024;
  }));
}

TEST(TcpConnection, AnAttemptThatCannotConnectSaysWhy) {
  struct Case {
    const char* what;
    const char* ip;
    std::uint16_t port;
    const char* reason;
  };
  // The malformed addresses use this port too, so their error must come from the address and not
  // from a refused connection.
  const std::uint16_t closed = test::ClosedPort();
  const Case cases[] = {
      {"nothing listens", "127.0.0.1", closed, "refused"},
      {"a host name", "localhost", closed, "not an IP address"},
      {"an address out of range", "300.1.1.1", closed, "not an IP address"},
      {"an empty address", "", closed, "not an IP address"},
  };
  for (const Case& c : cases) {
    std::atomic<bool> cancel{false};
    std::string error;
    EXPECT_FALSE(TcpConnection::Connect(c.ip, c.port, 2s, cancel, error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(TcpConnection, AServerThatNeverAnswersTimesOutOrIsCancelled) {
  test::HangingServer server;
  std::atomic<bool> cancel{false};
  std::string error;
  EXPECT_FALSE(TcpConnection::Connect("127.0.0.1", server.port(), 60ms, cancel, error));
  EXPECT_NE(error.find("no answer within 60 ms"), std::string::npos) << error;

  // With an hour to wait, only the flag can end it.
  std::thread canceller([&] {
    // The pause lets the attempt below get under way, so that the flag is raised while it is
    // waiting.
    std::this_thread::sleep_for(30ms);
    cancel = true;
  });
  EXPECT_FALSE(TcpConnection::Connect("127.0.0.1", server.port(), 3600s, cancel, error));
  // Joined before the flag goes out of scope, as the thread refers to it.
  canceller.join();
  EXPECT_NE(error.find("cancelled"), std::string::npos) << error;
}

TEST(TcpClient, TheReaderPollsAtItsIntervalUntilStopped) {
  FakeLinker server;
  TcpClient client(TcpClient::Settings{.pollInterval = 2ms});
  std::atomic<int> polls{0};
  std::atomic<bool> attemptRan{false};
  // The attempt runs on the connect thread and starts the reader from there, as soon as the
  // connection stands.
  ASSERT_TRUE(client.StartConnectThread([&] {
    std::string error;
    if (!client.Connect("127.0.0.1", server.port(), error)) return;
    // Set before the reader starts, so once any poll has been counted this is already true.
    attemptRan = true;
    client.StartReader([&] {
      // The first poll goes out without a pause; after that PauseBetweenPolls waits out the
      // interval and returns false when the reader is to stop.
      do {
        ++polls;
        // The reader's own shared pointer keeps the connection alive through the send, even if the
        // client lets go of it meanwhile.
        std::shared_ptr<TcpConnection> connection = client.connection();
        if (!connection || !client.Send(*connection, "poll\n")) return;
      } while (client.PauseBetweenPolls());
    });
  }));
  ASSERT_TRUE(FakeLinker::WaitFor([&] { return polls.load() >= 20; }));
  EXPECT_TRUE(attemptRan);
  EXPECT_FALSE(client.IsConnectionLost());
  EXPECT_TRUE(client.readerRunning());
  // A poll is counted before its line is sent and the line still has to arrive, so the server may
  // lag behind the 20 polls; half of them is enough.
  EXPECT_GE(server.linesReceived(), 10u);

  client.StopReader();
  EXPECT_FALSE(client.readerRunning());
  const int stoppedAt = polls.load();
  // Ten intervals of 2 ms, time enough for a reader that was still running to show itself.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(polls.load(), stoppedAt) << "no poll after the stop";

  client.Close();
  EXPECT_TRUE(client.IsConnectionLost());
  EXPECT_EQ(client.connection(), nullptr);
}

TEST(TcpClient, OneAttemptAtATimeAndCloseEndsAHangingOne) {
  // Both counts are taken before the server and the client exist and compared after the block has
  // destroyed them, so a thread or socket left by either shows up.
  const std::size_t threadsBefore = test::ThreadCount();
  const std::size_t filesBefore = test::OpenFileCount();
  {
    test::HangingServer server;
    TcpClient client(TcpClient::Settings{.connectTimeout = 3600s});
    std::atomic<bool> gaveUp{false};
    // Written by the connect thread without a lock, so it may be read here only after Close has
    // ended that thread.
    std::string error;
    ASSERT_TRUE(client.StartConnectThread([&] {
      if (!client.Connect("127.0.0.1", server.port(), error)) gaveUp = true;
    }));
    EXPECT_TRUE(client.connecting());
    EXPECT_FALSE(client.StartConnectThread([] {})) << "the first attempt still runs";
    // A connection that is still being attempted counts as lost.
    EXPECT_TRUE(client.IsConnectionLost());

    // The connect timeout is an hour, so only the cancel made by Close can end the attempt. Close
    // returns after the attempt has given up, which is why the results are checked without
    // waiting.
    client.Close();
    EXPECT_TRUE(gaveUp);
    EXPECT_FALSE(client.connecting());
    EXPECT_NE(error.find("cancelled"), std::string::npos) << error;
  }
  EXPECT_EQ(test::ThreadCount(), threadsBefore);
  EXPECT_EQ(test::OpenFileCount(), filesBefore);
}

}  // namespace
}  // namespace engine
