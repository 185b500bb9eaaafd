#include "ride/RideRegistration.h"

#include "engine/core/TypeRegistry.h"
#include "ride/Autopilot.h"
#include "ride/CameraClass.h"
#include "ride/CoinsCollection.h"
#include "ride/DestroyCoinsParticles.h"
#include "ride/GameManager.h"
#include "ride/JumpHandler.h"
#include "ride/LevelCatalogue.h"
#include "ride/LevelCourse.h"
#include "ride/ObjectToBeHit.h"
#include "ride/OpeningPause.h"
#include "ride/ParkingInOutChecker.h"
#include "ride/PlayerHit.h"
#include "ride/Rotation.h"
#include "ride/ShowObjects.h"
#include "ride/ToAndFromMotion.h"

namespace fw {

void registerRideComponents() {
  TypeRegistry& r = TypeRegistry::instance();
  r.add<GameManager>("GameManager");
  r.add<LevelCatalogue>("LevelCatalogue");
  r.add<LevelCourse>("LevelCourse");
  r.add<CoinsCollection>("CoinsCollection");
  r.add<DestroyCoinsParticles>("DestroyCoinsParticles");
  r.add<PlayerHit>("PlayerHit");
  r.add<ObjectToBeHit>("ObjectToBeHit");
  r.add<OpeningPause>("OpeningPause");
  r.add<JumpHandler>("JumpHandler");
  r.add<ToAndFromMotion>("ToAndFromMotion");
  r.add<Rotation>("Rotation");
  r.add<CameraClass>("CameraClass");
  r.add<ParkingInOutChecker>("ParkingInOutChecker");
  r.add<ShowObjects>("ShowObjects");
  r.add<Autopilot>("Autopilot");
}

}  // namespace fw
