#pragma once
// Where the three analytics clients write: one JSON object per event, kept
// in the durable queue in the data folder (AnalyticsQueue) until the
// uploader (AnalyticsUploader) has delivered it, and the last lines kept in
// memory for a look from code.
//   {"client":"events","event":"LevelFailed__4","t":12.5,"ts":1798765432}
// "t" is the game's real time since start-up (s), "ts" the wall clock (Unix
// seconds). A line holds only what the client was given: event names, level
// numbers and statuses; no device identifier and no text a player typed.
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/analytics/AnalyticsQueue.h"
#include "sdk/analytics/AnalyticsUploader.h"

namespace fw {

class AnalyticsLog {
 public:
  static constexpr std::size_t kKeptLines = 256;

  static AnalyticsLog& instance();
  ~AnalyticsLog();

  // The folder the queue lives in (the data folder); empty: memory only.
  void setFolder(const std::filesystem::path& folder);
  const std::filesystem::path& folder() const { return folder_; }
  AnalyticsQueue& queue() { return queue_; }

  // Starts uploading the queue to `settings.url` while `consent` answers
  // true; stopUpload() ends it (and is called at exit, before the folder goes).
  bool startUpload(AnalyticsUploader::Settings settings, AnalyticsUploader::ConsentCheck consent);
  void stopUpload();
  AnalyticsUploader& uploader() { return uploader_; }

  // Appends one event of `client`, its fields in the order given. Throws std::runtime_error for the client
  // named by failClient (a client whose SDK call fails), before anything of
  // it is kept.
  void write(const std::string& client, nlohmann::ordered_json fields);
  const std::deque<nlohmann::ordered_json>& recent() const { return recent_; }

  // Between beginSet() and endSet() the lines are held and then stored in
  // one transaction: one disk sync for a set of events sent together (a
  // panel's four), all of them kept or none. Sets may nest; the outermost
  // endSet() stores.
  void beginSet() { ++setDepth_; }
  void endSet();
  void clearRecent() { recent_.clear(); }

  // Makes every write of `client` fail (empty: none), as a broken vendor
  // client would; lets tests show that one client's failure loses no other's.
  void failClient(const std::string& client) { failingClient_ = client; }

 private:
  std::filesystem::path folder_;
  std::deque<nlohmann::ordered_json> recent_;
  AnalyticsQueue queue_;
  AnalyticsUploader uploader_;
  std::string failingClient_;
  int setDepth_ = 0;
  std::vector<std::string> heldLines_;
};

}  // namespace fw
