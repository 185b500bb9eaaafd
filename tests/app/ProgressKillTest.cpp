// Progress that survives a kill: the real game rides a short level headless
// with the autopilot and is SIGKILLed at seeded moments (during start-up, mid
// ride, right after a coin is saved, and during and just after the writes at
// the ride's end). After every kill the store must open as it is, pass
// SQLite's integrity check, never lose coins or an unlocked level, and hold
// every value the game logged as committed before it died.
//
// The same ride on a full file system must keep going to its end, say which
// values were NOT saved, and leave the store intact.
//
// FREEWHEEL_KILL_RUNS=N changes the number of kills (default 200);
// FREEWHEEL_KILL_FIGURES=FILE writes "kill_runs" and "kill_lost_writes" to
// FILE for bench/kill_bench.py.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/prefs/PrefStore.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace fw {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Micros = std::chrono::microseconds;

// FunMode 3: the autopilot finishes it in 18.5 game seconds, about 0.3 s of wall time headless.
constexpr int kMode = 2;
constexpr int kLevel = 3;
const std::string kCashKey = "TotalCash";
const std::string kPassedKey = "LevelPassed" + std::to_string(kMode);

// The line GameManager logs as the finish is reached, just before it records the level.
const std::string kFinishLine = "RIDE: Finish";
// "[debug] PREFS: committed int 'TotalCash' = 40"
const std::regex kCommittedInt(R"(PREFS: committed int '([^']*)' = (-?\d+))");

bool monotonic(const std::string& key) { return key == kCashKey || key.rfind("LevelPassed", 0) == 0; }

int envInt(const char* name, int def) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::atoi(v) : def;
}

// One freewheel process with stdout and stderr on one pipe, read as it runs.
class Child {
 public:
  explicit Child(const fs::path& dataDir) : started_(Clock::now()) {
    const std::string program = std::string(FW_BINARY_DIR) + "/freewheel";
    std::vector<std::string> args = {
        program,       "--headless", "--ride", std::to_string(kMode), std::to_string(kLevel),
        "--autopilot", "--seed",     "1",      "--data-dir",          dataDir.string()};
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::strncmp(*e, "FREEWHEEL_LOG=", 14) != 0) env.emplace_back(*e);
    }
    env.emplace_back("FREEWHEEL_LOG=debug");
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    started_ = Clock::now();
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    fd_ = fds[0];
  }
  ~Child() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool running() const { return pid_ > 0; }
  Micros elapsed() const { return std::chrono::duration_cast<Micros>(Clock::now() - started_); }

  // Reads what the child wrote for at most `wait`; false once the pipe is closed.
  bool read(Micros wait) {
    pollfd p{fd_, POLLIN, 0};
    const long long us = std::max<long long>(wait.count(), 0);
    const timespec timeout{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
    if (ppoll(&p, 1, &timeout, nullptr) <= 0) return true;
    char buf[8192];
    ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n <= 0) return false;
    output_.append(buf, static_cast<std::size_t>(n));
    return true;
  }
  void kill() { ::kill(pid_, SIGKILL); }
  // Reads to the end of the output and reaps the child; returns its wait status.
  int finish() {
    while (read(Micros(100000))) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
    return status;
  }
  const std::string& output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  bool reaped_ = false;
  Clock::time_point started_;
  std::string output_;
};

// The writes a run logged as committed, in order, as (key, value).
std::vector<std::pair<std::string, long long>> committedInts(const std::string& output) {
  std::vector<std::pair<std::string, long long>> out;
  for (std::sregex_iterator it(output.begin(), output.end(), kCommittedInt), end; it != end; ++it) {
    out.emplace_back((*it)[1].str(), std::stoll((*it)[2].str()));
  }
  return out;
}

// What sqlite3 itself finds in a store folder: integrity and the int values.
struct StoreContents {
  bool exists = false;
  std::string integrity;  // "ok" when sound
  std::map<std::string, long long> ints;
};

