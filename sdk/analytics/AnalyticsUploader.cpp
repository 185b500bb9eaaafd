/*
 * Sends queued events in batches from a worker thread as HTTP POST requests and removes a batch
 * once the server answers with a 2xx status. run() loops over four steps: wait for events, ask for
 * consent on the main thread, post the oldest rows, then remove them or wait longer before the
 * next try. start() sets up the shared fields before the thread exists, and stop() flags the end
 * and joins it. The waits watch stopping_, so the join does not have to sit out a long sleep.
 */
#include "sdk/analytics/AnalyticsUploader.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>

#include <curl/curl.h>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "sdk/analytics/AnalyticsQueue.h"

namespace fw {

namespace {

constexpr const char* kTag = "ANALYTICS";
// How long an empty queue waits before looking again without a wake, s.
constexpr double kIdleSeconds = 5.0;

// How often a request in flight looks at stop(), ms.
constexpr int kPollMs = 50;

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Reporting the full size tells libcurl the data was taken; a smaller number would abort the
// transfer. Without a callback libcurl would print the body to standard output.
std::size_t discardBody(char*, std::size_t size, std::size_t count, void*) { return size * count; }

}  // namespace

AnalyticsUploader::~AnalyticsUploader() { stop(); }

bool AnalyticsUploader::isAddress(const std::string& url) {
  // rfind with position 0 can match only at the start, so this is a prefix test; it is
  // case-sensitive.
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

bool AnalyticsUploader::start(AnalyticsQueue& queue, Settings settings, ConsentCheck consent) {
  // The old worker must be gone before the fields it reads are replaced, and assigning to a
  // std::thread that is still joinable ends the program.
  stop();
  if (!isAddress(settings.url)) {
    Log::error(kTag, str("upload address \"", settings.url, "\" is not http:// or https://; nothing is sent"));
    return false;
  }
  // A batch size of 0 would fetch no rows, and run() would spin on a queue that is not empty.
  settings.batchSize = std::max<std::size_t>(settings.batchSize, 1);
  settings.firstRetrySeconds = std::max(settings.firstRetrySeconds, 0.01);
  // Uses the first delay as just corrected, so the upper limit cannot be below it.
  settings.maxRetrySeconds = std::max(settings.maxRetrySeconds, settings.firstRetrySeconds);
  settings.consentRecheckSeconds = std::max(settings.consentRecheckSeconds, 0.01);
  queue_ = &queue;
  settings_ = std::move(settings);
  consent_ = std::move(consent);
  stopping_ = false;
  worker_ = std::thread([this] { run(); });
  return true;
}

void AnalyticsUploader::stop() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set before stopping_, because post() reads it without the lock as soon as it sees the flag.
    stopAt_ = steadySeconds();
    stopping_ = true;
  }
  cv_.notify_all();
  worker_.join();
}

void AnalyticsUploader::wake() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A flag and not just a signal, so a wake that comes between the queue check and the sleep is
    // not lost.
    woken_ = true;
  }
  cv_.notify_all();
}

bool AnalyticsUploader::sleepFor(double seconds, bool wakeEarly) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Waits for retries and consent pass false for wakeEarly, so new events do not shorten them.
  cv_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return stopping_.load() || (wakeEarly && woken_); });
  // May be cleared after any sleep, because run() looks at the queue again before it idles.
  woken_ = false;
  return stopping_;
}

bool AnalyticsUploader::askConsent() {
  if (!consent_) return false;
  // Shared with the posted task, which may still run after this function has given up waiting.
  auto answer = std::make_shared<std::promise<bool>>();
  std::future<bool> future = answer->get_future();
  ConsentCheck check = consent_;
  // A task that throws or is dropped breaks the promise: that counts as no.
  MainThreadQueue::instance().post([answer, check] { answer->set_value(check()); }, "analytics upload consent");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kConsentWaitSeconds);
  // The thread that would answer may be the one waiting in stop(); without this test the join
  // would last until the deadline.
  while (!stopping_) {
    if (future.wait_for(std::chrono::milliseconds(20)) == std::future_status::ready) {
      try {
        return future.get();
      } catch (const std::exception&) {
        return false;
      }
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
  }
  return false;
}

