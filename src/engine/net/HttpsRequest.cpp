#include "engine/net/HttpsRequest.h"

#include <algorithm>

#include "engine/net/HttpsTransfer.h"

namespace engine {

HttpsRequest::Transfer::~Transfer() {
  if (easy) curl_easy_cleanup(easy);
  if (headers) curl_slist_free_all(headers);
  // Best effort: the text of a request with a password does not linger in freed memory.
  std::fill(body.begin(), body.end(), '\0');
}

HttpsRequest::~HttpsRequest() = default;

void HttpsRequest::Cancel() {
  cancel_ = true;
  if (std::shared_ptr<detail::HttpsWaker> worker = wake_.lock()) worker->Wake();
}

void HttpsRequest::Finish(HttpsAnswer answer) {
  transfer_.reset();
  answer_ = std::move(answer);
  done_.store(true, std::memory_order_release);
}

WaitUntil operator co_await(const std::shared_ptr<HttpsRequest>& request) {
  return WaitUntil([request] { return !request || request->done(); });
}

}  // namespace engine