// Checks a copy of the file and its journal, so the next run of the game
// still meets the folder exactly as the kill left it.
StoreContents inspectStore(const fs::path& dataDir, const fs::path& scratch) {
  StoreContents result;
  const fs::path file = dataDir / PrefStore::kFileName;
  if (!fs::exists(file)) return result;
  result.exists = true;
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  const fs::path copy = scratch / PrefStore::kFileName;
  fs::copy_file(file, copy);
  if (fs::exists(file.string() + "-wal")) fs::copy_file(file.string() + "-wal", copy.string() + "-wal");

  sqlite3* db = nullptr;
  if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    result.integrity = std::string("cannot open: ") + (db ? sqlite3_errmsg(db) : "no memory");
    sqlite3_close(db);
    return result;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      if (!result.integrity.empty()) result.integrity += "; ";
      result.integrity += text ? reinterpret_cast<const char*>(text) : "";
    }
  } else {
    result.integrity = std::string("integrity_check: ") + sqlite3_errmsg(db);
  }
  sqlite3_finalize(stmt);
  // A store killed before it made its table holds no values yet.
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs WHERE type = 0", -1, &stmt, nullptr) == SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      const unsigned char* key = sqlite3_column_text(stmt, 0);
      result.ints[key ? reinterpret_cast<const char*>(key) : ""] = sqlite3_column_int64(stmt, 1);
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return result;
}

// Takes the recorded level back out of the file (the game is not running), so
// the next ride's end-of-ride write changes the file and a lost one shows.
bool forgetLevelPassed(const fs::path& dataDir) {
  const fs::path file = dataDir / PrefStore::kFileName;
  if (!fs::exists(file)) return true;
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
  const std::string sql = "DELETE FROM prefs WHERE key = '" + kPassedKey + "'";
  // No table yet is fine: then nothing is recorded either.
  if (ok) sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return ok;
}

bool movedAside(const fs::path& dataDir) {
  std::error_code ec;  // a kill before the folder was made leaves none
  for (const auto& entry : fs::directory_iterator(dataDir, ec)) {
    if (entry.path().filename().string().rfind(std::string(PrefStore::kFileName) + ".corrupt-", 0) == 0) return true;
  }
  return false;
}

// Timings of one undisturbed ride, which the kill moments are drawn from.
struct RideTimes {
  Micros firstCommit{0};  // the first write the game made durable
  Micros finish{0};       // the finish line, just before the end-of-ride writes
  int coinWrites = 0;
};

// Where a kill lands: a moment after start, or a short delay after the
// `nth` output line containing `trigger`.
struct KillPlan {
  const char* what;
  Micros at{0};
  std::string trigger;
  int nth = 1;
  Micros delay{0};
};

KillPlan drawKill(std::mt19937& rng, const RideTimes& times) {
  auto uniform = [&rng](Micros lo, Micros hi) {
    return Micros(std::uniform_int_distribution<long long>(lo.count(), std::max(lo, hi).count())(rng));
  };
  const int pick = std::uniform_int_distribution<int>(0, 99)(rng);
  KillPlan plan;
  if (pick < 15) {
    plan.what = "start-up";
    plan.at = uniform(Micros(0), times.firstCommit + Micros(2000));
  } else if (pick < 30) {
    plan.what = "mid-ride";
    plan.at = uniform(times.firstCommit, times.finish);
  } else if (pick < 45 && times.coinWrites > 0) {
    plan.what = "after a coin";
    plan.trigger = "committed int '" + kCashKey + "'";
    plan.nth = std::uniform_int_distribution<int>(1, times.coinWrites)(rng);
    plan.delay = uniform(Micros(0), Micros(1500));
  } else if (pick < 85) {
    // The level is recorded right after this line: its WAL frame is written
    // within about 0.1 ms (what a kill can cut), then fsync takes a few ms.
    plan.what = "end-of-ride writes";
    plan.trigger = kFinishLine;
    plan.delay = uniform(Micros(0), pick % 2 == 0 ? Micros(300) : Micros(4000));
  } else {
    plan.what = "after the level is recorded";
    plan.trigger = "committed int '" + kPassedKey + "'";
    plan.delay = uniform(Micros(0), Micros(3000));
  }
  return plan;
}

