#pragma once
// The analytics clients' durable queue: one row per event, its JSON line,
// kept in an SQLite file in the data folder until an upload has delivered it.
//
// Durability: WAL mode with synchronous=FULL and one autocommit insert per
// event, so an event whose append has returned survives the process being
// killed at any moment (and a power loss). A damaged file is moved aside
// with a warning and a fresh queue started; a file that cannot be opened for
// another reason (a full disk, an I/O error) is left as it is and the queue
// stays closed for this run (appends answer false), like a folder that
// cannot hold one.
//
// At most kMaxEvents rows are kept: past that the oldest rows are dropped
// with one warning, so a player who never gives consent does not fill the
// disk. Safe from any thread (one connection behind a mutex).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace fw {

class AnalyticsQueue {
 public:
  static constexpr const char* kFileName = "analytics.sqlite3";
  static constexpr std::int64_t kMaxEvents = 100000;

  struct Row {
    std::int64_t id = 0;
    std::string line;
  };

  AnalyticsQueue() = default;
  ~AnalyticsQueue();
  AnalyticsQueue(const AnalyticsQueue&) = delete;
  AnalyticsQueue& operator=(const AnalyticsQueue&) = delete;

  // Opens or creates `folder`/analytics.sqlite3 (creating the folder); an
  // empty folder closes the queue. False when no file could be opened.
  bool open(const std::filesystem::path& folder);
  void close();
  bool isOpen() const;
  std::filesystem::path file() const;

  // Appends one line; true once it is durably stored.
  bool append(const std::string& line);
  // Appends the lines in one transaction (one disk sync): all are stored or,
  // false, none.
  bool appendAll(const std::vector<std::string>& lines);
  // The oldest `max` rows, oldest first.
  std::vector<Row> oldest(std::size_t max) const;
  // Removes every row up to and including `lastId` (a delivered batch).
  bool removeThrough(std::int64_t lastId);
  std::int64_t count() const;

 private:
  // `damaged`: the file opened but is not a sound queue (moved aside then).
  bool openFile(std::string& why, bool& damaged);
  bool exec(const char* sql, std::string& why);

  mutable std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  bool warnedFull_ = false;
  bool warnedAppend_ = false;
};

}  // namespace fw
