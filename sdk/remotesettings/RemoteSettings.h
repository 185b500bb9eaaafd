#pragma once
// The engine's remote settings: a typed key/value document (text, yes/no,
// integer) that the operator edits without a release. It comes from a file
// (the shipped content/remote/settings.json) or an http(s) address; an
// address is downloaded with libcurl on a worker thread with a bounded
// timeout, and its last good document is cached in the data folder and used
// from the next start on until a new one arrives.
//
// Document: one JSON object, { "key": value, ... }; a string is text, true or
// false is yes/no, an integer (within 32 bits) is an integer. A value of any
// other kind is skipped with a log line. A document that cannot be read,
// fails to download, times out or does not parse changes nothing and raises
// no report.
//
// Each document that loads raises one completion report on the main thread
// (wasUpdatedFromServer: it came from an address; settingsChanged: any value
// differs from before; serverResponse: the HTTP status, 0 for a file).
//
// Reads are by key with a default; a key holding a value of another type
// than asked answers the default with a log line. Main thread only, except
// that the download itself runs on its worker.
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace fw {

class RemoteSettings {
 public:
  static constexpr double kDefaultTimeoutSeconds = 4.0;  // whole download, connect included
  static constexpr std::size_t kMaxDocumentBytes = 1 << 20;
  static constexpr const char* kCacheFileName = "remote_settings.json";

  struct Value {
    enum class Kind { Text, Bool, Int };
    Kind kind = Kind::Text;
    std::string text;
    bool yes = false;
    int number = 0;
    bool operator==(const Value&) const = default;
  };
  using CompletedHandler = std::function<void(bool wasUpdatedFromServer, bool settingsChanged, int serverResponse)>;

  static RemoteSettings& instance();
  ~RemoteSettings();

  int addCompletedListener(CompletedHandler handler);
  void removeCompletedListener(int id);

  std::string getString(const std::string& key, const std::string& def) const;
  bool getBool(const std::string& key, bool def) const;
  int getInt(const std::string& key, int def) const;
  bool hasKey(const std::string& key) const;
  // The kind of the value under `key`; Text when the key is absent.
  Value::Kind kindOf(const std::string& key) const;
  std::size_t size() const { return values_.size(); }

  // Starts loading from `source`: a file path, or an http:// or https://
  // address (then `cacheFile`, when given, keeps its last good document and
  // is applied at once, before the download). The load runs on a worker;
  // its report comes in a later frame. A load started while another runs
  // waits for nothing: it is ignored with a log line (one fetch at a time).
  void fetch(const std::string& source, const std::filesystem::path& cacheFile = {},
             double timeoutSeconds = kDefaultTimeoutSeconds);
  bool fetching() const { return fetching_; }

  // Applies a document now (main thread) and raises its report; false, with
  // `error` naming the source and position, when it does not parse.
  bool applyDocument(const std::string& text, const std::string& source, bool fromServer, int serverResponse,
                     std::string& error);

  // Forgets every value and listener; waits for a running download to end.
  void reset();
  static bool isAddress(const std::string& source);

 private:
  RemoteSettings();
  void join();
  // Downloads `url` (worker thread). False with `error` on failure.
  static bool download(const std::string& url, double timeoutSeconds, const std::atomic<bool>& cancel,
                       std::string& body, long& status, std::string& error);

  std::map<std::string, Value> values_;
  std::map<int, CompletedHandler> listeners_;
  int nextListener_ = 1;
  std::atomic<bool> fetching_{false};
  std::atomic<bool> cancel_{false};
  std::thread worker_;
  int generation_ = 0;  // a report of a load started before reset() is dropped
};

}  // namespace fw
