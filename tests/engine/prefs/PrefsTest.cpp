/*
 * Checks a typed key-value store kept in an SQLite file, and the static facade that forwards to
 * whichever store is current. The usual pattern is to open a store on a temporary folder, write,
 * destroy it and open another on the same folder, so that the final reads come from disk and not
 * from memory. Crashes and full disks are played out in forked children, which report through a
 * pipe or their exit code because a gtest failure inside them would not reach the parent. Tests
 * that change process-wide state, such as environment variables or the current store, put it back
 * at the end.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// A fresh folder under /tmp for one test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal. The result points into the same array, which is why it is copied into
    // path_ before returning.
    char pattern[] = "/tmp/fw-prefs-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) throw std::runtime_error("mkdtemp failed");
    path_ = made;
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, so a failed cleanup cannot throw
    // from the destructor.
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  fs::path file() const { return path_ / PrefStore::kFileName; }

 private:
  fs::path path_;
};

std::uint32_t bitsOf(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// Inverse of bitsOf; it can build values that have no plain literal, such as a NaN with a chosen
// payload.
float floatOfBits(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Returns the bytes unchanged, and an empty string if the file cannot be opened.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Deterministic bytes that are not an SQLite file.
std::string garbage(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) {
    // A linear congruential step with unsigned wraparound, so the same seed gives the same bytes
    // on every run. The byte is taken from bits 16 to 23 because the low bits of such a generator
    // repeat quickly. Seed 1 starts with 0xC6, whereas an SQLite file starts with 'S'.
    seed = seed * 1103515245u + 12345u;
    s[i] = static_cast<char>(seed >> 16);
  }
  return s;
}

// ---------------------------------------------------------------------------

TEST(PrefStoreTest, UnwrittenKeysReadTheirDefaultsAndTypesStayApart) {
  TempDir dir;
  auto store = PrefStore::open(dir.path());
  ASSERT_TRUE(store->persistent());

  EXPECT_EQ(store->getInt("Level"), 0);
  EXPECT_EQ(store->getInt("Level", 7), 7);
  // Comparing bits also rules out -0.0 as the default.
  EXPECT_EQ(bitsOf(store->getFloat("Volume")), bitsOf(0.0f));
  EXPECT_EQ(store->getFloat("Volume", 1.0f), 1.0f);
  EXPECT_EQ(store->getString("Reward"), "");
  EXPECT_EQ(store->getString("Reward", "none"), "none");

  // A value exists only for the type it was written as; other types of the
  // same key keep answering their defaults.
  EXPECT_TRUE(store->setInt("Shared", 42));
  EXPECT_EQ(store->getInt("Shared", -1), 42);
  EXPECT_EQ(store->getFloat("Shared", 0.5f), 0.5f);
  EXPECT_EQ(store->getString("Shared", "d"), "d");

  // Keys are case-sensitive.
  EXPECT_EQ(store->getInt("shared"), 0);

  // An empty string is a stored value, not the default.
  EXPECT_TRUE(store->setString("Empty", ""));
  EXPECT_EQ(store->getString("Empty", "default"), "");
  // Closes the first store before the second opens. The assignment below alone would run open()
  // while the old store still held the file.
  store.reset();
  store = PrefStore::open(dir.path());
  EXPECT_EQ(store->getString("Empty", "default"), "");
  EXPECT_EQ(store->getInt("Shared"), 42);
}

TEST(PrefStoreTest, VolumeAsFloatAndAsIntLiveSideBySideAcrossRestart) {
  TempDir dir;
  {
    auto store = PrefStore::open(dir.path());
    store->setFloat("Volume", 0.25f);
    store->setInt("Volume", 1);
    store->setFloat("Volume", 0.75f);  // overwrites the float only
    EXPECT_EQ(store->getInt("Volume"), 1);
    EXPECT_EQ(store->getFloat("Volume"), 0.75f);
  }
  // The first store was destroyed at the end of the block, so these values come from the file.
  auto store = PrefStore::open(dir.path());
  EXPECT_EQ(store->getInt("Volume"), 1);
  EXPECT_EQ(store->getFloat("Volume"), 0.75f);
}

// Every value comes back exactly as written after a close and reopen: int
// extremes, floats bit for bit (signed zero, subnormals, infinities, NaN with
// its payload) and strings of any content, under unusual keys too.
TEST(PrefStoreTest, ValuesRoundTripExactlyThroughRestart) {
  const std::vector<std::int32_t> ints = {0, 1, -1, std::numeric_limits<std::int32_t>::min(),
                                          std::numeric_limits<std::int32_t>::max()};
  // Bit patterns, not floats, so the check after the restart is exact. The last entry is 2^24 + 1,
  // which a float cannot hold: the literal itself rounds to 16777216.
  const std::vector<std::uint32_t> floatBits = {
      bitsOf(0.1f),
      bitsOf(-0.0f),
      bitsOf(1.0f),
      bitsOf(std::numeric_limits<float>::denorm_min()),
      bitsOf(std::numeric_limits<float>::max()),
      bitsOf(std::numeric_limits<float>::lowest()),
      bitsOf(std::numeric_limits<float>::infinity()),
      bitsOf(-std::numeric_limits<float>::infinity()),
      0x7fc00001u /* quiet NaN, payload 1 */,
      0xffa00000u /* negative NaN */,
      bitsOf(16777217.0f),
  };
  // Quotes and SQL text would break a store that pasted values into its statements; the 1 MiB
  // string has to span many database pages.
  const std::vector<std::string> strings = {
      "cash",
      "it's \"quoted\"",
      "'); DROP TABLE prefs; --",
      "Grüße, 自転車, 🚲",
      "line\nbreak\ttab",
      std::string(1 << 20, 'x'),  // 1 MiB
  };
  const std::vector<std::string> keys = {"", "Key With Spaces", "k'ey\"", "ключ", "Animation Boy (1)"};

  TempDir dir;
  {
    auto store = PrefStore::open(dir.path());
    // The prefixes i, f and s keep the three lists under separate keys, so no entry relies on
    // types being kept apart.
    for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_TRUE(store->setInt("i" + std::to_string(i), ints[i]));
    for (std::size_t i = 0; i < floatBits.size(); ++i) {
      EXPECT_TRUE(store->setFloat("f" + std::to_string(i), floatOfBits(floatBits[i])));
    }
    for (std::size_t i = 0; i < strings.size(); ++i) EXPECT_TRUE(store->setString("s" + std::to_string(i), strings[i]));
    // The offset makes the first key hold 100 instead of 0, so a lost value cannot pass as the
    // default 0 when it is read back.
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_TRUE(store->setInt(keys[i], static_cast<int>(i) + 100));
  }
  auto store = PrefStore::open(dir.path());
  ASSERT_TRUE(store->persistent());
  // The default is a number that was never written. With the usual default of 0, losing the first
  // entry, itself 0, would go unnoticed.
  for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store->getInt("i" + std::to_string(i), 12345), ints[i]);
  for (std::size_t i = 0; i < floatBits.size(); ++i) {
    EXPECT_EQ(bitsOf(store->getFloat("f" + std::to_string(i), 9.0f)), floatBits[i]) << "float #" << i;
  }
  for (std::size_t i = 0; i < strings.size(); ++i) {
    EXPECT_EQ(store->getString("s" + std::to_string(i), "?"), strings[i]) << "string #" << i;
  }
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store->getInt(keys[i]), static_cast<int>(i) + 100) << keys[i];
}