std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Runs until the plan's moment, kills, and returns the wait status and output.
std::pair<int, std::string> runAndKill(const fs::path& dataDir, const KillPlan& plan) {
  Child child(dataDir);
  if (!child.running()) return {-1, "spawn failed"};
  std::optional<Micros> killAt;
  if (plan.trigger.empty()) killAt = plan.at;
  for (;;) {
    const Micros left = killAt ? *killAt - child.elapsed() : Micros(20000);
    if (killAt && left <= Micros(0)) {
      child.kill();
      break;
    }
    // Short polls near the moment: a kill aimed at a write must not oversleep it.
    if (!child.read(std::min(left, Micros(1000)))) break;
    if (!killAt && countOf(child.output(), plan.trigger) >= static_cast<std::size_t>(plan.nth)) {
      killAt = child.elapsed() + plan.delay;
    }
  }
  int status = child.finish();
  return {status, child.output()};
}

RideTimes measureRide(const fs::path& dataDir, std::string& why) {
  RideTimes times;
  Child child(dataDir);
  std::optional<Micros> first, finish;
  while (child.read(Micros(1000))) {
    const std::string& out = child.output();
    if (!first && out.find("PREFS: committed") != std::string::npos) first = child.elapsed();
    if (!finish && out.find(kFinishLine) != std::string::npos) finish = child.elapsed();
  }
  const int status = child.finish();
  times.coinWrites = static_cast<int>(countOf(child.output(), "committed int '" + kCashKey + "'"));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !first || !finish) {
    why = "the undisturbed ride did not complete with logged writes (status " + std::to_string(status) + "):\n" +
          child.output().substr(child.output().size() > 4000 ? child.output().size() - 4000 : 0);
    return times;
  }
  times.firstCommit = *first;
  times.finish = *finish;
  return times;
}

struct WorkerResult {
  int kills = 0;
  int lostWrites = 0;
  std::vector<std::string> faults;
};

// Kills rides on one data folder, one after another, and checks the store after each.
WorkerResult killRides(int worker, int kills, unsigned seed, const RideTimes& times, const fs::path& root) {
  WorkerResult result;
  const fs::path dataDir = root / ("data" + std::to_string(worker));
  const fs::path scratch = root / ("check" + std::to_string(worker));
  std::mt19937 rng(seed + static_cast<unsigned>(worker) * 7919u);
  std::map<std::string, long long> kept;  // highest value seen of each monotonic key
  for (int round = 0; result.kills < kills && round < kills * 2; ++round) {
    // Every other round the recorded level is taken out first, so the end-of-ride
    // write is a change the file must show; the other rounds leave the file
    // exactly as the last kill left it for the game's own recovery.
    if (round % 2 == 1) {
      if (!forgetLevelPassed(dataDir)) result.faults.push_back("cannot open the store to reset " + kPassedKey);
      kept.erase(kPassedKey);
    }
    const KillPlan plan = drawKill(rng, times);
    auto [status, output] = runAndKill(dataDir, plan);
    const std::string where =
        "worker " + std::to_string(worker) + " round " + std::to_string(round) + " (" + plan.what + "): ";
    auto fault = [&](const std::string& text) {
      if (result.faults.size() < 20)
        result.faults.push_back(where + text + "\n--- output tail:\n" +
                                output.substr(output.size() > 2500 ? output.size() - 2500 : 0));
    };
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
      ++result.kills;
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      fault("the unkilled ride ended with status " + std::to_string(status));
    }
    if (movedAside(dataDir) || output.find("moved it aside") != std::string::npos) {
      fault("the store was moved aside as damaged");
      return result;
    }
    const StoreContents store = inspectStore(dataDir, scratch);
    if (store.exists && store.integrity != "ok") {
      fault("integrity_check: " + store.integrity);
      return result;
    }
    std::map<std::string, long long> lastLogged;
    for (const auto& [key, value] : committedInts(output)) lastLogged[key] = value;
    // A kill during a write's fsync leaves that write in the file without its
    // log line: one key may hold a later value than it logged. A monotonic key
    // may only have grown; of the others, one at most may differ.
    std::vector<std::string> changed;
    for (const auto& [key, value] : lastLogged) {
      auto it = store.ints.find(key);
      const std::string holds = it == store.ints.end() ? std::string("nothing") : std::to_string(it->second);
      const std::string what = "committed " + key + "=" + std::to_string(value) + " but the file holds " + holds;
      if (it == store.ints.end() || (monotonic(key) && it->second < value)) {
        ++result.lostWrites;
        fault(what);
      } else if (!monotonic(key) && it->second != value) {
        changed.push_back(what);
      }
    }
    if (changed.size() > 1) {
      result.lostWrites += static_cast<int>(changed.size()) - 1;
      for (const std::string& what : changed) fault(what + " (one of several keys that differ)");
    }
    for (const auto& [key, value] : store.ints) {
      if (!monotonic(key)) continue;
      auto it = kept.find(key);
      if (it != kept.end() && value < it->second) {
        ++result.lostWrites;
        fault(key + " went down from " + std::to_string(it->second) + " to " + std::to_string(value));
      }
      kept[key] = std::max(value, it == kept.end() ? value : it->second);
    }
    for (const std::string& key : {kCashKey, kPassedKey}) {
      if (kept.count(key) && !store.ints.count(key)) {
        ++result.lostWrites;
        fault(key + " vanished from the file");
      }
    }
  }
  return result;
}

