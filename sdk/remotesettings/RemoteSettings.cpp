/*
 * Loads typed settings from a file or an address and tells listeners about each document applied.
 * fetch() applies the cached copy at once when the source is an address, then reads the source on
 * a worker and posts the result to the main thread. Both routes end in applyDocument(), which
 * replaces values_ and calls the listeners. The getters read values_ with no conversion between
 * types. A read or parse that fails leaves the current settings in place.
 */
#include "sdk/remotesettings/RemoteSettings.h"

#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>
#include <utility>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "sdk/remotesettings/CappedDownload.h"

namespace fw {

namespace {

bool readFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// Writes through a temporary file and a rename, so a crash never leaves half a cache.
void writeCache(const std::filesystem::path& path, const std::string& text) {
  // The result of creating the folder is not tested: if the folder is missing, opening the file
  // below fails and is logged.
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  // Next to the target, so the rename stays within one folder.
  const std::filesystem::path tmp = path.string() + ".tmp";
  {
    // The inner scope closes the file before the rename, which some platforms refuse for an open
    // file.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out || !(out << text) || !(out.flush())) {
      Log::warn("REMOTE", str("cannot write the settings cache ", tmp.string()));
      return;
    }
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) Log::warn("REMOTE", str("cannot keep the settings cache ", path.string(), ": ", ec.message()));
}

}  // namespace

RemoteSettings& RemoteSettings::instance() {
  static RemoteSettings settings;
  return settings;
}

RemoteSettings::RemoteSettings() {
  // The queue outlives this object (made first, destroyed last), so a
  // worker finishing at exit never posts into a destroyed queue.
  MainThreadQueue::instance();
  curl_global_init(CURL_GLOBAL_DEFAULT);
}

// The worker uses this object's members, so it must end before they are destroyed.
RemoteSettings::~RemoteSettings() { join(); }

void RemoteSettings::join() {
  if (worker_.joinable()) {
    // Lets a running download abort instead of lasting until its timeout. The flag is lowered
    // after the join, or the next download would be canceled as well.
    cancel_ = true;
    worker_.join();
  }
  cancel_ = false;
}

int RemoteSettings::addCompletedListener(CompletedHandler handler) {
  const int id = nextListener_++;
  // An empty handler still gets an id but is not stored, so the loop in applyDocument() never
  // calls one; removing that id does nothing.
  if (handler) listeners_[id] = std::move(handler);
  return id;
}

void RemoteSettings::removeCompletedListener(int id) { listeners_.erase(id); }

bool RemoteSettings::hasKey(const std::string& key) const { return values_.count(key) != 0; }

RemoteSettings::Value::Kind RemoteSettings::kindOf(const std::string& key) const {
  auto it = values_.find(key);
  // A missing key also reads as Text; hasKey() tells the two cases apart.
  return it == values_.end() ? Value::Kind::Text : it->second.kind;
}

std::string RemoteSettings::getString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  // No conversion is tried: a number stored under this key gives `def` and a warning. Callers who
  // pass their present value as `def` therefore keep it.
  if (it->second.kind != Value::Kind::Text) {
    Log::warn("REMOTE", str("setting \"", key, "\" is not text; kept its current value"));
    return def;
  }
  return it->second.text;
}

bool RemoteSettings::getBool(const std::string& key, bool def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (it->second.kind != Value::Kind::Bool) {
    Log::warn("REMOTE", str("setting \"", key, "\" is not true or false; kept its current value"));
    return def;
  }
  return it->second.yes;
}

int RemoteSettings::getInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  // Text such as "5" is not an integer here and gives `def`.
  if (it->second.kind != Value::Kind::Int) {
    Log::warn("REMOTE", str("setting \"", key, "\" is not an integer; kept its current value"));
    return def;
  }
  return it->second.number;
}

bool RemoteSettings::isAddress(const std::string& source) {
  return source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0;
}

