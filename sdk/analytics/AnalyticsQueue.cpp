/*
 * Stores event lines in an SQLite table whose growing ids give the order for reading, trimming and
 * removal. open() checks the file and replaces it once if it is damaged; after that appendAll()
 * adds lines, oldest() reads a batch and removeThrough() deletes it by its last id. The public
 * methods take the mutex, while openFile() and exec() expect it to be held already. A null db_
 * means closed, and the methods then answer false, 0 or an empty list.
 */
#include "sdk/analytics/AnalyticsQueue.h"

#include <ctime>
#include <system_error>

#include <sqlite3.h>

#include "engine/core/Log.h"

namespace fw {

namespace {

constexpr const char* kTag = "ANALYTICS";
// How long a statement waits for a lock held by another connection before it fails as busy.
constexpr int kBusyTimeoutMs = 2000;
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, line TEXT NOT NULL)";

// A prepared statement, finalised when it goes out of scope.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  // A failed prepare leaves stmt null, so users test it before binding or stepping. Finalising a
  // null statement does nothing.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
  ~Statement() { sqlite3_finalize(stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
};

std::string timestampUtc() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace

AnalyticsQueue::~AnalyticsQueue() { close(); }

bool AnalyticsQueue::exec(const char* sql, std::string& why) {
  char* err = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
  // `why` is written only on failure. SQLite may give no message text, and the text for the result
  // code is used then.
  if (rc != SQLITE_OK) why = str(sql, ": ", err ? err : sqlite3_errstr(rc));
  sqlite3_free(err);
  return rc == SQLITE_OK;
}

bool AnalyticsQueue::openFile(std::string& why, bool& damaged) {
  damaged = false;
  if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a connection even when opening fails; it carries the error message
    // and still has to be closed. It is null only when memory ran out.
    why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // quick_check is the first read, so a file that is not a database fails
  // here. Only a file found damaged counts as such: a full disk or an I/O
  // error says nothing about the events already in it.
  bool ok = false;
  {
    Statement check(db_, "PRAGMA quick_check");
    int rc = check.stmt != nullptr ? sqlite3_step(check.stmt) : sqlite3_errcode(db_);
    if (rc == SQLITE_ROW) {
      const unsigned char* answer = sqlite3_column_text(check.stmt, 0);
      ok = answer != nullptr && std::string(reinterpret_cast<const char*>(answer)) == "ok";
      if (!ok) why = str("integrity check failed: ", answer ? reinterpret_cast<const char*>(answer) : "");
      damaged = !ok;
    } else {
      rc = sqlite3_errcode(db_);
      why = str("integrity check: ", sqlite3_errmsg(db_));
      // Extended result codes keep the primary code in the low byte: 267 is a special case of
      // SQLITE_CORRUPT, and 267 & 0xff gives 11, its value.
      damaged = (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
    }
  }
  // Runs only after a passed check and stops at the first step that fails, so `why` names that
  // step.
  ok = ok && exec("PRAGMA journal_mode=WAL", why) && exec("PRAGMA synchronous=FULL", why) && exec(kCreateTable, why);
  if (!ok) {
    sqlite3_close(db_);
    db_ = nullptr;
  }
  return ok;
}

bool AnalyticsQueue::open(const std::filesystem::path& folder) {
  // close() locks the same non-recursive mutex, so it has to run before the lock is taken here.
  close();
  std::lock_guard<std::mutex> lock(mutex_);
  if (folder.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  file_ = folder / kFileName;
  std::string why;
  bool damaged = false;
  if (openFile(why, damaged)) return true;
  if (damaged) {
    const std::string aside = str(file_.string(), ".corrupt-", timestampUtc());
    std::filesystem::rename(file_, aside, ec);
    // These side files belong to the database just moved away; a new one under the same name must
    // not find them.
    for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(file_.string() + suffix, ec);
    Log::warn(kTag, str("queue ", file_.string(), " is unusable (", why, "); moved it aside to ", aside));
    if (openFile(why, damaged)) return true;
  }
  Log::error(kTag, str("cannot open the queue ", file_.string(), " (", why, "); events are not kept"));
  // Keeps file() empty whenever no queue is open.
  file_.clear();
  return false;
}

void AnalyticsQueue::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (db_ != nullptr) sqlite3_close(db_);
  db_ = nullptr;
  file_.clear();
  // The warnings are given once per opened queue, so the next open() may warn again.
  warnedFull_ = false;
  warnedAppend_ = false;
}

bool AnalyticsQueue::isOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return db_ != nullptr;
}

std::filesystem::path AnalyticsQueue::file() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return file_;
}

bool AnalyticsQueue::append(const std::string& line) { return appendAll({line}); }

bool AnalyticsQueue::appendAll(const std::vector<std::string>& lines) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (db_ == nullptr) return false;
  if (lines.empty()) return true;
  std::string why;
  const bool together = lines.size() > 1;
  // IMMEDIATE takes the write lock at the start, so a busy database fails here and not halfway
  // through the lines. A single line needs no BEGIN, as SQLite commits it by itself.
  bool ok = !together || exec("BEGIN IMMEDIATE", why);
  std::int64_t lastId = 0;
  {
    Statement insert(db_, "INSERT INTO events (line) VALUES (?1)");
    for (std::size_t i = 0; ok && i < lines.size(); ++i) {
      const std::string& line = lines[i];
      // One prepared statement serves all the lines; the reset makes it ready for the next bind.
      // The loop ends at the first failure, and the statement is finalised before COMMIT or
      // ROLLBACK runs.
      ok = insert.stmt != nullptr &&
           sqlite3_bind_text(insert.stmt, 1, line.data(), static_cast<int>(line.size()), SQLITE_TRANSIENT) ==
               SQLITE_OK &&
           sqlite3_step(insert.stmt) == SQLITE_DONE && sqlite3_reset(insert.stmt) == SQLITE_OK;
      if (!ok) why = sqlite3_errmsg(db_);
      lastId = sqlite3_last_insert_rowid(db_);
    }
  }
  if (together) {
    if (ok) ok = exec("COMMIT", why);
    if (!ok) {
      // The rollback's own error goes to a separate string, so `why` keeps the first cause for the
      // log.
      std::string ignored;
      exec("ROLLBACK", ignored);
    }
  }
  if (!ok) {
    if (!warnedAppend_) Log::warn(kTag, str("cannot append to ", file_.string(), ": ", why));
    warnedAppend_ = true;
    return false;
  }
  // Ids grow by one per event: the set holds lastId - size + 1 .. lastId.
  const auto count = static_cast<std::int64_t>(lines.size());
  // With 3 lines and a lastId of 12 this logs events 10, 11 and 12.
  for (std::int64_t id = lastId - count + 1; id <= lastId; ++id) Log::debug(kTag, str("queued event #", id));
  // The oldest kept row is lastId - kMaxEvents + 1.
  if (lastId > kMaxEvents) {
    // At lastId 100003 the rows up to id 3 go, and 4..100003 are the 100000 that may stay. A
    // failed trim does not undo the append, and the next one covers the same ids again.
    Statement trim(db_, "DELETE FROM events WHERE id <= ?1");
    if (trim.stmt != nullptr && sqlite3_bind_int64(trim.stmt, 1, lastId - kMaxEvents) == SQLITE_OK &&
        sqlite3_step(trim.stmt) == SQLITE_DONE && sqlite3_changes(db_) > 0 && !warnedFull_) {
      Log::warn(kTag, str("queue holds ", kMaxEvents, " events; dropping the oldest"));
      warnedFull_ = true;
    }
  }
  return true;
}