TEST(ProgressSurvivesKill, KilledRidesKeepEveryCommittedWrite) {
  const int kills = std::max(1, envInt("FREEWHEEL_KILL_RUNS", 200));
  const unsigned seed = static_cast<unsigned>(envInt("FREEWHEEL_KILL_SEED", 20240611));
  test::TempDir root;

  std::string why;
  const RideTimes times = measureRide(root.path() / "calibration", why);
  ASSERT_TRUE(why.empty()) << why;
  ASSERT_GT(times.coinWrites, 0) << "the ride collects no coins: nothing to lose";

  const int workers = static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 2u, 8u));
  std::vector<WorkerResult> results(static_cast<std::size_t>(workers));
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w) {
    const int share = kills / workers + (w < kills % workers ? 1 : 0);
    threads.emplace_back(
        [&, w, share] { results[static_cast<std::size_t>(w)] = killRides(w, share, seed, times, root.path()); });
  }
  for (std::thread& t : threads) t.join();

  // The game's own open meets each folder as its last kill left it.
  for (int w = 0; w < workers; ++w) {
    const fs::path dataDir = root.path() / ("data" + std::to_string(w));
    const StoreContents inspected = inspectStore(dataDir, root.path() / "check");
    auto store = PrefStore::open(dataDir);
    EXPECT_TRUE(store->persistent()) << dataDir;
    EXPECT_FALSE(movedAside(dataDir)) << dataDir;
    if (inspected.ints.count(kCashKey)) {
      EXPECT_EQ(store->getInt(kCashKey), inspected.ints.at(kCashKey)) << dataDir;
    }
  }

  int killed = 0, lost = 0;
  for (const WorkerResult& r : results) {
    killed += r.kills;
    lost += r.lostWrites;
    for (const std::string& f : r.faults) ADD_FAILURE() << f;
  }
  if (const char* figures = std::getenv("FREEWHEEL_KILL_FIGURES"); figures && *figures) {
    std::ofstream(figures) << "kill_runs: " << killed << "\n"
                           << "kill_lost_writes: " << lost << "\n";
  }
  EXPECT_EQ(lost, 0);
  // Every planned moment lies inside the ride, so nearly every run is killed.
  EXPECT_GE(killed, kills * 9 / 10) << "of " << kills << " planned kills";
}

