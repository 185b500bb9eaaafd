#pragma once
// The persistent preference store: a map from a string key to one typed value
// (32-bit int, 32-bit float or UTF-8 string), kept in an SQLite file.
//
// Storage is typed: a value lives under (key, type), so the same key written
// as a float and as an int holds two independent values, and a read of a type
// that was never written answers the read's default.
//
// Durability: the file runs in WAL mode with synchronous=FULL and each write
// is its own autocommit transaction, so a write that has returned survives the
// process being killed at any moment and a power loss. Reads never touch the
// file: they are served from an in-memory copy loaded at open.
//
// Failure handling never reaches the game: a damaged file is moved aside and a
// fresh one started; a folder that cannot hold the file gives a memory-only
// store; a failed write keeps its value in memory for this run and logs that it
// was not saved. No public function throws.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace fw {

class PrefStore {
 public:
  // Opens or creates `dir/prefs.sqlite3`, creating `dir` and its parents.
  // Always returns a usable store (memory-only when nothing else works).
  static std::unique_ptr<PrefStore> open(const std::filesystem::path& dir);

  // A store that keeps values for this process only; nothing is written.
  static std::unique_ptr<PrefStore> openInMemory();

  // $FREEWHEEL_DATA_DIR if set, else $XDG_DATA_HOME/freewheel/, else
  // ~/.local/share/freewheel/ (empty env values count as unset).
  static std::filesystem::path defaultDataDir();

  static constexpr const char* kFileName = "prefs.sqlite3";

  // The store the `Prefs` facade acts on; not owned. A store that is
  // destroyed while current clears this itself.
  static PrefStore* current();
  static void setCurrent(PrefStore* store);

  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  std::int32_t getInt(std::string_view key) const { return getInt(key, 0); }
  std::int32_t getInt(std::string_view key, std::int32_t def) const;
  float getFloat(std::string_view key) const { return getFloat(key, 0.0f); }
  float getFloat(std::string_view key, float def) const;
  std::string getString(std::string_view key) const { return getString(key, {}); }
  std::string getString(std::string_view key, std::string_view def) const;

  // Each returns true once the value is durably on disk. False means it is
  // held in memory for this run only (memory-only store, or the write failed
  // twice and an error was logged); later reads still see it.
  bool setInt(std::string_view key, std::int32_t value);
  bool setFloat(std::string_view key, float value);
  bool setString(std::string_view key, std::string_view value);

  // True when writes go to a file (false for a memory-only store).
  bool persistent() const;
  // The database file; empty for a memory-only store.
  const std::filesystem::path& filePath() const { return file_; }

 private:
  // Stored in the `type` column; never renumber, files on disk hold these.
  enum class ValueType : int { Int = 0, Float = 1, String = 2 };

  PrefStore() = default;

  // Opens `file_` into db_ and loads the cache; on failure leaves db_ null and
  // returns the SQLite result code, with a readable reason in `why`.
  int openFile(std::string& why);
  int prepareStatements(std::string& why);
  int loadCache(std::string& why);
  void closeFile();
  // Renames the file and its -wal/-shm to `<file>.corrupt-<timestamp>`;
  // returns the new main file path, or empty when the rename failed.
  std::filesystem::path moveAside(std::string& why);

  // Runs the upsert for one value, retrying once; logs when it is not saved.
  bool persist(std::string_view key, ValueType type, const void* value);
  int bindAndStep(std::string_view key, ValueType type, const void* value);
  // The debug line "committed int 'Key' = 5" once a write is durable, so a
  // run's log tells which values must have survived a crash after it.
  void logCommitted(std::string_view key, ValueType type, const void* value);

  mutable std::mutex mutex_;
  // True for a store opened on a folder: its writes were meant for a file, so
  // when it runs from memory each one is logged as not saved.
  bool wantsFile_ = false;
  // The OS error (errno) behind the last failed openFile, 0 when none.
  int openErrno_ = 0;
  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::map<std::string, std::int32_t, std::less<>> ints_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, std::string, std::less<>> strings_;
};

}  // namespace fw
