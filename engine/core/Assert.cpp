/*
 * Turns a failed assert into one log line, then either ends the process or counts the failure and
 * answers false. Both the abort switch and the counter are atomics, so any thread may fail an
 * assert or flip the switch.
 */
#include "engine/core/Assert.h"

#include <atomic>
#include <cstdlib>
#include <string_view>

namespace fw {

namespace {

#ifdef FW_ASSERTS_ABORT
constexpr bool kAbortByDefault = true;
#else
constexpr bool kAbortByDefault = false;
#endif

std::atomic<bool> gAborting{kAbortByDefault};
std::atomic<std::size_t> gFailures{0};

// "engine/core/World.cpp" rather than the build machine's absolute path.
std::string_view sourcePath(const char* file) {
  std::string_view path(file ? file : "?");
#ifdef FW_SOURCE_DIR
  // The trailing slash keeps sibling folders apart: with root "/b/src", "/b/src/a.cpp" becomes
  // "a.cpp" while "/b/src2/a.cpp" stays whole.
  constexpr std::string_view kRoot(FW_SOURCE_DIR "/");
  if (path.substr(0, kRoot.size()) == kRoot) path.remove_prefix(kRoot.size());
#endif
  // A compiler cache with a base folder (ccache's base_dir) compiles with
  // paths relative to the build folder: "../engine/core/World.cpp".
  while (path.substr(0, 3) == "../") path.remove_prefix(3);
  return path;
}

}  // namespace

bool Assert::fail(const char* file, int line, const char* condition, const std::string& message) {
  // Read once, so the logged level and the abort below agree even if another thread calls
  // setAborting in between.
  const bool abortNow = gAborting.load(std::memory_order_relaxed);
  std::string text = str(sourcePath(file), ":", line, " ", condition ? condition : "?");
  if (!message.empty()) text += " " + message;
  Log::write(abortNow ? LogLevel::Fatal : LogLevel::Error, "ASSERT", text);
  if (abortNow) std::abort();
  gFailures.fetch_add(1, std::memory_order_relaxed);
  return false;
}

void Assert::setAborting(bool aborting) { gAborting.store(aborting, std::memory_order_relaxed); }

bool Assert::aborting() { return gAborting.load(std::memory_order_relaxed); }

std::size_t Assert::failureCount() { return gFailures.load(std::memory_order_relaxed); }

}  // namespace fw
