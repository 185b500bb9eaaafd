// The analytics queue survives a kill: the real game rides a short level
// headless with the autopilot, three times over (six level events of four
// lines each), and is SIGKILLed a seeded moment after its n-th queued event.
// The queue must then pass SQLite's integrity check and hold every event
// the game logged as queued, each a whole JSON line, and the next run must
// keep them and add its own after them.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "sdk/analytics/AnalyticsQueue.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace fw {
namespace {

namespace fs = std::filesystem;

// "[debug] ANALYTICS: queued event #7"
const std::regex kQueued(R"(ANALYTICS: queued event #(\d+))");

// freewheel riding FunMode 3 (about 0.3 s a ride headless), `rides` times,
// with stdout and stderr on one pipe.
class Game {
 public:
  Game(const fs::path& dataDir, int rides) {
    const std::string program = std::string(FW_BINARY_DIR) + "/freewheel";
    std::vector<std::string> args = {program,    "--headless",          "--ride", "2", "3",          "--autopilot",
                                     "--repeat", std::to_string(rides), "--seed", "1", "--data-dir", dataDir.string()};
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::strncmp(*e, "FREEWHEEL_LOG=", 14) != 0 && std::strncmp(*e, "FREEWHEEL_ANALYTICS_URL=", 24) != 0)
        env.emplace_back(*e);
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
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    fd_ = fds[0];
  }
  ~Game() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  bool running() const { return pid_ > 0; }
  // Reads for at most `ms`; false once the pipe is closed.
  bool read(int ms) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return true;
    char buf[8192];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n <= 0) return false;
    output_.append(buf, static_cast<std::size_t>(n));
    return true;
  }
  // The ids the game logged as queued so far.
  std::set<long long> queued() const {
    std::set<long long> ids;
    for (std::sregex_iterator it(output_.begin(), output_.end(), kQueued), end; it != end; ++it)
      ids.insert(std::stoll((*it)[1].str()));
    return ids;
  }
  // Kills (kill = true) or waits for the end; the wait status.
  int end(bool kill) {
    if (kill) ::kill(pid_, SIGKILL);
    while (read(100)) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }
  const std::string& output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string output_;
};

struct QueueContents {
  std::string integrity;
  std::vector<std::pair<long long, std::string>> rows;
};

// Reads a copy of the queue and its journal, as the next start would find them.
QueueContents inspect(const fs::path& dataDir, const fs::path& scratch) {
  QueueContents out;
  const fs::path file = dataDir / AnalyticsQueue::kFileName;
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  const fs::path copy = scratch / AnalyticsQueue::kFileName;
  if (!fs::exists(file)) return out;
  fs::copy_file(file, copy);
  if (fs::exists(file.string() + "-wal")) fs::copy_file(file.string() + "-wal", copy.string() + "-wal");
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    out.integrity = "cannot open";
    sqlite3_close(db);
    return out;
  }
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
  while (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW)
    out.integrity += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  if (sqlite3_prepare_v2(db, "SELECT id, line FROM events ORDER BY id", -1, &stmt, nullptr) == SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW)
      out.rows.emplace_back(sqlite3_column_int64(stmt, 0), reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return out;
}

TEST(AnalyticsQueueSurvivesKill, EveryQueuedEventIsKeptAndTheNextRunAddsAfterIt) {
  std::mt19937 rng(16);
  test::TempDir root;
  // Kills after the 1st, a start set's last, a completion's first, mid-set
  // events of later rides, and the very last line.
  for (const int nth : {1, 4, 5, 7, 10, 13, 19, 24}) {
    SCOPED_TRACE("killed after queued event " + std::to_string(nth));
    const fs::path dataDir = root.path() / ("run" + std::to_string(nth));
    std::set<long long> logged;
    {
      Game game(dataDir, 3);
      ASSERT_TRUE(game.running());
      bool open = true;
      while (open && static_cast<int>(game.queued().size()) < nth) open = game.read(50);
      ASSERT_GE(static_cast<int>(game.queued().size()), nth) << game.output();
      // Between events: up to 2 ms after the n-th, often before the next.
      usleep(std::uniform_int_distribution<unsigned>(0, 2000)(rng));
      const int status = game.end(true);
      logged = game.queued();
      EXPECT_TRUE(WIFSIGNALED(status) || WIFEXITED(status));
    }
    const QueueContents after = inspect(dataDir, root.path() / "check");
    EXPECT_EQ(after.integrity, "ok");
    std::set<long long> kept;
    for (const auto& [id, line] : after.rows) {
      kept.insert(id);
      const auto json = nlohmann::json::parse(line, nullptr, false);
      EXPECT_TRUE(json.is_object() && json.contains("client")) << "row " << id << ": " << line;
    }
    for (long long id : logged) EXPECT_TRUE(kept.count(id)) << "event #" << id << " was logged as queued but is lost";

    // The next start keeps them and queues its own after them.
    Game next(dataDir, 1);
    ASSERT_TRUE(next.running());
    const int status = next.end(false);
    ASSERT_TRUE(WIFEXITED(status)) << next.output();
    const QueueContents later = inspect(dataDir, root.path() / "check");
    ASSERT_GE(later.rows.size(), after.rows.size() + 8);
    for (std::size_t i = 0; i < after.rows.size(); ++i) EXPECT_EQ(later.rows[i], after.rows[i]);
    const std::size_t n = later.rows.size();
    EXPECT_NE(later.rows[n - 8].second.find("\"LevelStart\""), std::string::npos) << later.rows[n - 8].second;
    EXPECT_NE(later.rows[n - 4].second.find("\"LevelCompleted\""), std::string::npos) << later.rows[n - 4].second;
  }
}

}  // namespace
}  // namespace fw
