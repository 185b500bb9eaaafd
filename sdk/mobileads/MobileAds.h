#pragma once
// The first ad network's client (a stand-in of our own that serves house ads
// from content/ads/). Initialisation completes on a worker thread, as the
// real client's does: the completion handler is called on that thread and
// must hand its work to the main thread (runOnMainThread). Tests choose how
// it completes: at once on the calling thread, on a worker thread, or on a
// worker thread after a delay.
//
// Test unit identifiers (served by content/ads/inventory.json):
//   kTestAppId, kTestBannerId, kTestInterstitialId, kTestRewardedId, kTestNativeId.
#include <functional>
#include <string>

#include "engine/core/HandleTable.h"
#include "sdk/mobileads/InitializationStatus.h"
#include "sdk/mobileads/RequestConfiguration.h"

namespace fw {

class MobileAds {
 public:
  static constexpr const char* kTestAppId = "fw-test-app~0000000000";
  static constexpr const char* kTestBannerId = "fw-test-banner/0000000001";
  static constexpr const char* kTestInterstitialId = "fw-test-interstitial/0000000002";
  static constexpr const char* kTestRewardedId = "fw-test-rewarded/0000000003";
  static constexpr const char* kTestNativeId = "fw-test-native/0000000004";

  enum class InitMode { Synchronous, WorkerThread };
  using InitHandler = std::function<void(const InitializationStatus&)>;

  // Starts the network; `onComplete` is called once it is up (see InitMode).
  static void initialize(InitHandler onComplete);
  static bool initialized();
  static void setRequestConfiguration(const RequestConfiguration& config);
  static const RequestConfiguration& requestConfiguration();
  // Runs `action` on the main thread at the next frame, while `owner` lives.
  static void runOnMainThread(HandleId owner, std::function<void()> action);

  // Test and operator settings of the stand-in.
  static void setInitMode(InitMode mode, double delaySeconds = 0.0);
  // Makes the next initialize throw (a client that fails to start).
  static void setInitFailure(bool fail);
  // Back to the defaults: not initialised, worker-thread start, no delay.
  static void reset();
  static int initializeCalls();
};

}  // namespace fw
