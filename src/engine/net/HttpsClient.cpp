/*
 * Sends HTTPS POSTs through libcurl's multi interface on one thread, which the first accepted
 * request starts. Post checks the address, fills in the request's transfer and queues it; Run
 * takes the queue, lets Begin set up a curl handle per request, drives the handles together and
 * passes the outcomes to End, which publishes the answer. The queue, the stop flag and wake-ups
 * through the multi handle share one mutex, while the running transfers belong to Run alone. The
 * client's destructor stops and joins the thread, and requests still open then end as cancelled.
 */
#include "engine/net/HttpsClient.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/net/HttpsTransfer.h"

namespace engine {
namespace {

// The longest a worker with transfers in flight sleeps without being woken; curl asks for less
// whenever it has a timer due.
constexpr int kPollMs = 1000;

void InitCurlOnce() {
  static std::once_flag once;
  // Before any thread of ours uses curl; the library's global state lives until the process ends.
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      Log::Error("HttpsClient: libcurl could not be initialised; every request will fail");
  });
}

// The body can arrive in many pieces, so the limit is checked against the sum before anything is
// appended: with a limit of 262144 and 262000 bytes held, a piece of 144 still fits and one of
// 1000 is refused whole.
std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<HttpsRequest::Transfer*>(user);
  const std::size_t bytes = size * count;
  if (transfer->received.size() + bytes > transfer->limit) {
    // Kept for Complete, because curl itself reports the cut-off only as a failed write.
    transfer->tooLarge = true;
    return 0;  // anything but `bytes` ends the transfer
  }
  transfer->received.append(data, bytes);
  return bytes;
}

HttpsAnswer Failure(std::string error) {
  HttpsAnswer answer;
  answer.error = std::move(error);
  return answer;
}

}  // namespace

struct HttpsClient::Worker final : detail::HttpsWaker {
  explicit Worker(Settings s) : settings(std::move(s)) {}

  // The thread sleeps either in curl_multi_poll, with transfers running, or on the condition
  // variable, without any, so both are woken. The lock keeps Run from cleaning up the multi handle
  // meanwhile.
  void Wake() override {
    std::lock_guard guard(lock);
    if (multi) curl_multi_wakeup(multi);
    idle.notify_all();
  }

  // Hands the request over; starts the thread with the first one.
  void Add(std::shared_ptr<HttpsRequest> request) {
    // Counted before the worker can see the request; otherwise End could decrement first and wrap
    // the unsigned count.
    ++inFlight;
    std::lock_guard guard(lock);
    queue.push_back(std::move(request));
    if (!thread.joinable()) {
      // If this fails, the thread starts all the same and Begin fails each request, so none is
      // left without an answer.
      multi = curl_multi_init();
      thread = std::thread([this] { Run(); });
    }
    if (multi) curl_multi_wakeup(multi);
    idle.notify_all();
  }

  void Stop() {
    {
      std::lock_guard guard(lock);
      stop = true;
      if (multi) curl_multi_wakeup(multi);
      idle.notify_all();
    }
    // Joined after the lock is released, since Run needs it to leave its loop.
    if (thread.joinable()) thread.join();
  }

  void Run() {
    // Keyed by curl handle, so that a finished message leads back to its request. The shared
    // pointer keeps the request alive even when the caller has dropped it.
    std::map<CURL*, std::shared_ptr<HttpsRequest>> active;
    for (;;) {
      std::vector<std::shared_ptr<HttpsRequest>> taken;
      {
        std::unique_lock guard(lock);
        if (active.empty()) idle.wait(guard, [this] { return stop || !queue.empty(); });
        if (stop) break;
        // Swapped out so that Begin works without the lock and Post does not wait for curl's
        // set-up.
        taken.swap(queue);
      }
      for (std::shared_ptr<HttpsRequest>& request : taken) {
        if (CURL* easy = Begin(*request)) active.emplace(easy, std::move(request));
      }
      for (auto it = active.begin(); it != active.end();) {
        if (!it->second->cancelled()) {
          ++it;
          continue;
        }
        // The handle has to leave the multi handle before End, because Finish destroys the
        // transfer and the easy handle with it.
        curl_multi_remove_handle(multi, it->first);
        End(*it->second, Failure("the request was cancelled"));
        it = active.erase(it);
      }
      if (active.empty()) continue;
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        const auto found = active.find(message->easy_handle);
        if (found == active.end()) continue;
        // Copied first, as curl's message is no longer valid once its handle is removed.
        const CURLcode result = message->data.result;
        curl_multi_remove_handle(multi, found->first);
        End(*found->second, Complete(*found->second, result));
        active.erase(found);
      }
      // Returns early on network activity or a wake-up. A wake-up sent since the last poll also
      // counts, so a request queued or cancelled during this round does not wait out the full
      // interval.
      if (!active.empty()) curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }

