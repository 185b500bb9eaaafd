#pragma once
// Where the analytics clients write until their uploads arrive: one JSON
// object per line, appended to <folder>/analytics.jsonl (the data folder's
// logs/), and the last lines kept in memory for a look from code.
//   {"client":"events","event":"LevelFailed4","t":12.5}
#include <deque>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace fw {

class AnalyticsLog {
 public:
  static constexpr std::size_t kKeptLines = 256;
  static constexpr const char* kFileName = "analytics.jsonl";

  static AnalyticsLog& instance();

  // The folder the lines go to; empty: memory only.
  void setFolder(const std::filesystem::path& folder);
  const std::filesystem::path& folder() const { return folder_; }
  void write(const std::string& client, nlohmann::json fields);
  const std::deque<nlohmann::json>& recent() const { return recent_; }
  void clearRecent() { recent_.clear(); }

 private:
  std::filesystem::path folder_;
  std::deque<nlohmann::json> recent_;
  bool warned_ = false;
};

}  // namespace fw
