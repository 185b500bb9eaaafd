/*
 * Fetches a JSON document of named values on a worker thread and serves them to the main thread
 * once activated. fetch() first settles what needs no read (a running fetch, a fresh enough
 * document, a throttle), then starts the worker, whose result is posted back through the main
 * thread queue and parsed there. Values move from fetched_ to active_ in activate(), and
 * getValue() falls back to defaults_. generation_ ties each posted result to the state it was
 * started for, so that reset() can drop results still in the queue.
 */
#include "sdk/remoteconfig/RemoteConfig.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/scene/Content.h"
#include "sdk/remotesettings/CappedDownload.h"

namespace fw {

namespace {

constexpr const char* kShippedSource = "remote/config.json";
// Upper limit on a server's Retry-After, so one reply cannot block fetching for longer than a day.
constexpr double kMaxRetryAfterSeconds = 24.0 * 3600.0;

// What one read of the source gave (worker thread).
struct ReadResult {
  enum class Outcome { Ok, Error, Throttled, Canceled } outcome = Outcome::Error;
  std::string body;
  std::string error;
  double retryAfterSeconds = 0.0;
};

ReadResult readFile(const std::string& path) {
  ReadResult r;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    r.error = path + ": cannot be read";
    return r;
  }
  std::ostringstream s;
  s << in.rdbuf();
  r.body = s.str();
  // The same size limit as for a download, but tested after the whole file has been read.
  if (r.body.size() > RemoteConfig::kMaxDocumentBytes) {
    r.error = path + ": larger than 1 MB";
    return r;
  }
  r.outcome = ReadResult::Outcome::Ok;
  return r;
}

ReadResult download(const std::string& url, double timeoutSeconds, const std::atomic<bool>& cancel) {
  ReadResult r;
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    r.error = "cannot start libcurl";
    return r;
  }
  CappedDownload d(r.body, cancel, RemoteConfig::kMaxDocumentBytes);
  // Zeroed because curl may fail without writing a message; an empty buffer then selects the
  // generic text for the code.
  char curlError[CURL_ERROR_SIZE] = {0};
  d.prepare(curl, url, timeoutSeconds, curlError);
  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_off_t retryAfter = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_getinfo(curl, CURLINFO_RETRY_AFTER, &retryAfter);
  curl_easy_cleanup(curl);
  // Tested before rc, because a canceled transfer also ends with a curl error and would otherwise
  // be reported as a failed download.
  if (cancel) {
    r.outcome = ReadResult::Outcome::Canceled;
    return r;
  }
  if (rc != CURLE_OK) {
    r.error =
        url + ": " + (d.tooBig() ? "document larger than 1 MB" : (curlError[0] ? curlError : curl_easy_strerror(rc)));
    return r;
  }
  // Must come before the 2xx test, which would turn a 429 into a plain error and lose the waiting
  // time. curl gives 0 when there is no Retry-After, and the default of 60 seconds then applies.
  if (status == 429) {
    r.outcome = ReadResult::Outcome::Throttled;
    r.retryAfterSeconds = retryAfter > 0 ? static_cast<double>(retryAfter) : RemoteConfig::kDefaultRetryAfterSeconds;
    return r;
  }
  if (status < 200 || status >= 300) {
    r.error = url + ": HTTP status " + std::to_string(status);
    return r;
  }
  r.outcome = ReadResult::Outcome::Ok;
  return r;
}

}  // namespace

RemoteConfig& RemoteConfig::instance() {
  static RemoteConfig config;
  return config;
}

RemoteConfig::RemoteConfig() : source_(defaultSource()) {
  // The queue outlives this object (made first, destroyed last), so a
  // worker finishing at exit never posts into a destroyed queue.
  MainThreadQueue::instance();
  // Done before this object starts a worker, since curl_easy_init would otherwise do the global
  // setup itself on that thread.
  curl_global_init(CURL_GLOBAL_DEFAULT);
}

// A std::thread destroyed while still joinable ends the program, so both threads are joined first.
RemoteConfig::~RemoteConfig() { join(); }

// Raises the cancel flag so that a running download aborts, waits for both threads, then lowers it
// again; left raised, it would cancel the next fetch too. A file read does not look at the flag
// and runs to its end.
void RemoteConfig::join() {
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
  if (checker_.joinable()) checker_.join();
  cancel_ = false;
}

std::string RemoteConfig::defaultSource() {
  const char* env = std::getenv("FREEWHEEL_REMOTE_CONFIG");
  if (env != nullptr && *env != '\0') return env;
  return Content::path(kShippedSource).string();
}

bool RemoteConfig::isAddress(const std::string& source) {
  return source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0;
}

