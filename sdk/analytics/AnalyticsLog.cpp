#include "sdk/analytics/AnalyticsLog.h"

#include <fstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace fw {

AnalyticsLog& AnalyticsLog::instance() {
  static AnalyticsLog log;
  return log;
}

void AnalyticsLog::setFolder(const std::filesystem::path& folder) {
  folder_ = folder;
  warned_ = false;
}

void AnalyticsLog::write(const std::string& client, nlohmann::json fields) {
  fields["client"] = client;
  if (World::current() != nullptr) fields["t"] = Time::realtimeSinceStartup();
  recent_.push_back(fields);
  while (recent_.size() > kKeptLines) recent_.pop_front();
  if (folder_.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  std::ofstream out(folder_ / kFileName, std::ios::app);
  if (!out || !(out << fields.dump() << '\n')) {
    if (!warned_) Log::warn("ANALYTICS", str("cannot append to ", (folder_ / kFileName).string()));
    warned_ = true;
  }
}

}  // namespace fw
