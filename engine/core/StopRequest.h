#pragma once
// A terminate request (SIGTERM, or SIGINT from Ctrl+C) as a flag that the
// frame loop and long loaders poll: the handler only sets it, so the run
// stops at the next check, tears its scene down and closes the store instead
// of dying mid-write. Loaders check it per object built, so a start-up that
// reads a large scene still stops within a moment of the request.
#include <csignal>

namespace fw {

class StopRequest {
 public:
  // Installs the SIGTERM and SIGINT handlers and clears the flag.
  static void install();
  static bool requested() { return flag_ != 0; }
  // The signal that asked (SIGTERM or SIGINT), 0 when none did.
  static int signal() { return flag_; }
  // For tests: as if the signal had arrived.
  static void raise(int signal) { flag_ = signal; }
  static void clear() { flag_ = 0; }

 private:
  static volatile std::sig_atomic_t flag_;
};

}  // namespace fw
