#pragma once
// The assert tier, for our own bugs: a broken internal invariant, or an engine
// interface used the wrong way by engine or game code (a class registered
// twice, a handle freed twice). Bad files and bad values are not bugs of ours:
// they get a tagged log line and a safe fallback instead.
//
//   if (!FW_ASSERT(id.slot != 0, "removing the empty handle")) return;
//
// A failed assert logs one line through the engine log,
//   [fatal] ASSERT: engine/core/HandleTable.cpp:42 id.slot != 0 removing the empty handle
// and then, when asserts abort, aborts. Asserts abort in Debug builds (the
// FW_ASSERTS_ABORT definition) and in the test programs (their main turns
// them on at run time, since they link the same engine library as the game).
// Elsewhere the line is logged at error level and the macro answers false, so
// the caller takes its safe way out and the game goes on.
//
// The message is built only when the condition fails, from streamable parts as
// for fw::str.
#include <cstddef>
#include <string>

#include "engine/core/Log.h"

#define FW_ASSERT(cond, ...) \
  (static_cast<bool>(cond) ? true : ::fw::Assert::fail(__FILE__, __LINE__, #cond, ::fw::str(__VA_ARGS__)))

namespace fw {

class Assert {
 public:
  // Logs the failed assert; aborts when asserts abort, else answers false.
  static bool fail(const char* file, int line, const char* condition, const std::string& message);

  // Whether a failed assert aborts the process. Starts true when the engine
  // was built with FW_ASSERTS_ABORT.
  static void setAborting(bool aborting);
  static bool aborting();

  // Failed asserts so far in this process (the ones that did not abort).
  static std::size_t failureCount();
};

}  // namespace fw