// A small tmpfs for the data folder, unmounted at the end.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& where) : where_(where) {
    fs::create_directories(where);
    if (mount("tmpfs", where.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=512k") == 0) {
      mounted_ = true;
    } else {
      error_ = std::strerror(errno);
    }
  }
  ~SmallDisk() {
    if (mounted_) umount2(where_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }

  // Writes a filler file until the disk refuses more; returns the bytes written.
  long long fill() {
    const fs::path filler = where_ / "filler";
    int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    const std::string block(4096, 'f');
    long long total = 0;
    for (ssize_t n; (n = write(fd, block.data(), block.size())) > 0;) total += n;
    // A last partial block, byte by byte, so not even a small WAL frame fits.
    for (ssize_t n; (n = write(fd, "f", 1)) > 0;) total += n;
    close(fd);
    return total;
  }
  void empty() { fs::remove(where_ / "filler"); }

 private:
  fs::path where_;
  bool mounted_ = false;
  std::string error_;
};

// The exit status an autopilot ride promises for the outcome it printed.
int exitCodeFor(const std::string& output) {
  std::smatch m;
  if (!std::regex_search(output, m, std::regex(R"(ride: mode=\d+ level=\d+ outcome=(\w+))"))) return -1;
  return m[1].str() == "Complete" ? 0 : 1;
}

// The disk is full when the game starts, or fills up once the ride has begun
// (after its first write has gone through).
TEST(ProgressSurvivesKill, FullDiskRideGoesOnAndKeepsTheStore) {
  test::TempDir root;
  SmallDisk disk(root.path() / "disk");
  if (!disk.mounted()) {
    GTEST_SKIP() << "cannot mount a tmpfs for the full-disk ride (needs root or CAP_SYS_ADMIN): " << disk.error();
  }
  for (const bool fillDuringRide : {false, true}) {
    SCOPED_TRACE(fillDuringRide ? "disk fills during the ride" : "disk full at start");
    const fs::path dataDir = root.path() / "disk" / (fillDuringRide ? "during" : "before");
    const fs::path scratch = root.path() / "check";
    {
      Child first(dataDir);
      ASSERT_TRUE(WIFEXITED(first.finish()));
    }
    const StoreContents before = inspectStore(dataDir, scratch);
    ASSERT_EQ(before.integrity, "ok");
    ASSERT_GT(before.ints.count(kCashKey), 0u);
    ASSERT_EQ(before.ints.at(kPassedKey), kLevel);

    if (!fillDuringRide) {
      ASSERT_GT(disk.fill(), 0);
    }
    Child ride(dataDir);
    ASSERT_TRUE(ride.running());
    bool filled = !fillDuringRide;
    while (ride.read(Micros(20000))) {
      if (!filled && ride.output().find("PREFS: committed") != std::string::npos) filled = disk.fill() > 0;
    }
    const int status = ride.finish();
    const std::string& out = ride.output();
    EXPECT_TRUE(filled);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), exitCodeFor(out)) << out;
    EXPECT_NE(out.find("NOT saved: int '" + kCashKey + "'"), std::string::npos) << out;
    EXPECT_EQ(out.find("moved it aside"), std::string::npos) << out;
    EXPECT_FALSE(movedAside(dataDir));

    const StoreContents after = inspectStore(dataDir, scratch);
    EXPECT_EQ(after.integrity, "ok");
    ASSERT_GT(after.ints.count(kCashKey), 0u);
    EXPECT_GE(after.ints.at(kCashKey), before.ints.at(kCashKey));
    EXPECT_EQ(after.ints.at(kPassedKey), kLevel);

    // With room again, the same store takes the next ride's coins.
    disk.empty();
    Child again(dataDir);
    const int againStatus = again.finish();
    EXPECT_TRUE(WIFEXITED(againStatus) && WEXITSTATUS(againStatus) == exitCodeFor(again.output())) << again.output();
    EXPECT_EQ(again.output().find("NOT saved"), std::string::npos) << again.output();
    EXPECT_GT(inspectStore(dataDir, scratch).ints.at(kCashKey), after.ints.at(kCashKey));
  }
}

}  // namespace
}  // namespace fw
