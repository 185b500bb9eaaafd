/*
 * Sends log lines to an optional sink and to stderr, and lets LogCapture gather them in memory.
 * One LogState, guarded by its mutex, holds the sink, echo flag and minimum level that the Log
 * calls share. The sink is served before the level filter, so a capture also sees lines that
 * stderr drops.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fw {
namespace {

struct LogState {
  std::mutex mutex;
  Log::Sink sink;
  bool echo = true;
  LogLevel minLevel = LogLevel::Info;
  // Read once, when the state is first used; an unrecognised value leaves the level at Info.
  LogState() {
    if (const char* env = std::getenv("FREEWHEEL_LOG")) {
      if (std::strcmp(env, "debug") == 0) minLevel = LogLevel::Debug;
      if (std::strcmp(env, "warn") == 0) minLevel = LogLevel::Warn;
      if (std::strcmp(env, "error") == 0) minLevel = LogLevel::Error;
    }
  }
};

LogState& state() {
  // Built on first use, so a static initialiser in another file can already log.
  static LogState s;
  return s;
}

}  // namespace

const char* Log::levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warn: return "warn";
    case LogLevel::Error: return "error";
    case LogLevel::Fatal: return "fatal";
  }
  return "?";
}

void Log::write(LogLevel level, std::string_view tag, std::string_view text) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Runs with the mutex held, and that mutex is not recursive: a sink must not call Log itself.
  if (s.sink) s.sink(LogLine{level, std::string(tag), std::string(text)});
  if (level < s.minLevel) return;
  if (s.sink && !s.echo && level != LogLevel::Fatal) return;
  std::fprintf(stderr, "[%s] %.*s: %.*s\n", levelName(level), static_cast<int>(tag.size()), tag.data(),
               static_cast<int>(text.size()), text.data());
}

void Log::setMinLevel(LogLevel level) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().minLevel = level;
}

LogLevel Log::minLevel() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().minLevel;
}

void Log::setSink(Sink sink, bool echo) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().sink = std::move(sink);
  state().echo = echo;
}

void Log::clearSink() {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().sink = nullptr;
  state().echo = true;
}

// Replaces any installed sink, and the destructor clears it without restoring an earlier one, so
// only one capture collects at a time.
LogCapture::LogCapture(bool echo) {
  Log::setSink(
      [this](const LogLine& line) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(line);
      },
      echo);
}

LogCapture::~LogCapture() { Log::clearSink(); }

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

int LogCapture::count(std::string_view needle, std::string_view tag) const {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  for (const LogLine& line : lines_) {
    // An empty tag matches every line; a line counts once however often it contains the needle.
    if (!tag.empty() && line.tag != tag) continue;
    if (line.text.find(needle) != std::string::npos) ++n;
  }
  return n;
}

void LogCapture::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
}

std::string LogCapture::joined() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string out;
  for (const LogLine& line : lines_) out += line.tag + ": " + line.text + "\n";
  return out;
}

}  // namespace fw
