/*
 * Makes the four service components known to the type registry by name and plugs the respawn
 * switch into common code.
 */
#include "services/ServicesRegistration.h"

#include "common/RemoteSwitches.h"
#include "engine/core/TypeRegistry.h"
#include "services/AnalyticsSender.h"
#include "services/FirebaseRemote.h"
#include "services/FirebaseStarter.h"
#include "services/VexaRemote.h"

namespace fw {

void registerServicesComponents() {
  TypeRegistry& r = TypeRegistry::instance();
  r.add<VexaRemote>("VexaRemote");
  r.add<FirebaseRemote>("FirebaseRemote");
  r.add<FirebaseStarter>("FirebaseStarter");
  r.add<AnalyticsSender>("AnalyticsSender");
  // A plain function pointer: it asks for the live FirebaseRemote at call time, not now.
  RemoteSwitches::connectRespawnOnRewarded(&FirebaseRemote::respawnOnRewarded);
}

}  // namespace fw