const char* RemoteConfig::toString(DependencyStatus status) {
  return status == DependencyStatus::Available ? "Available" : "UnavailableOther";
}

double RemoteConfig::now() const {
  if (clock_) return clock_();
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

void RemoteConfig::setThrottle(int maxFetchesPerWindow, double windowSeconds) {
  // At least 1, which fetch() relies on: a full window then has at least one entry in reads_, so
  // reads_.front() is valid. A window of 0 seconds lets past reads expire at once.
  maxFetches_ = maxFetchesPerWindow > 0 ? maxFetchesPerWindow : 1;
  window_ = windowSeconds >= 0.0 ? windowSeconds : 0.0;
}

void RemoteConfig::checkAndFixDependencies(DependencyHandler done) {
  if (checker_.joinable()) checker_.join();
  // Worked out here so that the thread never touches source_, which the main thread may change.
  const bool ready = !source_.empty();
  checker_ = std::thread([ready, done = std::move(done)]() {
    if (done) done(ready ? DependencyStatus::Available : DependencyStatus::UnavailableOther);
  });
}

void RemoteConfig::setDefaults(const std::map<std::string, ConfigValue>& defaults) {
  // Replaces the whole set; keys from an earlier call are not kept.
  defaults_.clear();
  for (const auto& [key, v] : defaults) defaults_[key] = v.withSource(ConfigValue::Source::Default);
}

// One value of another type, such as null or a nested object, rejects the whole document. `out`
// may be partly filled by then, so a caller must ignore it on false.
bool RemoteConfig::parse(const std::string& text, std::map<std::string, ConfigValue>& out, std::string& error) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    error = str("byte ", e.byte, ": ", e.what());
    return false;
  }
  if (!doc.is_object()) {
    error = "expected one object of values by key";
    return false;
  }
  out.clear();
  for (const auto& [key, v] : doc.items()) {
    ConfigValue value;
    if (v.is_boolean()) {
      value = ConfigValue(v.get<bool>());
    } else if (v.is_number()) {
      value = ConfigValue(v.get<double>());
    } else if (v.is_string()) {
      value = ConfigValue(v.get<std::string>());
    } else {
      error = str("value \"", key, "\" is not true/false, a number or text");
      return false;
    }
    out[key] = value.withSource(ConfigValue::Source::Remote);
  }
  return true;
}

void RemoteConfig::finishFetch(const FetchHandler& done, FetchTask task, ConfigFetchInfo info) {
  // The record changes at once while `done` waits for the queue, so info() is up to date as soon
  // as fetch() returns. A reset() in between changes generation_ and the handler is not called.
  info_ = info;
  MainThreadQueue::instance().post(
      [done, task, generation = generation_, this]() {
        if (generation != generation_) return;
        if (done) done(task);
      },
      "remote configuration fetch complete");
}

