#include "engine/prefs/PrefStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <vector>

#include <sqlite3.h>

#include "engine/core/Log.h"

namespace fw {
namespace {

constexpr const char* kTag = "PREFS";

// How long a write waits for another connection's lock before it fails (ms).
// Only a second copy of the game on the same folder would hold one.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT NOT NULL, type INTEGER NOT NULL, value, PRIMARY KEY(key, type)) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key, type) DO UPDATE SET value = excluded.value";
constexpr const char* kSelectAll = "SELECT key, type, value FROM prefs";

// Ends every log line saying that values will not reach the disk.
constexpr const char* kMemoryOnly = "settings and progress of this run are kept in memory only and will not be saved";

std::atomic<PrefStore*> gCurrent{nullptr};

std::string quoted(const std::filesystem::path& p) { return str("'", p.string(), "'"); }

// Results that say the file could not be used right now (locked, disk full,
// read-only) rather than that it is damaged: such a file is left untouched.
// `sysErrno` is the OS error behind an I/O error: a full disk or a file size
// limit often shows as SQLITE_IOERR (the WAL index cannot be sized), not as
// SQLITE_FULL.
bool isEnvironmentFailure(int rc, int sysErrno) {
  switch (rc) {
    // The WAL index is a side file rebuilt from the journal: failing to make it
    // says nothing about the database.
    case SQLITE_IOERR_SHMOPEN:
    case SQLITE_IOERR_SHMSIZE:
    case SQLITE_IOERR_SHMMAP: return true;
    default: break;
  }
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_INTERRUPT: return true;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
      switch (sysErrno) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
        case EROFS:
        case EACCES:
        case EPERM:
        case ENOMEM:
        case EMFILE:
        case ENFILE: return true;
        default: return false;
      }
    default: return false;
  }
}

// Makes a directory entry (a created file or folder, a rename) durable.
void syncDirectory(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Creates `dir` with its parents and syncs each new entry into its parent.
bool createDataDir(const std::filesystem::path& dir, std::string& why) {
  std::error_code ec;
  std::vector<std::filesystem::path> missing;
  for (std::filesystem::path p = dir; !p.empty(); p = p.parent_path()) {
    if (std::filesystem::exists(p, ec)) break;
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  if (!std::filesystem::is_directory(dir, ec)) {
    why = "not a folder";
    return false;
  }
  for (const std::filesystem::path& p : missing) {
    std::filesystem::path parent = p.parent_path();
    syncDirectory(parent.empty() ? std::filesystem::path(".") : parent);
  }
  return true;
}

std::string timestampUtc() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Runs one statement that returns no rows the caller needs.
int execSql(sqlite3* db, const char* sql, std::string& why) {
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) why = str(sql, ": ", err ? err : sqlite3_errstr(rc));
  sqlite3_free(err);
  return rc;
}

// Runs a pragma that answers one text row and returns that row in `answer`.
int queryText(sqlite3* db, const char* sql, std::string& answer, std::string& why) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      answer = text ? reinterpret_cast<const char*>(text) : "";
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      answer.clear();
      rc = SQLITE_OK;
    }
  }
  if (rc != SQLITE_OK) why = str(sql, ": ", sqlite3_errmsg(db));
  sqlite3_finalize(stmt);
  return rc;
}

const char* typeName(int type) {
  switch (type) {
    case 0: return "int";
    case 1: return "float";
    case 2: return "string";
  }
  return "?";
}

}  // namespace

std::unique_ptr<PrefStore> PrefStore::openInMemory() { return std::unique_ptr<PrefStore>(new PrefStore()); }

std::unique_ptr<PrefStore> PrefStore::open(const std::filesystem::path& dir) {
  std::unique_ptr<PrefStore> store(new PrefStore());
  store->wantsFile_ = true;
  std::string why;
  if (!createDataDir(dir, why)) {
    Log::error(kTag, str("cannot create data folder ", quoted(dir), " (", why, "); ", kMemoryOnly));
    return store;
  }
  store->file_ = dir / kFileName;

  int rc = store->openFile(why);
  if (rc == SQLITE_OK) return store;

  std::error_code ec;
  bool exists = std::filesystem::exists(std::filesystem::symlink_status(store->file_, ec));
  if (exists && !isEnvironmentFailure(rc, store->openErrno_)) {
    std::string moveWhy;
    std::filesystem::path aside = store->moveAside(moveWhy);
    if (aside.empty()) {
      Log::error(kTag, str("store file ", quoted(store->file_), " is unusable (", why,
                           ") and could not be moved aside (", moveWhy, "); ", kMemoryOnly));
      store->file_.clear();
      return store;
    }
    Log::warn(kTag, str("store file ", quoted(store->file_), " is unusable (", why, "); moved it aside to ",
                        quoted(aside), " and started from defaults"));
    rc = store->openFile(why);
    if (rc == SQLITE_OK) return store;
  }
  Log::error(kTag, str("cannot open store file ", quoted(store->file_), " (", why, "); ", kMemoryOnly));
  store->file_.clear();
  return store;
}

