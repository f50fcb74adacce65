// The HTTPS client against the account server of tools/ on loopback: answers of every status
// keep their body; a certificate from another authority, or for another host, is refused before
// anything is sent; http:// never goes out; an answer over the limit and a server that never
// answers fail; the client going away ends its requests and its thread at once.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/net/HttpsClient.h"
#include "support/AccountServer.h"
#include "support/EngineTest.h"
#include "support/NetTest.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using test::AccountServer;

// Each test starts a local account server, posts JSON to it through a client that runs requests on
// a worker thread, and polls the returned request until it is done. Only then are the answer's
// status, body and error text looked at. Servers are declared before the clients that use them, so
// a client is destroyed first and its requests end while the server still stands. The cases differ
// in the server's options and in the client's certificate file, timeout and size limit.
const std::vector<std::string> kJson = {"Content-Type: application/json"};

// Waits (in real time, at most `limit`) for the request to be done.
bool Wait(const std::shared_ptr<HttpsRequest>& request, std::chrono::milliseconds limit = 20s) {
  // The steady clock keeps the limit right even if the system time is changed during the wait.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!request->done() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(2ms);
  // Asked once more after the loop, so a request that finished during the last sleep still counts
  // as done.
  return request->done();
}

// Name and email are pasted in without escaping, so neither may hold a quote or a backslash.
std::string Registration(const std::string& name, const std::string& email) {
  return R"({ "user" : {"name":")" + name + R"(","email":")" + email +
         R"(","password":"correct horse","passwordConfirmation":"correct horse","remember_me":false} })";
}

// Gives each test a fresh folder for its servers and certificates. The servers and clients are
// locals of the test body, so they are gone before TearDown removes the folder.
class HttpsClientTest : public ::testing::Test {
 protected:
  void SetUp() override { folder = test::FreshTestFolder("bm_https"); }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // Settings that accept the given server's own authority. The timeout of 10 s is shorter than the
  // 20 s that Wait allows by default, so a stuck request ends with the client's error before the
  // wait gives up.
  HttpsClient::Settings Trusting(const AccountServer& server) {
    HttpsClient::Settings settings;
    settings.caFile = server.caFile();
    settings.timeout = 10s;
    return settings;
  }

  std::filesystem::path folder;
};

TEST_F(HttpsClientTest, AnAnswerOfAnyStatusKeepsItsBodyAndAnErrorStatusCountsAsFailed) {
  AccountServer server(folder);
  ASSERT_TRUE(server.started()) << server.failure();
  HttpsClient client(Trusting(server));

  auto made =
      client.Post(server.url() + "/users.json", kJson, Registration("Ann", "ann@a.example"));
  ASSERT_TRUE(Wait(made));
  EXPECT_FALSE(made->answer().failed) << made->answer().error;
  EXPECT_EQ(made->answer().status, 201);
  EXPECT_NE(made->answer().body.find(R"("name": "Ann")"), std::string::npos) << made->answer().body;

  // The account exists since the request above, so only the password is wrong here.
  auto wrong = client.Post(server.url() + "/users/sign_in.json", kJson,
                           R"({ "user" : {"email":"ann@a.example","password":"wrong"} })");
  ASSERT_TRUE(Wait(wrong));
  // An error status marks the answer as failed but must not cost the caller the body, which holds
  // the server's own explanation.
  EXPECT_TRUE(wrong->answer().failed);
  EXPECT_EQ(wrong->answer().status, 401);
  EXPECT_EQ(wrong->answer().body, R"({"error": "Invalid email or password."})");
  EXPECT_NE(wrong->answer().error.find("401"), std::string::npos) << wrong->answer().error;
  EXPECT_EQ(client.inFlight(), 0u);
}

TEST_F(HttpsClientTest, ACertificateItCannotTrustIsRefusedBeforeAnythingIsSent) {
  AccountServer server(folder);
  AccountServer::Options elsewhere;
  // The server is still reached at its usual address; only the host named in its certificate
  // differs.
  elsewhere.certificateHost = "elsewhere.example";
  AccountServer misnamed(folder / "misnamed", elsewhere);
  ASSERT_TRUE(server.started()) << server.failure();
  ASSERT_TRUE(misnamed.started()) << misnamed.failure();
  std::filesystem::path otherCa, otherKey;
  // Made for the address the server really has, so the authority is the only thing wrong in the
  // first case.
  ASSERT_TRUE(test::MakeCertificate(folder / "other", "127.0.0.1", otherCa, otherKey));

  struct Case {
    const char* what;
    const AccountServer* target;
    std::filesystem::path caFile;  // empty: the system's trust store
  };
  const Case cases[] = {
      {"another authority", &server, otherCa},
      {"the system's authorities", &server, {}},
      {"a trusted certificate for another host", &misnamed, misnamed.caFile()},
  };
  // A client takes its settings when it is made, so each case needs its own.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HttpsClient::Settings settings;
    settings.caFile = c.caFile;
    HttpsClient client(settings);
    auto request =
        client.Post(c.target->url() + "/users.json", kJson, Registration("Bo", "bo@b.example"));
    ASSERT_TRUE(Wait(request));
    EXPECT_TRUE(request->answer().failed);
    // A status of 0 means no HTTP answer was received at all, unlike the 401 of a server that was
    // reached and refused.
    EXPECT_EQ(request->answer().status, 0);
    EXPECT_TRUE(request->answer().body.empty());
    // Refused for its certificate, not for want of a connection.
    EXPECT_NE(request->answer().error.find("certificate"), std::string::npos)
        << request->answer().error;
  }
  // The servers' own counts show that the registration, password included, never reached them.
  EXPECT_EQ(server.Requests("POST"), 0u);
  EXPECT_EQ(misnamed.Requests("POST"), 0u);
}