void RemoteConfig::fetch(double cacheExpirySeconds, FetchHandler done) {
  const double t = now();
  if (fetching_) {
    Log::info("REMOTE", "remote configuration fetch ignored: one is already running");
    ConfigFetchInfo pending = info_;
    // The record keeps saying Pending, since the first fetch is still under way; only this call's
    // task is faulted.
    pending.status = LastFetchStatus::Pending;
    finishFetch(done, FetchTask{FetchTask::State::Faulted, "a fetch is already running"}, pending);
    return;
  }
  // A negative lastGoodFetch_ means no good fetch yet. With an expiry of 3600 and a good fetch at
  // 1000, a call at 4000 is 3000 seconds later and is answered without a read.
  if (cacheExpirySeconds > 0.0 && lastGoodFetch_ >= 0.0 && t - lastGoodFetch_ < cacheExpirySeconds) {
    finishFetch(done, FetchTask{}, info_);  // the last good document stays the fetched one
    return;
  }
  while (!reads_.empty() && t - reads_.front() >= window_) reads_.pop_front();
  const bool windowFull = static_cast<int>(reads_.size()) >= maxFetches_;
  // Two separate limits: our own count of recent reads, and an end time kept from an earlier
  // refusal or a server's 429.
  if (windowFull || t < info_.throttledEndTime) {
    ConfigFetchInfo throttled = info_;
    throttled.status = LastFetchStatus::Failure;
    throttled.reason = FetchFailureReason::Throttled;
    // The window opens again when its oldest read leaves it. With 5 reads allowed per 3600 seconds
    // and reads at 0, 100, 200, 300 and 400, a fetch at 500 is refused until 3600. A later end set
    // by the server is kept.
    if (windowFull) throttled.throttledEndTime = std::max(throttled.throttledEndTime, reads_.front() + window_);
    finishFetch(done, FetchTask{FetchTask::State::Faulted, "throttled"}, throttled);
    return;
  }
  // Counted before the outcome is known, so failed reads use up the allowance too.
  reads_.push_back(t);
  // The last worker has already posted its result, but its thread must be joined before worker_
  // can be assigned again.
  if (worker_.joinable()) worker_.join();
  fetching_ = true;
  info_.status = LastFetchStatus::Pending;
  const int generation = generation_;
  // The worker gets copies, as the setters may change these members on the main thread while it
  // runs.
  const std::string source = source_;
  // 0, negative values and 60 or more fall back to the default.
  const double timeout = timeoutSeconds_ > 0.0 && timeoutSeconds_ < 60.0 ? timeoutSeconds_ : kDefaultTimeoutSeconds;
  worker_ = std::thread([this, source, timeout, generation, done]() {
    ReadResult r = isAddress(source) ? download(source, timeout, cancel_) : readFile(source);
    MainThreadQueue::instance().post(
        [this, r = std::move(r), generation, done, source]() {
          // After a reset() this result belongs to the old state. fetching_ is left alone too,
          // since a newer fetch may have set it.
          if (generation != generation_) return;
          fetching_ = false;
          // Starts from the current record, so a failure keeps the time of the last successful
          // fetch.
          ConfigFetchInfo info = info_;
          FetchTask task;
          switch (r.outcome) {
            case ReadResult::Outcome::Canceled:
              task = FetchTask{FetchTask::State::Canceled, "canceled"};
              info.status = LastFetchStatus::Failure;
              info.reason = FetchFailureReason::Error;
              break;
            case ReadResult::Outcome::Throttled:
              task = FetchTask{FetchTask::State::Faulted, "the server throttled the fetch"};
              info.status = LastFetchStatus::Failure;
              info.reason = FetchFailureReason::Throttled;
              // Counted from the reply's handling: a Retry-After of 100000 is cut to 86400
              // seconds.
              info.throttledEndTime = now() + std::min(r.retryAfterSeconds, kMaxRetryAfterSeconds);
              break;
            case ReadResult::Outcome::Error:
              Log::warn("REMOTE", str("remote configuration not fetched: ", r.error));
              task = FetchTask{FetchTask::State::Faulted, r.error};
              info.status = LastFetchStatus::Failure;
              info.reason = FetchFailureReason::Error;
              break;
            case ReadResult::Outcome::Ok: {
              std::map<std::string, ConfigValue> values;
              std::string error;
              // Parsed into a local map, so an invalid document leaves the last good one in
              // fetched_, still ready to activate.
              if (!parse(r.body, values, error)) {
                Log::warn("REMOTE", str("remote configuration from ", source, " is invalid: ", error));
                task = FetchTask{FetchTask::State::Faulted, error};
                info.status = LastFetchStatus::Failure;
                info.reason = FetchFailureReason::Invalid;
                break;
              }
              fetched_ = std::move(values);
              fetchedNew_ = true;
              lastGoodFetch_ = now();
              info.status = LastFetchStatus::Success;
              info.reason = FetchFailureReason::None;
              info.fetchTime = lastGoodFetch_;
              break;
            }
          }
          // Stored before `done` runs, so the handler reads the new record; with fetching_ already
          // false it may also start another fetch.
          info_ = info;
          if (done) done(task);
        },
        "remote configuration fetch complete");
  });
}

bool RemoteConfig::activate() {
  if (!fetchedNew_) return false;
  // Replaces the active set as a whole: a key missing from the new document goes back to its
  // default. fetched_ is copied and keeps its contents.
  active_ = fetched_;
  fetchedNew_ = false;
  activatedOnce_ = true;
  return true;
}

ConfigValue RemoteConfig::getValue(const std::string& key) const {
  if (auto it = active_.find(key); it != active_.end()) return it->second;
  if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
  return {};
}

void RemoteConfig::reset() {
  // The join comes first: once the worker has ended, its result is already in the queue, and the
  // new generation number makes that result void.
  join();
  ++generation_;
  fetching_ = false;
  defaults_.clear();
  fetched_.clear();
  active_.clear();
  fetchedNew_ = false;
  activatedOnce_ = false;
  info_ = ConfigFetchInfo{};
  lastGoodFetch_ = -1.0;
  reads_.clear();
  clock_ = nullptr;
  maxFetches_ = kDefaultMaxFetchesPerWindow;
  window_ = kDefaultThrottleWindowSeconds;
  timeoutSeconds_ = kDefaultTimeoutSeconds;
  source_ = defaultSource();
}

}  // namespace fw
