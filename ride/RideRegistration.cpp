/*
 * Fills the type registry with the ride's components under their string names, then hands RideLink
 * two callbacks into the game manager. The trial components come in through their own function, so
 * one call covers both sets. Nothing here creates a component or needs a running ride.
 */
#include "ride/RideRegistration.h"

#include "common/RideLink.h"
#include "engine/core/TypeRegistry.h"
#include "ride/CameraClass.h"
#include "ride/CoinsCollection.h"
#include "ride/DestroyCoinsParticles.h"
#include "ride/DropZone.h"
#include "ride/GameManager.h"
#include "ride/GhostRider.h"
#include "ride/JumpHandler.h"
#include "ride/LevelCompleteReward.h"
#include "ride/OpeningPause.h"
#include "ride/ParkingInOutChecker.h"
#include "ride/PlayerHit.h"
#include "ride/ReplayBadge.h"
#include "ride/ReplayDriver.h"
#include "ride/ReplayEvents.h"
#include "ride/RidePanelKeys.h"
#include "ride/Rotation.h"
#include "ride/ShowObjects.h"
#include "ride/ToAndFromMotion.h"
#include "ride/TrialRegistration.h"

namespace fw {

// Each class is paired with its name by hand, so renaming a class leaves its string as it was, and
// a new component needs its own line here.
void registerRideComponents() {
  TypeRegistry& r = TypeRegistry::instance();
  r.add<GameManager>("GameManager");
  r.add<LevelCompleteReward>("LevelCompleteReward");
  r.add<RidePanelKeys>("RidePanelKeys");
  r.add<CoinsCollection>("CoinsCollection");
  r.add<DestroyCoinsParticles>("DestroyCoinsParticles");
  r.add<PlayerHit>("PlayerHit");
  r.add<OpeningPause>("OpeningPause");
  r.add<ReplayDriver>("ReplayDriver");
  r.add<ReplayEvents>("ReplayEvents");
  r.add<GhostRider>("GhostRider");
  r.add<ReplayBadge>("ReplayBadge");
  r.add<JumpHandler>("JumpHandler");
  r.add<ToAndFromMotion>("ToAndFromMotion");
  r.add<Rotation>("Rotation");
  r.add<DropZone>("DropZone");
  r.add<CameraClass>("CameraClass");
  r.add<ParkingInOutChecker>("ParkingInOutChecker");
  r.add<ShowObjects>("ShowObjects");
  registerTrialComponents();

  // The people beside the course ask the running ride whether it is won and
  // hand it their hits' damage through RideLink.
  RideLink::Hooks link;
  // Both callbacks ask for the manager when they are called, not now, so they follow whichever
  // manager is current then. They dereference it directly, so a manager must exist at that moment.
  link.levelWon = [] { return GameManager::Instance()->levelWon; };
  link.takeDamage = [](float fillAmount) { GameManager::Instance()->TakeDamage(fillAmount); };
  RideLink::connect(link);
}

}  // namespace fw
