/*
 * Starts the client's dependency check at creation and carries its answer back through the
 * main-thread queue. The check's own callback only posts, so the component is looked up and
 * changed inside the queued task.
 */
#include "services/FirebaseStarter.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "sdk/remoteconfig/RemoteConfig.h"

namespace fw {

void FirebaseStarter::awake() { StartFireBase(); }

void FirebaseStarter::StartFireBase() {
  // The handle is captured instead of the pointer because the answer may come after this component
  // is gone; the lookup then gives null and the answer is dropped.
  const HandleId self = handle();
  try {
    RemoteConfig::instance().checkAndFixDependencies([self](RemoteConfig::DependencyStatus status) {
      MainThreadQueue::instance().post(
          self,
          [self, status]() {
            auto* starter = dynamic_cast<FirebaseStarter*>(HandleTable::instance().get(self));
            if (starter == nullptr) return;
            if (status == RemoteConfig::DependencyStatus::Available) {
              starter->app = RemoteConfig::instance().defaultApp();
              Log::info("REMOTE", "It is safe to use FireBase");
            } else {
              Log::error("REMOTE",
                         str("Could not resolve all Firebase dependencies: ", RemoteConfig::toString(status)));
            }
          },
          "remote configuration dependency check");
    });
  } catch (const std::exception& e) {
    // A check that throws while starting is only logged, and app keeps its value.
    Log::error("REMOTE", str("remote configuration check failed: ", e.what()));
  }
}

void FirebaseStarter::describe(Reflect<FirebaseStarter>& r) {
  r.method("StartFireBase", &FirebaseStarter::StartFireBase);
}

}  // namespace fw
