/*
 * Holds one replaceable function pointer and calls it on every query, so no answer is cached here.
 */
#include "common/RemoteSwitches.h"

namespace fw {

namespace {

RemoteSwitches::Reader& respawnReader() {
  static RemoteSwitches::Reader r = nullptr;
  return r;
}

}  // namespace

void RemoteSwitches::connectRespawnOnRewarded(Reader reader) { respawnReader() = reader; }

bool RemoteSwitches::respawnOnRewarded() { return respawnReader() != nullptr && respawnReader()(); }

}  // namespace fw