TEST_F(HttpsClientTest, OnlyHttpsAddressesAreUsed) {
  // No server runs in this test: the addresses must be turned down by looking at their text alone.
  HttpsClient client;
  for (const char* url :
       {"http://127.0.0.1:1/users.json", "ftp://127.0.0.1/x", "127.0.0.1/users.json", "https://",
        "https://host/a b", "file:///etc/passwd", ""}) {
    SCOPED_TRACE(url);
    // Declared inside the loop so that each address has to set its own reason; one left from the
    // turn before would hide a missing message.
    std::string error;
    EXPECT_FALSE(HttpsClient::IsHttpsUrl(url, error));
    EXPECT_FALSE(error.empty());
    auto request = client.Post(url, kJson, "{}");
    EXPECT_TRUE(request->done()) << "refused at once, without the network";
    EXPECT_TRUE(request->answer().failed);
  }
  std::string error;
  EXPECT_TRUE(HttpsClient::IsHttpsUrl("https://accounts.example:8443/game", error)) << error;
  // The scheme is matched without regard to case.
  EXPECT_TRUE(HttpsClient::IsHttpsUrl("HTTPS://accounts.example", error)) << error;
}

TEST_F(HttpsClientTest, AnAnswerOverTheLimitIsRefusedAndItsTransferStopped) {
  AccountServer::Options huge;
  huge.answer = "huge";  // 50 MB
  AccountServer server(folder, huge);
  ASSERT_TRUE(server.started()) << server.failure();
  HttpsClient::Settings settings = Trusting(server);
  // 64 * 1024 is 65536, the number the error text below must name.
  settings.maxAnswerBytes = 64 * 1024;
  HttpsClient client(settings);

  auto request = client.Post(server.url() + "/users/sign_in.json", kJson, "{}");
  ASSERT_TRUE(Wait(request));
  EXPECT_TRUE(request->answer().failed);
  // What had arrived before the limit was passed is dropped, so a caller cannot take a cut-off
  // body for a whole one.
  EXPECT_TRUE(request->answer().body.empty());
  EXPECT_NE(request->answer().error.find("larger than 65536 bytes"), std::string::npos)
      << request->answer().error;
}

TEST_F(HttpsClientTest, AServerThatNeverAnswersFailsAtTheTimeoutWithoutHoldingUpTheCaller) {
  AccountServer::Options silent;
  silent.answer = "silent";
  AccountServer server(folder, silent);
  ASSERT_TRUE(server.started()) << server.failure();
  test::HangingServer hanging;  // not even a connection
  HttpsClient::Settings settings = Trusting(server);
  settings.timeout = 300ms;
  HttpsClient client(settings);

  // Two ways of hearing nothing: this request reaches a server that stays silent, the next one
  // never gets a connection. One timeout has to cover both, and both report it in the same words.
  auto quiet = client.Post(server.url() + "/users/sign_in.json", kJson, "{}");
  auto unconnected = client.Post(
      "https://127.0.0.1:" + std::to_string(hanging.port()) + "/users.json", kJson, "{}");
  EXPECT_FALSE(quiet->done()) << "Post hands the request over and returns";
  for (const auto& request : {quiet, unconnected}) {
    ASSERT_TRUE(Wait(request));
    EXPECT_TRUE(request->answer().failed);
    EXPECT_EQ(request->answer().error, "no answer within 300 ms");
  }
}

TEST_F(HttpsClientTest, ACancelOrTheClientGoingEndsItsRequestsAndItsThread) {
  AccountServer::Options silent;
  silent.answer = "silent";
  AccountServer server(folder, silent);
  ASSERT_TRUE(server.started()) << server.failure();
  // Counted once the server is up, so its threads are in both counts and only the client's can
  // make a difference.
  const std::size_t threadsBefore = test::ThreadCount();
  // Held outside the block so that the requests can still be asked about after the client is
  // destroyed.
  std::shared_ptr<HttpsRequest> cancelled, leftBehind;
  {
    HttpsClient client(Trusting(server));  // a timeout of 10 s
    cancelled = client.Post(server.url() + "/users/sign_in.json", kJson, "{}");
    leftBehind = client.Post(server.url() + "/users.json", kJson, "{}");
    cancelled->Cancel();
    // The limit of 5 s lies below the client's timeout of 10 s, so a request that merely timed out
    // would not pass for a cancelled one.
    ASSERT_TRUE(Wait(cancelled, 5s)) << "a cancel wakes the worker rather than waiting for it";
    EXPECT_EQ(cancelled->answer().error, "the request was cancelled");
    // A cancel ends only the request it was called on.
    EXPECT_FALSE(leftBehind->done());
  }
  // There is no Wait here: the client's destructor must have finished the request before it
  // returned.
  EXPECT_TRUE(leftBehind->done()) << "nothing stays unanswered once the client is gone";
  EXPECT_EQ(leftBehind->answer().error, "the request was cancelled");
  leftBehind->Cancel();  // harmless after the client
  EXPECT_EQ(test::ThreadCount(), threadsBefore);
}

}  // namespace
}  // namespace engine