TEST(PrefStoreTest, FileRunsInWalModeAndHoldsTheLastWrite) {
  TempDir dir;
  {
    auto store = PrefStore::open(dir.path());
    store->setInt("TotalCash", 100);
    store->setInt("TotalCash", 250);
  }
  // Read the file with a connection of its own, outside the store.
  sqlite3* db = nullptr;
  // The journal mode is recorded in the database file, so a separate connection can see it after
  // the store has closed.
  ASSERT_EQ(sqlite3_open_v2(dir.file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  // The text returned by the column call belongs to the statement and ends with it, so the
  // comparison has to come first. stmt is then free for the next query.
  sqlite3_finalize(stmt);
  // One row with 250 shows that the second write replaced the first; a store that appended would
  // give a count of 2 with the same maximum.
  ASSERT_EQ(
      sqlite3_prepare_v2(db, "SELECT count(*), max(value) FROM prefs WHERE key = 'TotalCash'", -1, &stmt, nullptr),
      SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);
  EXPECT_EQ(sqlite3_column_int(stmt, 1), 250);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

// A writer process is SIGKILLed at an arbitrary point, three times over the
// same file. Every write it reported as returned must be in the file after.
TEST(PrefStoreTest, KilledWriterLosesNoReturnedWrite) {
  TempDir dir;
  // The report number at which each round's writer is killed: twice in mid-run, and once right
  // after its first report.
  const int killAfter[] = {60, 150, 1};
  std::vector<int> lastReported;
  for (int round = 0; round < 3; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Each side closes the pipe end it does not use.
      close(fds[0]);
      auto store = PrefStore::open(dir.path());
      // _exit leaves at once, without running destructors or the exit handlers inherited from the
      // test process. The codes 3, 4 and 5 tell the failures apart in the status the parent
      // prints.
      if (!store->persistent()) _exit(3);
      // The bound is far above the kill points. A writer that got to the end would exit normally
      // and fail the SIGKILL check below.
      for (int i = 1; i < 100000; ++i) {
        bool ok = store->setInt(str("r", round, "k", i), i * 7);
        // setString stands before && so that it runs even if setInt failed.
        ok = store->setString(str("r", round, "s", i), str("value ", i)) && ok;
        if (!ok) _exit(4);
        // The number is sent only after both writes have returned, so a reported i means that both
        // the k and the s value of i must be in the file.
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(5);
      }
      _exit(0);
    }
    // Without this the parent would hold a write end itself, and read() would never report end of
    // file after the child's death.
    close(fds[1]);
    int last = 0;
    int n = 0;
    bool killed = false;
    // Reading goes on after the kill because reports sent before it may still be in the pipe. last
    // can therefore end up above the kill point, and those writes are checked too.
    while (read(fds[0], &n, sizeof n) == sizeof n) {
      last = n;
      if (!killed && n >= killAfter[round]) {
        kill(child, SIGKILL);
        killed = true;
      }
    }
    close(fds[0]);
    int status = 0;
    // Reaps the writer, so it is certainly gone and its file locks are released before the store
    // is opened again.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended with status " << status;
    lastReported.push_back(last);

    auto store = PrefStore::open(dir.path());
    ASSERT_TRUE(store->persistent());
    // Earlier rounds are checked again as well, since a later crash or recovery must not lose
    // older data.
    for (int r = 0; r <= round; ++r) {
      for (int i = 1; i <= lastReported[static_cast<std::size_t>(r)]; ++i) {
        ASSERT_EQ(store->getInt(str("r", r, "k", i)), i * 7) << "round " << r << " write " << i;
        ASSERT_EQ(store->getString(str("r", r, "s", i)), str("value ", i)) << "round " << r << " write " << i;
      }
      // The write in flight at the kill is either complete or absent.
      const int next = lastReported[static_cast<std::size_t>(r)] + 1;
      const int inFlight = store->getInt(str("r", r, "k", next));
      // If 60 was the last report of round 0, r0k61 reads either 0, the default for a missing key,
      // or 427.
      EXPECT_TRUE(inFlight == 0 || inFlight == next * 7);
    }
  }
}

// One way to damage a store. The function pointer accepts the captureless lambdas below, and
// make() leaves no store open.
struct Damage {
  const char* name;
  // Leaves a damaged store file (and maybe journal files) in the folder.
  void (*make)(const fs::path& dir);
};

// 400 strings of 200 bytes are about 80000 bytes, so the file has many pages to damage. The value
// 5 under k1 is there to be lost: reading 0 later proves the store began afresh.
void fillStore(const fs::path& dir) {
  auto store = PrefStore::open(dir);
  for (int i = 0; i < 400; ++i) store->setString(str("key", i), std::string(200, static_cast<char>('a' + i % 26)));
  store->setInt("k1", 5);
}

const Damage kDamages[] = {
    {"garbage bytes with a stale journal",
     [](const fs::path& dir) {
       writeFile(dir / PrefStore::kFileName, garbage(64 * 1024, 1));
       // SQLite looks for its write-ahead log under the database name plus "-wal", so this junk
       // sits where a leftover journal would.
       writeFile(dir / (std::string(PrefStore::kFileName) + "-wal"), garbage(8 * 1024, 2));
     }},
    {"truncated database",
     [](const fs::path& dir) {
       fillStore(dir);
       const fs::path file = dir / PrefStore::kFileName;
       fs::resize_file(file, fs::file_size(file) / 2);
     }},
    {"overwritten page",
     [](const fs::path& dir) {
       fillStore(dir);
       const fs::path file = dir / PrefStore::kFileName;
       std::string bytes = readFile(file);
       // A fatal assertion only returns from this lambda, which must return void for it to
       // compile. It keeps the memset below within the string.
       ASSERT_GT(bytes.size(), 3u * 4096u);
       // With 4096-byte pages this overwrites pages 2 and 3 (bytes 4096 to 12287). Page 1 keeps
       // its header, so the file still looks like an SQLite database and the damage lies in its
       // content.
       std::memset(bytes.data() + 4096, 0x5a, 2 * 4096);
       writeFile(file, bytes);
     }},
    {"folder in place of the file",
     [](const fs::path& dir) {
       fs::create_directories(dir / PrefStore::kFileName);
       // A file inside makes the folder non-empty, so a plain remove of the path would fail.
       writeFile(dir / PrefStore::kFileName / "inside", "x");
     }},
};

TEST(PrefStoreTest, DamagedFileIsMovedAsideAndAFreshStoreWorks) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    TempDir dir;
    damage.make(dir.path());
    // False for the folder case, which has no bytes to compare. The content must be read before
    // open(), which moves it away.
    const bool wasFile = fs::is_regular_file(dir.file());
    const std::string before = wasFile ? readFile(dir.file()) : std::string();

    LogCapture cap;
    auto store = PrefStore::open(dir.path());
    ASSERT_TRUE(store->persistent()) << cap.joined();

    // One warning, tagged, naming the damaged file and where it went.
    std::vector<LogLine> warnings;
    for (const LogLine& line : cap.lines()) {
      // Errors are collected along with warnings, so the count of one also means that nothing
      // worse was logged.
      if (line.level >= LogLevel::Warn) warnings.push_back(line);
    }
    ASSERT_EQ(warnings.size(), 1u) << cap.joined();
    EXPECT_EQ(warnings[0].level, LogLevel::Warn);
    EXPECT_EQ(warnings[0].tag, "PREFS");
    // The closing quote matters: the new name begins with the old path, so without it a message
    // naming only the moved file would match too.
    EXPECT_NE(warnings[0].text.find(dir.file().string() + "'"), std::string::npos) << warnings[0].text;

    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      // rfind from position 0 tests for a prefix. Journals that were moved along match as well.
      if (entry.path().filename().string().rfind("prefs.sqlite3.corrupt-", 0) == 0) aside.push_back(entry.path());
    }
    // Directory order is unspecified. After sorting, the database comes first because its name is
    // a prefix of the same name with "-wal".
    std::sort(aside.begin(), aside.end());
    ASSERT_FALSE(aside.empty());
    const fs::path moved = aside.front();
    EXPECT_NE(warnings[0].text.find(moved.string()), std::string::npos) << warnings[0].text;
    // Nothing was destroyed: the old bytes are kept under the new name.
    if (wasFile) {
      EXPECT_EQ(readFile(moved), before);
    }
    // The case is picked by the word in its name, so renaming it would silently drop this check.
    if (std::string(damage.name).find("journal") != std::string::npos) {
      EXPECT_TRUE(fs::exists(moved.string() + "-wal"));
    }

    // Defaults, then writes that survive a restart.
    EXPECT_EQ(store->getInt("k1"), 0);
    EXPECT_TRUE(store->setInt("k1", 9));
    store.reset();
    store = PrefStore::open(dir.path());
    EXPECT_EQ(store->getInt("k1"), 9);
  }
}