int PrefStore::openFile(std::string& why) {
  openErrno_ = 0;
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    openErrno_ = db_ ? sqlite3_system_errno(db_) : 0;
    closeFile();
    return rc;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // Until the file has proved sound, closing must not checkpoint: that would
  // write a stale journal into the file and delete the journal, destroying
  // what moving the damaged files aside is meant to keep.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  std::string answer;
  // The check is the first statement that reads the file, so a file that is
  // not a database fails here, before anything is written to it.
  rc = queryText(db_, "PRAGMA quick_check", answer, why);
  if (rc == SQLITE_OK && answer != "ok") {
    why = str("integrity check failed: ", answer);
    rc = SQLITE_CORRUPT;
  }
  if (rc == SQLITE_OK) {
    rc = queryText(db_, "PRAGMA journal_mode=WAL", answer, why);
    if (rc == SQLITE_OK && answer != "wal") {
      // Still durable with a rollback journal and synchronous=FULL, only slower.
      Log::warn(kTag, str("WAL mode unavailable for ", quoted(file_), " (journal mode '", answer, "')"));
    }
  }
  if (rc == SQLITE_OK) rc = execSql(db_, "PRAGMA synchronous=FULL", why);
  if (rc == SQLITE_OK) rc = execSql(db_, kCreateTable, why);
  if (rc == SQLITE_OK) rc = prepareStatements(why);
  if (rc == SQLITE_OK) rc = loadCache(why);
  if (rc == SQLITE_OK) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  if (rc != SQLITE_OK) {
    openErrno_ = sqlite3_system_errno(db_);
    closeFile();
    ints_.clear();
    floats_.clear();
    strings_.clear();
  }
  return rc;
}

int PrefStore::prepareStatements(std::string& why) {
  int rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (rc != SQLITE_OK) why = str("preparing the write: ", sqlite3_errmsg(db_));
  return rc;
}

int PrefStore::loadCache(std::string& why) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &stmt, nullptr);
  int skipped = 0;
  std::string firstSkipped;
  while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    rc = SQLITE_OK;
    const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    const int type = sqlite3_column_int(stmt, 1);
    const int storage = sqlite3_column_type(stmt, 2);
    bool used = false;
    if (type == static_cast<int>(ValueType::Int) && storage == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
      if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
        ints_[key] = static_cast<std::int32_t>(v);
        used = true;
      }
    } else if (type == static_cast<int>(ValueType::Float) && storage == SQLITE_FLOAT) {
      // Written from a float, so converting back is exact.
      floats_[key] = static_cast<float>(sqlite3_column_double(stmt, 2));
      used = true;
    } else if (type == static_cast<int>(ValueType::Float) && storage == SQLITE_BLOB &&
               sqlite3_column_bytes(stmt, 2) == sizeof(float)) {
      // NaN is kept as its 4 raw bytes: SQLite turns a NaN REAL into NULL.
      float f;
      std::memcpy(&f, sqlite3_column_blob(stmt, 2), sizeof f);
      floats_[key] = f;
      used = true;
    } else if (type == static_cast<int>(ValueType::String) && storage == SQLITE_TEXT) {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
      strings_[key] = std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)));
      used = true;
    }
    if (!used) {
      if (skipped++ == 0) firstSkipped = str("'", key, "' type ", type);
    }
  }
  if (rc == SQLITE_DONE) rc = SQLITE_OK;
  if (rc != SQLITE_OK) why = str("reading stored values: ", sqlite3_errmsg(db_));
  sqlite3_finalize(stmt);
  if (rc == SQLITE_OK && skipped > 0) {
    Log::warn(kTag, str("ignored ", skipped, " stored value(s) of unknown type or out of range in ", quoted(file_),
                        " (first: ", firstSkipped, "); they read as defaults"));
  }
  return rc;
}

void PrefStore::closeFile() {
  sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

std::filesystem::path PrefStore::moveAside(std::string& why) {
  closeFile();
  const std::string base = str(file_.string(), ".corrupt-", timestampUtc());
  std::error_code ec;
  std::string target = base;
  for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(target, ec)); ++n) {
    target = str(base, "-", n);
  }
  std::filesystem::rename(file_, target, ec);
  if (ec) {
    why = str("rename to ", quoted(target), ": ", ec.message());
    return {};
  }
  // The journal files travel with the main file under matching names, so the
  // moved copy still opens with its last transactions, and a stale journal is
  // never replayed into the fresh file.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path from = file_.string() + suffix;
    if (!std::filesystem::exists(std::filesystem::symlink_status(from, ec))) continue;
    std::filesystem::rename(from, target + suffix, ec);
    if (ec) {
      why = str("moved the file to ", quoted(target), " but not ", quoted(from), ": ", ec.message());
      return {};
    }
  }
  syncDirectory(file_.parent_path());
  return target;
}

PrefStore::~PrefStore() {
  PrefStore* self = this;
  gCurrent.compare_exchange_strong(self, nullptr);
  closeFile();
}

PrefStore* PrefStore::current() { return gCurrent.load(); }

void PrefStore::setCurrent(PrefStore* store) { gCurrent.store(store); }