std::vector<AnalyticsQueue::Row> AnalyticsQueue::oldest(std::size_t max) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Row> rows;
  if (db_ == nullptr || max == 0) return rows;
  Statement select(db_, "SELECT id, line FROM events ORDER BY id LIMIT ?1");
  if (select.stmt == nullptr || sqlite3_bind_int64(select.stmt, 1, static_cast<sqlite3_int64>(max)) != SQLITE_OK)
    return rows;
  while (sqlite3_step(select.stmt) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(select.stmt, 1);
    // The byte count is passed along, so a line is copied whole even if it contains a zero byte.
    rows.push_back({sqlite3_column_int64(select.stmt, 0),
                    std::string(text ? reinterpret_cast<const char*>(text) : "",
                                static_cast<std::size_t>(sqlite3_column_bytes(select.stmt, 1)))});
  }
  return rows;
}

bool AnalyticsQueue::removeThrough(std::int64_t lastId) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (db_ == nullptr) return false;
  // Deleting by id spares events appended while a batch was being sent, since their ids are
  // higher. It also answers true when no row matched.
  Statement remove(db_, "DELETE FROM events WHERE id <= ?1");
  return remove.stmt != nullptr && sqlite3_bind_int64(remove.stmt, 1, lastId) == SQLITE_OK &&
         sqlite3_step(remove.stmt) == SQLITE_DONE;
}

std::int64_t AnalyticsQueue::count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (db_ == nullptr) return 0;
  Statement select(db_, "SELECT COUNT(*) FROM events");
  // A failed query also counts as 0, which the uploader takes as an empty queue.
  if (select.stmt == nullptr || sqlite3_step(select.stmt) != SQLITE_ROW) return 0;
  return sqlite3_column_int64(select.stmt, 0);
}

}  // namespace fw
