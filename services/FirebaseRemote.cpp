/*
 * Fetches three yes/no settings from remote configuration into the fields of a single component
 * that survives scene loads. awake starts a chain: the dependency check, then registering the
 * current field values as defaults, then the fetch, whose completion activates the values and
 * copies them into the fields. The check answers on a worker and is posted to the main thread.
 * Both asynchronous steps hold the component's handle and look it up again, so an answer that
 * arrives after its destruction does nothing.
 */
#include "services/FirebaseRemote.h"

#include <ctime>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/World.h"

namespace fw {

Ref<FirebaseRemote> FirebaseRemote::instance_;

namespace {

// Wall-clock seconds as "2027-01-01 02:10:00 UTC".
std::string dateTime(double seconds) {
  // The cast drops fractions of a second. The text takes 23 characters plus the terminator, which
  // fits the buffer for four-digit years.
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
  return text;
}

// Covers only what runs inside the block: a callback the block registers for later runs outside
// this try.
template <typename F>
void guarded(const char* what, F&& block) {
  try {
    block();
  } catch (const std::exception& e) {
    Log::error("REMOTE", str(what, " failed: ", e.what()));
  } catch (...) {
    Log::error("REMOTE", str(what, " failed"));
  }
}

}  // namespace

FirebaseRemote* FirebaseRemote::Instance() { return instance_.get(); }

// Answers false while no component is live, so callers need no null check of their own.
bool FirebaseRemote::respawnOnRewarded() {
  const FirebaseRemote* live = instance_.get();
  return live != nullptr && live->isRespawnOnRewarded;
}

void FirebaseRemote::awake() {
  FirebaseRemote* current = instance_.get();
  // A second copy removes its object and returns before StartFireBase, so it neither takes over
  // instance_ nor starts another fetch.
  if (current != nullptr && current != this) {
    world()->destroy(gameObject());
    return;
  }
  instance_ = this;
  world()->dontDestroyOnLoad(gameObject());
  StartFireBase();
}

void FirebaseRemote::onDestroy() {
  // A duplicate destroyed by awake also ends up here; the check keeps it from clearing the live
  // instance.
  if (instance_.get() == this) instance_ = nullptr;
}

void FirebaseRemote::StartFireBase() {
  const HandleId self = handle();
  guarded("remote configuration start", [&] {
    RemoteConfig::instance().checkAndFixDependencies([self](RemoteConfig::DependencyStatus status) {
      // On the client's worker: the answer goes to the main thread, which owns the fields.
      MainThreadQueue::instance().post(
          self,
          [self, status]() {
            auto* remote = dynamic_cast<FirebaseRemote*>(HandleTable::instance().get(self));
            if (remote == nullptr) return;
            if (status == RemoteConfig::DependencyStatus::Available) {
              remote->app = RemoteConfig::instance().defaultApp();
              Log::info("REMOTE", "It is safe to use FireBase");
              remote->SaveDefaultValuesToFireBase();
            } else {
              Log::error("REMOTE",
                         str("Could not resolve all Firebase dependencies: ", RemoteConfig::toString(status)));
            }
          },
          "remote configuration dependency check");
    });
  });
}

void FirebaseRemote::SaveDefaultValuesToFireBase() {
  guarded("registering the remote configuration defaults", [&] {
    // The defaults are the fields' present values, so whatever was set on the component before
    // this point is what gets registered. They go in before the fetch starts; if registering
    // throws, the guard logs it and no fetch is made.
    RemoteConfig::instance().setDefaults({{"isShortLevels", ConfigValue(isShortLevels)},
                                          {"isNameOld", ConfigValue(isNameOld)},
                                          {"isRespawnOnRewarded", ConfigValue(isRespawnOnRewarded)}});
    FetchDataAsync();
  });
}

void FirebaseRemote::FetchDataAsync() {
  Log::info("REMOTE", "Fetching data...");
  const HandleId self = handle();
  RemoteConfig::instance().fetch(0.0, [self](const RemoteConfig::FetchTask& task) {
    // Runs on the main thread; the component may have gone meanwhile.
    if (auto* remote = dynamic_cast<FirebaseRemote*>(HandleTable::instance().get(self))) remote->FetchComplete(task);
  });
}

void FirebaseRemote::FetchComplete(const RemoteConfig::FetchTask& fetchTask) {
  guarded("the remote configuration fetch completion", [&] {
    // These branches only log how the task ended. What happens to the settings depends on the
    // client's fetch status below, which is examined even after a canceled or faulted task.
    if (fetchTask.isCanceled()) {
      Log::info("REMOTE", "Fetch canceled.");
    } else if (fetchTask.isFaulted()) {
      Log::info("REMOTE", "Fetch encountered an error.");
    } else {
      Log::info("REMOTE", "Fetch completed successfully!");
    }
    RemoteConfig& config = RemoteConfig::instance();
    const ConfigFetchInfo& info = config.info();
    switch (info.status) {
      case LastFetchStatus::Success:
        // Activation must come before GetData, since fetched values are not served until they are
        // activated. In the other cases the fields keep what they held.
        config.activate();
        Log::info("REMOTE", str("Remote data loaded and ready (last fetch time ", dateTime(info.fetchTime), ")."));
        GetData();
        break;
      case LastFetchStatus::Failure:
        if (info.reason == FetchFailureReason::Throttled) {
          Log::info("REMOTE", str("Fetch throttled until ", dateTime(info.throttledEndTime)));
        } else if (info.reason == FetchFailureReason::Error) {
          Log::info("REMOTE", "Fetch failed for unknown reason");
        }
        break;
      case LastFetchStatus::Pending: Log::info("REMOTE", "Latest Fetch call still pending."); break;
    }
  });
}

void FirebaseRemote::GetData() {
  RemoteConfig& config = RemoteConfig::instance();
  isShortLevels = config.getValue("isShortLevels").asBool();
  isNameOld = config.getValue("isNameOld").asBool();
  isRespawnOnRewarded = config.getValue("isRespawnOnRewarded").asBool();
}

void FirebaseRemote::describe(Reflect<FirebaseRemote>& r) {
  r.field("isShortLevels", &FirebaseRemote::isShortLevels);
  r.field("isNameOld", &FirebaseRemote::isNameOld);
  r.field("isRespawnOnRewarded", &FirebaseRemote::isRespawnOnRewarded);
  r.method("StartFireBase", &FirebaseRemote::StartFireBase);
  r.method("SaveDefaultValuesToFireBase", &FirebaseRemote::SaveDefaultValuesToFireBase);
  r.method("FetchDataAsync", &FirebaseRemote::FetchDataAsync);
  r.method("GetData", &FirebaseRemote::GetData);
}

}  // namespace fw