long AnalyticsUploader::post(const std::string& body, std::string& error) {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    error = "curl_easy_init failed";
    return 0;
  }
  char curlError[CURL_ERROR_SIZE] = {};
  const long timeoutMs = static_cast<long>(settings_.requestTimeoutSeconds * 1000.0);
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  curl_easy_setopt(curl, CURLOPT_URL, settings_.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from using signals for timeouts, which do not go well with threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // libcurl keeps this pointer and makes no copy, so body has to live until the transfer ends; the
  // caller's string does.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardBody);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);
  // Driven in slices of kPollMs, so a stop() is seen at once: a request in
  // flight then gets kStopGraceSeconds to finish, so a batch the collector
  // has taken is also taken off the queue (and not sent again at the next
  // start); then it is cut off.
  CURLM* multi = curl_multi_init();
  CURLcode rc = CURLE_FAILED_INIT;
  if (multi != nullptr && curl_multi_add_handle(multi, curl) == CURLM_OK) {
    // Stands until a finished transfer reports its own result, so leaving the loop early on a
    // multi error counts as a failure.
    rc = CURLE_AGAIN;
    int running = 1;
    while (curl_multi_perform(multi, &running) == CURLM_OK && running > 0) {
      if (stopping_ && steadySeconds() - stopAt_ > kStopGraceSeconds) {
        rc = CURLE_ABORTED_BY_CALLBACK;
        break;
      }
      // Returns early on socket activity, and otherwise after at most kPollMs.
      curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == curl) rc = msg->data.result;
    }
    // The request is detached first, and its header list is freed only after the transfer is over,
    // since libcurl does not copy it.
    curl_multi_remove_handle(multi, curl);
  }
  long status = 0;
  if (rc == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  } else {
    error = rc == CURLE_ABORTED_BY_CALLBACK ? "stopped" : curlError[0] != '\0' ? curlError : curl_easy_strerror(rc);
  }
  if (multi != nullptr) curl_multi_cleanup(multi);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  // 0 means no usable response, and `error` then says why; an HTTP error status comes back as it
  // is, with `error` left empty.
  return status;
}

void AnalyticsUploader::run() {
  double retry = settings_.firstRetrySeconds;
  while (!stopping_) {
    if (queue_->count() == 0) {
      if (sleepFor(kIdleSeconds, true)) return;
      continue;
    }
    if (!askConsent()) {
      // Counts an unanswered question as well as a no.
      ++consentRefusals_;
      if (sleepFor(settings_.consentRecheckSeconds, false)) return;
      continue;
    }
    const std::vector<AnalyticsQueue::Row> rows = queue_->oldest(settings_.batchSize);
    // The queue may have been closed or emptied since count(), as the lock is not held between the
    // two calls.
    if (rows.empty()) continue;
    // Each queued line is one JSON object written by AnalyticsLog.
    std::string body = "{\"events\":[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i > 0) body += ',';
      body += rows[i].line;
    }
    body += "]}";
    std::string error;
    const long status = post(body, error);
    if (status >= 200 && status < 300) {
      queue_->removeThrough(rows.back().id);
      ++batchesSent_;
      // One success brings the delay back to its first value.
      retry = settings_.firstRetrySeconds;
      Log::debug(kTag, str("sent ", rows.size(), " events to ", settings_.url));
      continue;
    }
    // A request cut off by stop() is neither counted nor logged as a failure; its rows stay
    // queued.
    if (stopping_) return;
    ++failedTries_;
    Log::warn(kTag, str("upload of ", rows.size(), " events to ", settings_.url, " failed (",
                        status != 0 ? str("HTTP ", status) : error, "); next try in ", retry, " s"));
    if (sleepFor(retry, false)) return;
    // Doubles after each failure up to the limit: a first delay of 1 s and a limit of 5 s give
    // waits of 1, 2, 4, 5 and 5 s.
    retry = std::min(retry * 2.0, settings_.maxRetrySeconds);
  }
}

}  // namespace fw
