/*
 * Turns SIGINT and SIGTERM into a polled flag, cleared before the handlers go in so neither is
 * lost.
 */
#include "engine/core/StopRequest.h"

namespace fw {

volatile std::sig_atomic_t StopRequest::flag_ = 0;

namespace {
extern "C" void onStopSignal(int signal) { StopRequest::raise(signal); }
}  // namespace

void StopRequest::install() {
  clear();
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
}

}  // namespace fw
