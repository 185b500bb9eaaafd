#pragma once
// Our remote configuration client: named values the operator sets without a
// release, with in-app defaults.
//
// Source: a file path or an http:// / https:// address of one JSON object
// { "key": true | number | "text", ... }. The shipped default is
// content/remote/config.json; FREEWHEEL_REMOTE_CONFIG points elsewhere.
//
// fetch(cacheExpiry, done) reads the source on a worker thread (an address
// through libcurl, bounded by timeoutSeconds, connect included) and calls
// `done` on the main thread in a later frame. The last-fetch record tells
// the outcome: Success; Failure with reason Throttled (a fetch refused
// inside the throttle window, or an HTTP 429, whose Retry-After sets the end),
// Error (unreadable, unreachable, timed out, an HTTP status other than 2xx)
// or Invalid (not one JSON object of such values); Pending while a fetch runs.
// A fetch within `cacheExpirySeconds` of the last good one (0: never) serves
// that one again without reading the source.
//
// Throttle: at most maxFetchesPerWindow reads of the source per
// throttleWindowSeconds; a fetch beyond that fails Throttled at once (no
// read) until the oldest read leaves the window.
//
// Fetched values take effect only on activate(); getValue reads the
// activated values, else the defaults, else a static (empty) value.
// Everything but the read itself runs on the main thread.
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "sdk/remoteconfig/ConfigFetchInfo.h"
#include "sdk/remoteconfig/ConfigValue.h"

namespace fw {

class RemoteConfig {
 public:
  static constexpr double kDefaultTimeoutSeconds = 4.0;
  static constexpr int kDefaultMaxFetchesPerWindow = 5;
  static constexpr double kDefaultThrottleWindowSeconds = 3600.0;
  static constexpr double kDefaultRetryAfterSeconds = 60.0;  // an HTTP 429 without Retry-After
  static constexpr std::size_t kMaxDocumentBytes = 1 << 20;
  static constexpr const char* kDefaultApp = "[DEFAULT]";

  enum class DependencyStatus { Available, UnavailableOther };
  // How a fetch call ended: Completed (its outcome is in info()), Faulted
  // (it failed: see info()), Canceled (reset() or shutdown dropped it).
  struct FetchTask {
    enum class State { Completed, Faulted, Canceled };
    State state = State::Completed;
    std::string error;
    bool isCanceled() const { return state == State::Canceled; }
    bool isFaulted() const { return state == State::Faulted; }
    bool isCompleted() const { return state == State::Completed; }
  };
  using DependencyHandler = std::function<void(DependencyStatus)>;
  using FetchHandler = std::function<void(const FetchTask&)>;

  static RemoteConfig& instance();
  ~RemoteConfig();

  // FREEWHEEL_REMOTE_CONFIG when set, else the shipped content/remote/config.json.
  static std::string defaultSource();
  static bool isAddress(const std::string& source);
  static const char* toString(DependencyStatus status);

  void setSource(const std::string& source) { source_ = source; }
  const std::string& source() const { return source_; }
  void setTimeoutSeconds(double seconds) { timeoutSeconds_ = seconds; }
  void setThrottle(int maxFetchesPerWindow, double windowSeconds);

  // Checks, on a worker thread, that the client can run (a source is set and
  // the HTTP library started); `done` is called on that worker.
  void checkAndFixDependencies(DependencyHandler done);
  const char* defaultApp() const { return kDefaultApp; }

  void setDefaults(const std::map<std::string, ConfigValue>& defaults);
  void fetch(double cacheExpirySeconds, FetchHandler done);
  bool fetching() const { return fetching_; }
  const ConfigFetchInfo& info() const { return info_; }
  // Makes the last fetched values the active ones; false when there was
  // nothing new to activate.
  bool activate();
  ConfigValue getValue(const std::string& key) const;
  bool activated() const { return activatedOnce_; }

  // Seconds since 1970 used for fetch and throttle times (tests move it).
  void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
  double now() const;

  // Forgets everything (values, record, throttle) and drops a running fetch.
  void reset();

 private:
  RemoteConfig();
  void join();
  void finishFetch(const FetchHandler& done, FetchTask task, ConfigFetchInfo info);
  // Parses a document; false with `error` when it is not one object of values.
  static bool parse(const std::string& text, std::map<std::string, ConfigValue>& out, std::string& error);

  std::string source_;
  double timeoutSeconds_ = kDefaultTimeoutSeconds;
  int maxFetches_ = kDefaultMaxFetchesPerWindow;
  double window_ = kDefaultThrottleWindowSeconds;
  std::map<std::string, ConfigValue> defaults_;
  std::map<std::string, ConfigValue> fetched_;
  std::map<std::string, ConfigValue> active_;
  bool fetchedNew_ = false;
  bool activatedOnce_ = false;
  ConfigFetchInfo info_;
  double lastGoodFetch_ = -1.0;
  std::deque<double> reads_;  // wall-clock times of reads inside the throttle window
  std::function<double()> clock_;
  std::atomic<bool> fetching_{false};
  std::atomic<bool> cancel_{false};
  std::thread worker_;
  std::thread checker_;
  int generation_ = 0;
};

}  // namespace fw