TEST(PrefStoreTest, StoredRowsOfUnknownTypeOrRangeReadAsDefaults) {
  TempDir dir;
  // The temporary store is destroyed at the end of the statement, so the file is closed before the
  // raw connection opens it.
  PrefStore::open(dir.path())->setInt("Good", 3);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dir.file().c_str(), &db), SQLITE_OK);
  // Three rows the getters cannot return: an unknown type number, text in a row typed like an int,
  // and 2^40, which exceeds 32 bits.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO prefs VALUES('Odd', 7, 1);"
                         "INSERT INTO prefs VALUES('Level', 0, 'ten');"
                         "INSERT INTO prefs VALUES('Huge', 0, 1099511627776);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  LogCapture cap;
  auto store = PrefStore::open(dir.path());
  EXPECT_TRUE(store->persistent());
  // This count tells rejection from truncation for Huge: 2^40 cut to 32 bits is also 0, the value
  // expected below.
  EXPECT_TRUE(cap.contains("ignored 3 stored value", "PREFS")) << cap.joined();
  EXPECT_EQ(store->getInt("Good"), 3);
  EXPECT_EQ(store->getInt("Level", -1), -1);
  EXPECT_EQ(store->getInt("Huge"), 0);
  // The file itself was not treated as damaged.
  EXPECT_FALSE(cap.contains("moved it aside"));
}

