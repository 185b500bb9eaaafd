/*
 * Simulates the start of the ad client and keeps its settings in one process-wide state.
 * initialize either completes on the calling thread or starts a worker that waits, sets the
 * initialized flag and calls the handler. Work for the game goes through runOnMainThread, which
 * posts it to the MainThreadQueue.
 */
#include "sdk/mobileads/MobileAds.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"

namespace fw {

namespace {

struct State {
  MobileAds::InitMode mode = MobileAds::InitMode::WorkerThread;
  double delaySeconds = 0.0;
  bool fail = false;
  int calls = 0;
  // Atomic because the worker writes it while other threads may read it.
  std::atomic<bool> initialized{false};
  RequestConfiguration config;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

void MobileAds::initialize(InitHandler onComplete) {
  State& s = state();
  ++s.calls;
  // Thrown after the call is counted but before any thread starts or the handler runs. The setting
  // stays on until setInitFailure(false) or reset.
  if (s.fail) throw std::runtime_error("MobileAds: the ad client failed to start");
  Log::info("ADS", "first ad network: initialising");
  if (s.mode == InitMode::Synchronous) {
    // Set before the handler runs, so initialized() is already true inside it. This mode ignores
    // the delay.
    s.initialized = true;
    if (onComplete) onComplete(InitializationStatus{});
    return;
  }
  // Copied here, so a later setInitMode does not change the wait of a worker already started.
  const double delay = s.delaySeconds;
  // The worker touches nothing of the game: it sleeps, marks the client up
  // and calls the handler, which queues the game's follow-up to the main thread.
  std::thread([onComplete = std::move(onComplete), delay]() {
    if (delay > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    state().initialized = true;
    if (onComplete) onComplete(InitializationStatus{});
  }).detach();
}

bool MobileAds::initialized() { return state().initialized; }

void MobileAds::setRequestConfiguration(const RequestConfiguration& config) { state().config = config; }

const RequestConfiguration& MobileAds::requestConfiguration() { return state().config; }

void MobileAds::runOnMainThread(HandleId owner, std::function<void()> action) {
  MainThreadQueue::instance().post(owner, std::move(action), "first ad network callback");
}

void MobileAds::setInitMode(InitMode mode, double delaySeconds) {
  state().mode = mode;
  state().delaySeconds = delaySeconds;
}

void MobileAds::setInitFailure(bool fail) { state().fail = fail; }

void MobileAds::reset() {
  State& s = state();
  s.mode = InitMode::WorkerThread;
  s.delaySeconds = 0.0;
  s.fail = false;
  s.calls = 0;
  s.initialized = false;
  s.config = RequestConfiguration{};
}

int MobileAds::initializeCalls() { return state().calls; }

}  // namespace fw