    // Stopping: nothing may stay unanswered, so that a waiting routine goes on.
    std::vector<std::shared_ptr<HttpsRequest>> unstarted;
    {
      std::lock_guard guard(lock);
      unstarted.swap(queue);
    }
    for (auto& request : unstarted) End(*request, Failure("the request was cancelled"));
    for (auto& [easy, request] : active) {
      curl_multi_remove_handle(multi, easy);
      End(*request, Failure("the request was cancelled"));
    }
    // The easy handles are all gone by now, as curl wants before the cleanup. A Cancel that still
    // holds the worker finds the multi handle null and skips it.
    std::lock_guard guard(lock);
    curl_multi_cleanup(multi);
    multi = nullptr;
  }

  // Sets up the transfer and adds it to the multi handle; null (and the request ended) when it
  // cannot start.
  CURL* Begin(HttpsRequest& request) {
    if (request.cancelled()) {
      End(request, Failure("the request was cancelled"));
      return nullptr;
    }
    HttpsRequest::Transfer& t = *request.transfer_;
    t.easy = curl_easy_init();
    if (!t.easy || !multi) {
      End(request, Failure("libcurl could not start the request"));
      return nullptr;
    }
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, request.url().c_str());
    // Only HTTPS, also after a redirect, which is not followed anyway.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caFile.empty()) {
      curl_easy_setopt(e, CURLOPT_CAINFO, settings.caFile.c_str());
      // Clears curl's built-in certificate directory, so that the file's authorities are not
      // joined by the system's.
      curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    }
    // Signals are the program's own; curl on a worker thread must not raise any.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.timeout.count()));
    // Refuses an answer whose announced length is over the limit; OnData counts the bytes of one
    // that announces none.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(settings.maxAnswerBytes));
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // Curl keeps this pointer instead of copying, so the body must stay in place and unchanged
    // until the handle is removed. The same holds for the header list and the error buffer.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    curl_easy_setopt(e, CURLOPT_USERAGENT, settings.userAgent.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    t.limit = settings.maxAnswerBytes;
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
      End(request, Failure("libcurl could not start the request"));
      return nullptr;
    }
    return e;
  }

  HttpsAnswer Complete(HttpsRequest& request, CURLcode result) const {
    HttpsRequest::Transfer& t = *request.transfer_;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    // Comes before the general error check, which would report the stop made by OnData as a plain
    // write error.
    if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
      return Failure(fmt::format("the answer is larger than {} bytes and was refused", t.limit));
    if (result == CURLE_OPERATION_TIMEDOUT)
      return Failure(fmt::format("no answer within {} ms", settings.timeout.count()));
    if (result != CURLE_OK)
      return Failure(t.errorText[0] != '\0' ? std::string(t.errorText)
                                            : std::string(curl_easy_strerror(result)));
    HttpsAnswer answer;
    answer.status = status;
    answer.body = std::move(t.received);
    // A redirect such as 302 is not followed and counts as answered, while 404 counts as failed;
    // both keep their body.
    answer.failed = status < 200 || status >= 400;
    if (answer.failed) answer.error = fmt::format("the server answered with the status {}", status);
    return answer;
  }

  // Finish marks the request done before the count drops, so inFlight() may still include a done
  // request for a moment.
  void End(HttpsRequest& request, HttpsAnswer answer) {
    request.Finish(std::move(answer));
    --inFlight;
  }

  const Settings settings;
  std::mutex lock;  // guards queue, stop, multi (for wake-ups) and the thread's start
  std::condition_variable idle;
  std::vector<std::shared_ptr<HttpsRequest>> queue;
  CURLM* multi = nullptr;
  bool stop = false;
  std::thread thread;
  std::atomic<std::size_t> inFlight{0};
};

HttpsClient::HttpsClient() : HttpsClient(Settings{}) {}

HttpsClient::HttpsClient(Settings settings)
    : settings_(std::move(settings)), worker_(std::make_shared<Worker>(settings_)) {
  // May follow the making of the worker, whose constructor neither calls curl nor starts the
  // thread.
  InitCurlOnce();
}

HttpsClient::~HttpsClient() {
  worker_->Stop();
}

std::size_t HttpsClient::inFlight() const {
  return worker_->inFlight.load();
}

bool HttpsClient::IsHttpsUrl(const std::string& url, std::string& error) {
  if (std::any_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and wrongly count as control
        // characters.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
      })) {
    error = "the address holds spaces or control characters";
    return false;
  }
  CURLU* parsed = curl_url();
  if (!parsed) {
    error = "libcurl could not read the address";
    return false;
  }
  bool ok = false;
  // Without flags curl adds no missing scheme, so "example.com/x" is refused here.
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    error = "'" + url + "' is not an address";
  } else {
    char* scheme = nullptr;
    char* host = nullptr;
    curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(parsed, CURLUPART_HOST, &host, 0);
    if (!scheme || std::string(scheme) != "https")
      error = "'" + url + "' is not an https:// address";
    else if (!host || !*host)
      error = "'" + url + "' names no host";
    else
      ok = true;
    // Strings from curl_url_get belong to the caller; curl_free accepts null for a part that was
    // not found.
    curl_free(scheme);
    curl_free(host);
  }
  curl_url_cleanup(parsed);
  return ok;
}

std::shared_ptr<HttpsRequest> HttpsClient::Post(const std::string& url,
                                                const std::vector<std::string>& headers,
                                                std::string body) {
  std::shared_ptr<HttpsRequest> request(new HttpsRequest());
  request->url_ = url;
  std::string error;
  if (!IsHttpsUrl(url, error)) {
    std::fill(body.begin(), body.end(), '\0');
    request->Finish(Failure(error));
    return request;
  }
  request->transfer_ = std::make_unique<HttpsRequest::Transfer>();
  request->transfer_->body = std::move(body);
  for (const std::string& line : headers)
    request->transfer_->headers = curl_slist_append(request->transfer_->headers, line.c_str());
  // Set before Add, after which the worker may already be using the request. Being weak, it does
  // not keep the worker alive for a request that outlives the client.
  request->wake_ = worker_;
  worker_->Add(request);
  return request;
}

}  // namespace engine