TEST(PrefStoreTest, UnusableFolderFallsBackToMemoryWithoutCrashing) {
  TempDir dir;
  // A regular file where a parent folder should be: no one, root included,
  // can create the data folder below it.
  writeFile(dir.path() / "blocker", "not a folder");
  std::vector<fs::path> unusable = {dir.path() / "blocker" / "freewheel"};
  if (geteuid() != 0) {
    // Without root, a read-only folder is unusable as well.
    fs::create_directories(dir.path() / "readonly");
    fs::permissions(dir.path() / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
    unusable.push_back(dir.path() / "readonly");
  }
  for (const fs::path& where : unusable) {
    SCOPED_TRACE(where.string());
    LogCapture cap;
    auto store = PrefStore::open(where);
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(store->filePath().empty());
    EXPECT_TRUE(cap.contains("kept in memory only", "PREFS")) << cap.joined();
    // The running game still sees what it writes.
    EXPECT_FALSE(store->setInt("Level", 4));
    // The setter above returned false, yet the value is readable: the result says whether the
    // write was saved, not whether it took effect.
    EXPECT_EQ(store->getInt("Level"), 4);
    store->setString("Reward", "cash");
    EXPECT_EQ(store->getString("Reward"), "cash");
  }
  // Removing entries from a folder needs write permission on it, so it is restored before TempDir
  // cleans up.
  if (geteuid() != 0) fs::permissions(dir.path() / "readonly", fs::perms::owner_all);
}

// A write that cannot reach the disk (here: a file size limit, as with a full
// disk) is retried, logged as not saved, and still visible in this run; the
// store keeps working for writes that fit.
TEST(PrefStoreTest, FailedWriteIsLoggedAndKeptInMemory) {
  TempDir dir;
  // The file size limit applies to a whole process, and an unprivileged one cannot raise a lowered
  // hard limit again, so it is set in a child.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    LogCapture cap;
    auto store = PrefStore::open(dir.path());
    if (!store->persistent()) _exit(10);
    if (!store->setInt("Before", 1)) _exit(11);
    // Going over the limit raises SIGXFSZ, which kills the process by default. Ignored, it lets
    // the write fail with an error the store can handle.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{256 * 1024, 256 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(12);
    // At 2 MiB the value is eight times the 256 KiB limit, so it cannot fit whatever the file
    // already holds.
    const std::string big(2 * 1024 * 1024, 'b');
    if (store->setString("Big", big)) _exit(13);
    if (store->getString("Big") != big) _exit(14);
    // Exactly one message, even though the write is retried.
    if (cap.count("NOT saved", "PREFS") != 1) _exit(15);
    if (!cap.contains("'Big'", "PREFS")) _exit(16);
    if (!store->setInt("After", 2)) _exit(17);
    // The store is not closed on this way out, so the parent finds just what the returned writes
    // left on disk.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  ASSERT_EQ(WEXITSTATUS(status), 0) << "check that failed in the writer (see exit codes above)";

  auto store = PrefStore::open(dir.path());
  EXPECT_EQ(store->getInt("Before"), 1);
  EXPECT_EQ(store->getInt("After"), 2);
  // The child could read Big from memory only; after the restart its default comes back.
  EXPECT_EQ(store->getString("Big"), "");
}

// A sound file that cannot be opened for lack of room (here a file size limit
// below the size of the WAL index, as with a full disk) is left in place: the
// run goes on from memory, each write says it was NOT saved, and the next
// start with room finds every value.
TEST(PrefStoreTest, NoRoomToOpenKeepsTheFileAndSaysWritesAreNotSaved) {
  TempDir dir;
  PrefStore::open(dir.path())->setInt("TotalCash", 40);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    // The limit is in place before open() this time, so opening itself fails: the WAL index starts
    // at 32 KiB, well above 4096 bytes.
    rlimit limit{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(12);
    LogCapture cap;
    auto store = PrefStore::open(dir.path());
    if (store->persistent()) _exit(10);
    if (cap.contains("moved it aside")) _exit(11);
    if (store->setInt("TotalCash", 45)) _exit(13);
    if (store->getInt("TotalCash") != 45) _exit(14);
    if (!cap.contains("NOT saved: int 'TotalCash'", "PREFS")) _exit(15);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  ASSERT_EQ(WEXITSTATUS(status), 0) << "check that failed in the child (see exit codes above)";

  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
  }
  auto store = PrefStore::open(dir.path());
  EXPECT_TRUE(store->persistent());
  // The child's 45 lived in its memory only, so the file still holds 40.
  EXPECT_EQ(store->getInt("TotalCash"), 40);
}

TEST(PrefStoreTest, DefaultDataDirFollowsEnvironment) {
  struct Case {
    const char* freewheel;
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // The first usable variable wins: FREEWHEEL_DATA_DIR is taken as it is, the other two get a
  // subfolder added. An empty value counts as unset, and a relative XDG_DATA_HOME is passed over
  // in favour of HOME.
  const Case cases[] = {
      {"/data/fw", "/xdg", "/home/p", "/data/fw"},
      {nullptr, "/xdg", "/home/p", "/xdg/freewheel"},
      {"", "/xdg", "/home/p", "/xdg/freewheel"},
      {nullptr, nullptr, "/home/p", "/home/p/.local/share/freewheel"},
      {nullptr, "", "/home/p", "/home/p/.local/share/freewheel"},
      {nullptr, "relative", "/home/p", "/home/p/.local/share/freewheel"},
  };
  const char* names[] = {"FREEWHEEL_DATA_DIR", "XDG_DATA_HOME", "HOME"};
  std::optional<std::string> saved[3];
  for (int i = 0; i < 3; ++i) {
    // The value is copied because setenv may invalidate the pointer. An empty optional means the
    // variable was unset, which differs from set but empty, so the restore below is exact.
    if (const char* v = std::getenv(names[i])) saved[i] = v;
  }
  for (const Case& c : cases) {
    const char* values[] = {c.freewheel, c.xdg, c.home};
    for (int i = 0; i < 3; ++i) {
      if (values[i]) {
        setenv(names[i], values[i], 1);
      } else {
        unsetenv(names[i]);
      }
    }
    // A non-fatal check, so that a mismatch still reaches the loop that restores the environment.
    EXPECT_EQ(PrefStore::defaultDataDir(), fs::path(c.expected))
        << (c.freewheel ? c.freewheel : "-") << " " << (c.xdg ? c.xdg : "-");
  }
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) {
      setenv(names[i], saved[i]->c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}

TEST(PrefsFacadeTest, ActsOnTheCurrentStoreWhichClearsItselfWhenDestroyed) {
  TempDir dir;
  // The current store is shared by the whole process; it is remembered here and put back at the
  // end for other tests.
  PrefStore* previous = PrefStore::current();
  {
    auto store = PrefStore::open(dir.path());
    PrefStore::setCurrent(store.get());
    Prefs::setInt("Level", 3);
    Prefs::setFloat("Volume", 0.5f);
    Prefs::setString("GameMode", "FunMode");
    // Reading through the store itself shows that the facade wrote to this object and not to a
    // copy of its own.
    EXPECT_EQ(store->getInt("Level"), 3);
    EXPECT_EQ(Prefs::getInt("Level"), 3);
    EXPECT_EQ(Prefs::getInt("Missing", 8), 8);
    EXPECT_EQ(Prefs::getFloat("Volume", 1.0f), 0.5f);
    EXPECT_EQ(Prefs::getString("GameMode"), "FunMode");
  }
  // The destroyed store is no longer reachable through the facade.
  EXPECT_EQ(PrefStore::current(), nullptr);
  auto reopened = PrefStore::open(dir.path());
  EXPECT_EQ(reopened->getInt("Level"), 3);
  EXPECT_EQ(reopened->getString("GameMode"), "FunMode");
  PrefStore::setCurrent(previous);
}

// Runs in a fresh process so the one-time warning has not been given yet.
TEST(PrefsFacadeDeathTest, WithoutAStoreUsesMemoryAndWarnsOnce) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // This style runs the test binary anew for the child, whereas the "fast" style only forks and
  // would inherit a warning already given. The child checks that two writes and three reads give
  // one warning between them.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        PrefStore::setCurrent(nullptr);
        LogCapture cap;
        Prefs::setInt("Level", 5);
        Prefs::setString("Reward", "cash");
        const bool ok = Prefs::getInt("Level") == 5 && Prefs::getString("Reward") == "cash" &&
                        Prefs::getFloat("Volume", 1.0f) == 1.0f && cap.count("memory only", "PREFS") == 1;
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // The style is a global flag, so later death tests get the old one back.
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
}  // namespace fw
