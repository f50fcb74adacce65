#pragma once
// Engine-internal: the worker's side of one HttpsRequest, the curl handle and its buffers. Only
// the client's worker thread touches it. Game code never includes this header.

#include <cstddef>
#include <string>

#include <curl/curl.h>

#include "engine/net/HttpsRequest.h"

namespace engine {

struct HttpsRequest::Transfer {
  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer();

  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  // What is sent; it may hold a password, so it is overwritten once the transfer ends.
  std::string body;
  std::string received;
  std::size_t limit = 0;
  bool tooLarge = false;
  char errorText[CURL_ERROR_SIZE] = {};
};

}  // namespace engine
