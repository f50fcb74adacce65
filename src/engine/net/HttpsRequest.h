#pragma once
// One request of an HttpsClient, shared between the main thread, which waits for it, and the
// client's worker thread, which carries it out.
//
// The main thread reads done() (cheap, never blocks) and, once it is true, answer(), which the
// worker no longer touches. A routine waits for it with `co_await request;`, resumed on the main
// thread in the first frame after the answer is in. Cancel() may be called from any thread, at
// any time, also after the client is gone; a cancelled request ends as failed.

#include <atomic>
#include <memory>
#include <string>

#include "engine/core/Routine.h"

namespace engine {

namespace detail {
// Wakes a client's worker; any thread.
struct HttpsWaker {
  virtual ~HttpsWaker() = default;
  virtual void Wake() = 0;
};
}  // namespace detail

struct HttpsAnswer {
  // True when no answer was read (no connection, a refused certificate, the timeout, an answer
  // over the size limit, a cancel) or the server answered with an error status (400 and up).
  bool failed = true;
  // The HTTP status; 0 when no answer arrived.
  long status = 0;
  // The body of the answer, also of an error status; empty when the answer was refused.
  std::string body;
  // Why the request failed, in one line for the log; empty when it did not.
  std::string error;
};

class HttpsRequest {
 public:
  HttpsRequest(const HttpsRequest&) = delete;
  HttpsRequest& operator=(const HttpsRequest&) = delete;
  ~HttpsRequest();

  // Any thread. True once answer() is final.
  bool done() const { return done_.load(std::memory_order_acquire); }
  // Main thread, once done().
  const HttpsAnswer& answer() const { return answer_; }
  // Any thread: ends the transfer as soon as the worker sees it (at once, it is woken).
  void Cancel();
  bool cancelled() const { return cancel_.load(); }

  const std::string& url() const { return url_; }

  // The worker's side of the request (engine/net/HttpsTransfer.h, engine-internal).
  struct Transfer;

 private:
  friend class HttpsClient;
  HttpsRequest() = default;
  void Finish(HttpsAnswer answer);

  std::string url_;
  std::atomic<bool> done_{false};
  std::atomic<bool> cancel_{false};
  HttpsAnswer answer_;
  // The worker's side: the curl handle and its buffers. Worker thread only.
  std::unique_ptr<Transfer> transfer_;
  // The client's worker; expired once the client is gone. Set before the worker sees the
  // request, read-only after.
  std::weak_ptr<detail::HttpsWaker> wake_;
};

// `co_await request;` inside a routine waits until the request is done.
WaitUntil operator co_await(const std::shared_ptr<HttpsRequest>& request);

}  // namespace engine
