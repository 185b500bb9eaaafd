#include "frontend/FrontendRegistration.h"

#include "engine/core/TypeRegistry.h"
#include "frontend/AudioPanel.h"
#include "frontend/ButtonClickSound.h"
#include "frontend/CarRotate.h"
#include "frontend/CarSelection.h"
#include "frontend/Cars.h"
#include "frontend/CycleFeatures.h"
#include "frontend/LevelSelection.h"
#include "frontend/LevelStatus.h"
#include "frontend/LoadMenu.h"
#include "frontend/LoadingAnimation.h"
#include "frontend/LoadingGame.h"
#include "frontend/MenuController.h"
#include "frontend/MirrorReflection.h"
#include "frontend/ModeSelection.h"
#include "frontend/ShareAppLink.h"
#include "frontend/SplashScreen.h"

namespace fw {

void registerFrontendComponents() {
  TypeRegistry& r = TypeRegistry::instance();
  r.add<AudioPanel>("AudioPanel");
  r.add<ButtonClickSound>("ButtonClickSound");
  r.add<LoadMenu>("LoadMenu");
  r.add<LoadingGame>("LoadingGame");
  r.add<LoadingAnimation>("LoadingAnimation");
  r.add<CarRotate>("CarRotate");
  r.add<CarSelection>("CarSelection");
  r.add<Cars>("Cars");
  r.add<CycleFeatures>("CycleFeatures");
  r.add<LevelSelection>("LevelSelection");
  r.add<LevelStatus>("LevelStatus");
  r.add<MenuController>("MenuController");
  r.add<MirrorReflection>("MirrorReflection");
  r.add<ModeSelection>("ModeSelection");
  r.add<ShareAppLink>("ShareAppLink");
  r.add<SplashScreen>("SplashScreen");
}

}  // namespace fw
