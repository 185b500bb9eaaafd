/*
 * Makes the front end's component classes known to the shared type registry, each under a string
 * equal to its class name. The same call also connects ShopLink to the coin grant of CarSelection,
 * so it does slightly more than fill the registry. The connection hands over the function itself
 * and needs no CarSelection object at that time.
 */
#include "frontend/FrontendRegistration.h"

#include "common/ShopLink.h"
#include "engine/core/TypeRegistry.h"
#include "frontend/AudioPanel.h"
#include "frontend/ButtonClickSound.h"
#include "frontend/CarRotate.h"
#include "frontend/CarSelection.h"
#include "frontend/Cars.h"
#include "frontend/ConsentSettings.h"
#include "frontend/ControlsHint.h"
#include "frontend/CycleFeatures.h"
#include "frontend/GDPRCompliance.h"
#include "frontend/LevelSelection.h"
#include "frontend/LevelStatus.h"
#include "frontend/LoadMenu.h"
#include "frontend/LoadingAnimation.h"
#include "frontend/LoadingGame.h"
#include "frontend/MenuController.h"
#include "frontend/MirrorReflection.h"
#include "frontend/ModeSelection.h"
#include "frontend/PadList.h"
#include "frontend/RebindPanel.h"
#include "frontend/ReplayWatch.h"
#include "frontend/SettingChoice.h"
#include "frontend/ShareAppLink.h"
#include "frontend/SplashScreen.h"
#include "frontend/TrialLevelSelection.h"
#include "frontend/TrialLoader.h"
#include "frontend/WindowSizeChoice.h"

namespace fw {

// To be registered here, a component needs its header included above and one add() line below. The
// registered string is separate from the C++ type: renaming a class leaves its registered name as
// it was until the string is edited too.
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
  r.add<ReplayWatch>("ReplayWatch");
  r.add<SettingChoice>("SettingChoice");
  r.add<PadList>("PadList");
  r.add<ControlsHint>("ControlsHint");
  r.add<WindowSizeChoice>("WindowSizeChoice");
  r.add<RebindPanel>("RebindPanel");
  r.add<LevelStatus>("LevelStatus");
  r.add<MenuController>("MenuController");
  r.add<MirrorReflection>("MirrorReflection");
  r.add<ModeSelection>("ModeSelection");
  r.add<ShareAppLink>("ShareAppLink");
  r.add<SplashScreen>("SplashScreen");
  r.add<GDPRCompliance>("GDPRCompliance");
  r.add<ConsentSettings>("ConsentSettings");
  // Rewarded videos (ads/) pay their coins through the bicycle screen.
  ShopLink::connect(&CarSelection::grantCoins);
  r.add<TrialLevelSelection>("TrialLevelSelection");
  r.add<TrialLoader>("TrialLoader");
}

}  // namespace fw
