#pragma once
// Sends the analytics queue to the operator's collector: batches of the
// oldest queued events POSTed as {"events":[...]} (application/json) to one
// http(s) address, on a worker thread of its own, so the game never waits
// on the network. A batch is removed from the queue only once the collector
// answers 2xx; any other answer, a timeout or no connection keeps it and the
// next try waits firstRetry, doubling after each failure up to maxRetry.
//
// Consent: before every batch the worker asks the game, on the main thread
// (through the main-thread queue), whether sending is allowed; no answer
// within kConsentWaitSeconds counts as no. While the answer is no nothing is
// sent and the worker asks again after consentRecheckSeconds.
//
// Bounded: one request at a time, at most batchSize events, each request cut
// off after requestTimeoutSeconds (connect included); at stop() a request in
// flight gets kStopGraceSeconds to finish, then is aborted, so quitting
// never waits on the network for longer. What is not sent stays queued for
// the next start. Delivery is at least once: a batch the collector took
// while its answer was lost (a kill, a timeout) is sent again.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace fw {

class AnalyticsQueue;

class AnalyticsUploader {
 public:
  static constexpr double kConsentWaitSeconds = 2.0;
  static constexpr double kStopGraceSeconds = 0.5;  // a request in flight at stop()

  struct Settings {
    std::string url;  // http:// or https://; anything else sends nothing
    std::size_t batchSize = 100;
    double firstRetrySeconds = 2.0;
    double maxRetrySeconds = 300.0;
    double requestTimeoutSeconds = 10.0;
    double consentRecheckSeconds = 2.0;  // wait after a "no" before asking again
  };
  // Asked on the main thread before each batch: may events leave the device?
  using ConsentCheck = std::function<bool()>;

  AnalyticsUploader() = default;
  ~AnalyticsUploader();
  AnalyticsUploader(const AnalyticsUploader&) = delete;
  AnalyticsUploader& operator=(const AnalyticsUploader&) = delete;

  // Starts the worker over `queue` (which must outlive it, or stop() first).
  // A running worker is stopped first. False, with a log line, for an
  // address that is not http(s).
  bool start(AnalyticsQueue& queue, Settings settings, ConsentCheck consent);
  // Aborts a running request and joins the worker.
  void stop();
  bool running() const { return worker_.joinable(); }
  // New events are queued: the worker looks again now (back-off still holds).
  void wake();

  // Counters for a look from code and tests.
  int batchesSent() const { return batchesSent_; }
  int failedTries() const { return failedTries_; }
  int consentRefusals() const { return consentRefusals_; }

  static bool isAddress(const std::string& url);

 private:
  void run();
  bool askConsent();
  // POSTs `body`; the HTTP status, or 0 when no answer came.
  long post(const std::string& body, std::string& error);
  // Waits `seconds` or until stop(); true when stopping.
  bool sleepFor(double seconds, bool wakeEarly);

  AnalyticsQueue* queue_ = nullptr;
  Settings settings_;
  ConsentCheck consent_;
  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool woken_ = false;
  std::atomic<bool> stopping_{false};
  std::atomic<double> stopAt_{0.0};  // steady clock, s
  std::atomic<int> batchesSent_{0};
  std::atomic<int> failedTries_{0};
  std::atomic<int> consentRefusals_{0};
};

}  // namespace fw
