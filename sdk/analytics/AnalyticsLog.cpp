/*
 * Stamps each event with its client and times, remembers it in memory and passes it as one JSON
 * line to the queue, then wakes the uploader. Inside a set the lines wait in heldLines_ until the
 * outermost endSet() stores them together.
 */
#include "sdk/analytics/AnalyticsLog.h"

#include <ctime>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace fw {

AnalyticsLog& AnalyticsLog::instance() {
  static AnalyticsLog log;
  return log;
}

// The worker thread reads queue_, so it is joined before any member is destroyed.
AnalyticsLog::~AnalyticsLog() { uploader_.stop(); }

void AnalyticsLog::setFolder(const std::filesystem::path& folder) {
  folder_ = folder;
  if (folder.empty()) {
    queue_.close();
  } else {
    queue_.open(folder);
  }
}

bool AnalyticsLog::startUpload(AnalyticsUploader::Settings settings, AnalyticsUploader::ConsentCheck consent) {
  return uploader_.start(queue_, std::move(settings), std::move(consent));
}

void AnalyticsLog::stopUpload() { uploader_.stop(); }

void AnalyticsLog::write(const std::string& client, nlohmann::ordered_json fields) {
  if (!failingClient_.empty() && client == failingClient_)
    throw std::runtime_error(str("analytics client \"", client, "\" failed"));
  fields["client"] = client;
  if (World::current() != nullptr) fields["t"] = Time::realtimeSinceStartup();
  fields["ts"] = static_cast<long long>(std::time(nullptr));
  recent_.push_back(fields);
  while (recent_.size() > kKeptLines) recent_.pop_front();
  if (!queue_.isOpen()) return;
  // Invalid UTF-8 is replaced in the output; the default handler would throw.
  std::string line = fields.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  if (setDepth_ > 0) {
    heldLines_.push_back(std::move(line));
  } else if (queue_.append(line)) {
    uploader_.wake();
  }
}

void AnalyticsLog::endSet() {
  // At depth 2 the first call only lowers it to 1; a call without a set does nothing.
  if (setDepth_ == 0 || --setDepth_ > 0) return;
  std::vector<std::string> lines;
  lines.swap(heldLines_);
  if (queue_.appendAll(lines)) uploader_.wake();
}

}  // namespace fw
