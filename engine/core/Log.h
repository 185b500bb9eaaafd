#pragma once
// Plain log lines on stderr, tagged with their subsystem:
//   "[warn] PREFS: store file was corrupt, moved aside to ..."
// Tests install a capture to read what was logged.
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// Fatal is the level of a failed assert that aborts (engine/core/Assert.h).
enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, Fatal = 4 };

struct LogLine {
  LogLevel level;
  std::string tag;
  std::string text;
};

class Log {
 public:
  static void write(LogLevel level, std::string_view tag, std::string_view text);

  static void debug(std::string_view tag, std::string_view text) { write(LogLevel::Debug, tag, text); }
  static void info(std::string_view tag, std::string_view text) { write(LogLevel::Info, tag, text); }
  static void warn(std::string_view tag, std::string_view text) { write(LogLevel::Warn, tag, text); }
  static void error(std::string_view tag, std::string_view text) { write(LogLevel::Error, tag, text); }

  // Lines below this level are dropped (default Info; FREEWHEEL_LOG=debug lowers it).
  static void setMinLevel(LogLevel level);
  static LogLevel minLevel();

  // While a sink is installed every line goes to it; `echo` keeps stderr output
  // too. Fatal lines always reach stderr: the process is about to end.
  using Sink = std::function<void(const LogLine&)>;
  static void setSink(Sink sink, bool echo);
  static void clearSink();

  static const char* levelName(LogLevel level);
};

// Collects log lines while alive; used by tests to assert on what was logged.
class LogCapture {
 public:
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  // Number of lines whose text contains `needle` (and whose tag matches when given).
  int count(std::string_view needle, std::string_view tag = {}) const;
  bool contains(std::string_view needle, std::string_view tag = {}) const { return count(needle, tag) > 0; }
  void clear();
  std::string joined() const;

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

// Builds a message from streamable parts: fw::str("level ", n, " of ", m).
template <typename... Args>
std::string str(const Args&... args) {
  std::ostringstream out;
  (out << ... << args);
  return out.str();
}

}  // namespace fw
