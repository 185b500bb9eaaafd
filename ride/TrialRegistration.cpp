/*
 * Adds the time trial's component types to the shared type registry, each under a text name.
 */
#include "ride/TrialRegistration.h"

#include "engine/core/TypeRegistry.h"
#include "ride/BrakeZone.h"
#include "ride/CheckPoint.h"
#include "ride/GameController.h"
#include "ride/LevelFail.h"
#include "ride/PlayerController.h"
#include "ride/Respawn.h"
#include "ride/Timer1.h"
#include "ride/TrialCatalogue.h"
#include "ride/TrialPanelKeys.h"
#include "ride/levels_positions.h"

namespace fw {

void registerTrialComponents() {
  TypeRegistry& r = TypeRegistry::instance();
  // The name is a plain string apart from the C++ type, so renaming a class does not change the
  // name it is registered under.
  r.add<GameController>("GameController");
  r.add<LevelFail>("LevelFail");
  r.add<CheckPoint>("CheckPoint");
  r.add<PlayerController>("PlayerController");
  r.add<levels_positions>("levels_positions");
  r.add<Respawn>("Respawn");
  r.add<Timer1>("Timer1");
  r.add<BrakeZone>("BrakeZone");
  r.add<TrialCatalogue>("TrialCatalogue");
  r.add<TrialPanelKeys>("TrialPanelKeys");
}

}  // namespace fw
