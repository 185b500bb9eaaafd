#include "app/ComponentRegistration.h"

#include "ads/AdsRegistration.h"
#include "autopilot/AutopilotRegistration.h"
#include "bike/BikeRegistration.h"
#include "characters/CharacterRegistration.h"
#include "common/CommonRegistration.h"
#include "engine/animation/AnimationRegistration.h"
#include "engine/audio/AudioRegistration.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/render/RenderRegistration.h"
#include "engine/ui/UiRegistration.h"
#include "engine/video/VideoRegistration.h"
#include "frontend/FrontendRegistration.h"
#include "levels/LevelRegistration.h"
#include "ride/RideRegistration.h"
#include "services/ServicesRegistration.h"

namespace fw {

void registerComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  // Engine and game component classes arrive with their subsystems.
  registerAudioComponents();
  registerVideoComponents();
  registerUiComponents();
  registerRenderComponents();
  registerPhysicsComponents();
  registerAnimationComponents();

  // Game, one call per folder, bottom to top.
  // What the whole game shares: the sound manager.
  registerCommonComponents();
  // The level catalogue and the level course that builds a level.
  registerLevelComponents();
  // The bicycle kit (and its physics layers).
  registerBikeComponents();
  // The people beside the course (throwers, taunters, audience, thrown objects).
  registerCharacterComponents();
  // The ride (GameManager, course components).
  registerRideComponents();
  // The autopilot.
  registerAutopilotComponents();
  // The front end: the sound settings panel, the button click, the loading panels.
  registerFrontendComponents();
  // Advertising: the ad record, the networks' start-up, placements, banners.
  registerAdsComponents();
  // Remote settings listener (and, later, analytics).
  registerServicesComponents();
}

}  // namespace fw