std::filesystem::path PrefStore::defaultDataDir() {
  auto env = [](const char* name) -> const char* {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
  };
  if (const char* dir = env("FREEWHEEL_DATA_DIR")) return dir;
  // Relative values of XDG_DATA_HOME are invalid and ignored, as for any XDG variable.
  if (const char* xdg = env("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "freewheel";
  const char* home = env("HOME");
  if (!home) {
    if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
  }
  if (!home || !*home) {
    Log::warn(kTag, "no home folder known; keeping settings in .local/share/freewheel under the current folder");
    return std::filesystem::path(".local") / "share" / "freewheel";
  }
  return std::filesystem::path(home) / ".local" / "share" / "freewheel";
}

bool PrefStore::persistent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return db_ != nullptr;
}

std::int32_t PrefStore::getInt(std::string_view key, std::int32_t def) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = ints_.find(key);
  return it == ints_.end() ? def : it->second;
}

float PrefStore::getFloat(std::string_view key, float def) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = floats_.find(key);
  return it == floats_.end() ? def : it->second;
}

std::string PrefStore::getString(std::string_view key, std::string_view def) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = strings_.find(key);
  return it == strings_.end() ? std::string(def) : it->second;
}

bool PrefStore::setInt(std::string_view key, std::int32_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = ints_.find(key);
  if (it == ints_.end()) {
    ints_.emplace(std::string(key), value);
  } else {
    it->second = value;
  }
  return persist(key, ValueType::Int, &value);
}

bool PrefStore::setFloat(std::string_view key, float value) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = floats_.find(key);
  if (it == floats_.end()) {
    floats_.emplace(std::string(key), value);
  } else {
    it->second = value;
  }
  return persist(key, ValueType::Float, &value);
}

bool PrefStore::setString(std::string_view key, std::string_view value) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = strings_.find(key);
  if (it == strings_.end()) {
    strings_.emplace(std::string(key), std::string(value));
  } else {
    it->second.assign(value);
  }
  return persist(key, ValueType::String, &value);
}

bool PrefStore::persist(std::string_view key, ValueType type, const void* value) {
  if (!db_) {
    // The reason was logged when the file could not be opened; each lost
    // write still says so, as with a write that fails on an open file.
    if (wantsFile_) {
      Log::warn(kTag, str("NOT saved: ", typeName(static_cast<int>(type)), " '", key,
                          "' (the store file could not be opened); the value holds for this run only"));
    }
    return false;
  }
  int rc = bindAndStep(key, type, value);
  if (rc == SQLITE_DONE) {
    logCommitted(key, type, value);
    return true;
  }
  std::string firstError = sqlite3_errmsg(db_);
  rc = bindAndStep(key, type, value);
  if (rc == SQLITE_DONE) {
    Log::warn(kTag, str("saving ", typeName(static_cast<int>(type)), " '", key, "' failed once (", firstError,
                        ") and succeeded on retry"));
    logCommitted(key, type, value);
    return true;
  }
  Log::error(
      kTag, str("NOT saved: ", typeName(static_cast<int>(type)), " '", key, "' could not be written to ", quoted(file_),
                " (", firstError, "; retry: ", sqlite3_errmsg(db_), "); the value holds for this run only"));
  return false;
}

void PrefStore::logCommitted(std::string_view key, ValueType type, const void* value) {
  // Numbers are logged with their value; strings by length only, as they may
  // hold identifiers that have no place in a log.
  switch (type) {
    case ValueType::Int:
      Log::debug(kTag, str("committed int '", key, "' = ", *static_cast<const std::int32_t*>(value)));
      break;
    case ValueType::Float:
      Log::debug(kTag, str("committed float '", key, "' = ", *static_cast<const float*>(value)));
      break;
    case ValueType::String:
      Log::debug(kTag,
                 str("committed string '", key, "' (", static_cast<const std::string_view*>(value)->size(), " bytes)"));
      break;
  }
}

int PrefStore::bindAndStep(std::string_view key, ValueType type, const void* value) {
  // Empty views may carry a null pointer, which SQLite would bind as NULL.
  auto textOf = [](std::string_view s) { return s.data() ? s.data() : ""; };
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  int rc = sqlite3_bind_text64(upsert_, 1, textOf(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, static_cast<int>(type));
  if (rc == SQLITE_OK) {
    switch (type) {
      case ValueType::Int: rc = sqlite3_bind_int(upsert_, 3, *static_cast<const std::int32_t*>(value)); break;
      case ValueType::Float: {
        const float f = *static_cast<const float*>(value);
        // A float widens to double exactly; NaN goes in as raw bytes because
        // SQLite stores a NaN REAL as NULL.
        rc = std::isnan(f) ? sqlite3_bind_blob(upsert_, 3, &f, sizeof f, SQLITE_TRANSIENT)
                           : sqlite3_bind_double(upsert_, 3, static_cast<double>(f));
        break;
      }
      case ValueType::String: {
        const auto& s = *static_cast<const std::string_view*>(value);
        rc = sqlite3_bind_text64(upsert_, 3, textOf(s), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        break;
      }
    }
  }
  if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  // Drop the bound pointers: they point into the caller's strings.
  sqlite3_clear_bindings(upsert_);
  return rc;
}

}  // namespace fw