bool RemoteSettings::applyDocument(const std::string& text, const std::string& source, bool fromServer,
                                   int serverResponse, std::string& error) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    error = str(source, ": byte ", e.byte, ": ", e.what());
    return false;
  }
  if (!doc.is_object()) {
    error = str(source, ": expected one object of settings by key");
    return false;
  }
  // Built aside and moved in at the end, so a document that fails to parse changes nothing.
  std::map<std::string, Value> values;
  for (const auto& [key, v] : doc.items()) {
    Value value;
    if (v.is_string()) {
      value.kind = Value::Kind::Text;
      value.text = v.get<std::string>();
    } else if (v.is_boolean()) {
      value.kind = Value::Kind::Bool;
      value.yes = v.get<bool>();
    } else if (v.is_number_integer() && v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
               v.get<std::int64_t>() <= std::numeric_limits<int>::max() &&
               !(v.is_number_unsigned() && v.get<std::uint64_t>() > std::numeric_limits<int>::max())) {
      // The unsigned test above catches values too large for int64: 18446744073709551615 would
      // convert to -1 and pass the two range tests. A number written as 1.0 is not an integer to
      // the parser and is skipped.
      value.kind = Value::Kind::Int;
      value.number = static_cast<int>(v.get<std::int64_t>());
    } else {
      // One unusable value costs only its own key; the rest of the document still applies.
      Log::warn("REMOTE", str(source, ": setting \"", key, "\" is not text, true/false or a 32-bit integer; skipped"));
      continue;
    }
    values[key] = std::move(value);
  }
  // Must be compared before the move below. The new set replaces the old one entirely, so a
  // removed key counts as a change.
  const bool changed = values != values_;
  values_ = std::move(values);
  Log::info("REMOTE",
            str("settings loaded from ", source, ": ", values_.size(), " keys", changed ? "" : " (unchanged)"));
  // The loop runs over a copy, so a listener may add or remove listeners while being called. They
  // are called for an unchanged document too, with `changed` false.
  const auto listeners = listeners_;
  for (const auto& [id, l] : listeners) l(fromServer, changed, serverResponse);
  return true;
}

void RemoteSettings::fetch(const std::string& source, const std::filesystem::path& cacheFile, double timeoutSeconds) {
  if (fetching_) {
    Log::info("REMOTE", str("settings load from ", source, " ignored: one is already running"));
    return;
  }
  // The previous worker's thread object must be joined before worker_ is assigned again.
  join();
  const bool address = isAddress(source);
  if (address && !cacheFile.empty()) {
    std::string cached;
    std::string error;
    // Runs inside this call, so listeners hear of the cached settings before the download starts,
    // with fromServer false and response 0. A missing cache file is passed over silently.
    if (readFile(cacheFile, cached) && !applyDocument(cached, cacheFile.string(), false, 0, error)) {
      Log::warn("REMOTE", str("settings cache ignored: ", error));
    }
  }
  fetching_ = true;
  const int generation = generation_;
  // Values outside the range above 0 and below 60 take the default.
  const double timeout = timeoutSeconds > 0.0 && timeoutSeconds < 60.0 ? timeoutSeconds : kDefaultTimeoutSeconds;
  worker_ = std::thread([this, source, cacheFile, address, timeout, generation]() {
    std::string body;
    std::string error;
    long status = 0;
    bool ok = address ? download(source, timeout, cancel_, body, status, error) : readFile(source, body);
    if (!address && !ok) error = str(source, ": cannot be read");
    // Parsing and applying happen on the main thread, where the settings live.
    MainThreadQueue::instance().post(
        [this, ok, body = std::move(body), error, status, source, cacheFile, address, generation]() {
          fetching_ = false;
          // A reset() since the start has changed generation_, and the old result must not refill
          // the cleared settings.
          if (generation != generation_) return;
          if (!ok) {
            Log::warn("REMOTE", str("settings not loaded, keeping the current ones: ", error));
            return;
          }
          std::string parseError;
          // For a file, `address` is false and the status is still 0, so listeners can tell it
          // from a server's reply.
          if (!applyDocument(body, source, address, static_cast<int>(status), parseError)) {
            Log::warn("REMOTE", str("settings not loaded, keeping the current ones: ", parseError));
            return;
          }
          // Written only after the document was accepted, so an invalid reply never replaces a
          // good cache. The text is stored as received, including keys that were skipped.
          if (address && !cacheFile.empty()) writeCache(cacheFile, body);
        },
        "remote settings download complete");
  });
}

bool RemoteSettings::download(const std::string& url, double timeoutSeconds, const std::atomic<bool>& cancel,
                              std::string& body, long& status, std::string& error) {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    error = "cannot start libcurl";
    return false;
  }
  // Appends straight into the caller's `body`, which may hold part of a document when this returns
  // false.
  CappedDownload d(body, cancel, RemoteSettings::kMaxDocumentBytes);
  char curlError[CURL_ERROR_SIZE] = {0};
  d.prepare(curl, url, timeoutSeconds, curlError);
  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  // A canceled transfer ends here too, as curl reports the abort as an error.
  if (rc != CURLE_OK) {
    error =
        str(url, ": ", d.tooBig() ? "document larger than 1 MB" : (curlError[0] ? curlError : curl_easy_strerror(rc)));
    return false;
  }
  // curl counts a 404 page as a successful transfer, so the status needs its own test; otherwise
  // the error page would be parsed as settings.
  if (status < 200 || status >= 300) {
    error = str(url, ": HTTP status ", status);
    return false;
  }
  return true;
}

void RemoteSettings::reset() {
  // With the worker ended, its result is already queued, and raising generation_ afterwards makes
  // that result void.
  join();
  fetching_ = false;
  ++generation_;
  values_.clear();
  listeners_.clear();
}

}  // namespace fw
