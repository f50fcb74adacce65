#pragma once
// An HTTPS client on libcurl that carries out requests on a worker thread of its own, so that
// the frame never waits on the network: Post() hands the request over and returns at once; the
// main thread looks at the request's done() (or awaits it in a routine) and reads the answer.
//
//   HttpsClient client(settings);
//   std::shared_ptr<HttpsRequest> request =
//       client.Post(url, {"Content-Type: application/json"}, body);
//   co_await request;
//   const HttpsAnswer& answer = request->answer();
//
// Only https:// addresses are used, the server's certificate chain and host name are always
// verified (a CA file in the settings replaces the system's trust store; it never turns the
// check off), redirects are not followed, and every request ends within the settings' timeout:
// a server that never answers fails like a refused connection. An answer larger than
// maxAnswerBytes is refused: the transfer stops there and the answer fails with an empty body.
//
// The worker starts with the first request and lives until the client goes. The destructor
// cancels the requests in flight and waits for the worker, which takes a few milliseconds: it
// is woken rather than polled. Main thread only, except where a member says otherwise.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpsRequest.h"

namespace engine {

class HttpsClient {
 public:
  struct Settings {
    // A PEM file of the certificate authorities to trust instead of the system's; empty: the
    // system's trust store.
    std::filesystem::path caFile;
    // The whole request, from connecting to the last byte of the answer.
    std::chrono::milliseconds timeout{15000};
    // Bytes of the answer's body beyond which it is refused.
    std::size_t maxAnswerBytes = 256 * 1024;
    std::string userAgent = "Blubbermere";

    friend bool operator==(const Settings&, const Settings&) = default;
  };

  HttpsClient();
  explicit HttpsClient(Settings settings);
  ~HttpsClient();
  HttpsClient(const HttpsClient&) = delete;
  HttpsClient& operator=(const HttpsClient&) = delete;

  const Settings& settings() const { return settings_; }

  // Starts a POST of `body` to `url` with the given header lines ("Name: value"). Never
  // blocks. A URL that is not https:// (or holds spaces or control characters) gives a request
  // that is done at once and failed, without touching the network.
  std::shared_ptr<HttpsRequest> Post(const std::string& url,
                                     const std::vector<std::string>& headers, std::string body);

  // Requests handed over and not yet done. Any thread.
  std::size_t inFlight() const;

  // Whether `url` is one this client sends to; otherwise `error` says why not.
  static bool IsHttpsUrl(const std::string& url, std::string& error);

 private:
  struct Worker;
  Settings settings_;
  std::shared_ptr<Worker> worker_;
};

}  // namespace engine
