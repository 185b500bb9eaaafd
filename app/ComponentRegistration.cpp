#include "app/ComponentRegistration.h"

#include "bike/BikeLayers.h"
#include "bike/BikeRideSound.h"
#include "bike/DriveScript.h"
#include "bike/bicycle_code.h"
#include "bike/bike_sound.h"
#include "bike/biker_logic_mecanim.h"
#include "bike/camSwitcher.h"
#include "bike/controlHub.h"
#include "bike/keyboardControls.h"
#include "bike/mobileControls.h"
#include "bike/pedalControls.h"
#include "bike/RagdollLayers.h"
#include "bike/RagdollSettle.h"
#include "bike/RiderSway.h"
#include "bike/TouchButton.h"
#include "bike/startScript.h"
#include "bike/toMainMenu.h"
#include "characters/CharacterRegistration.h"
#include "engine/animation/AnimationRegistration.h"
#include "engine/audio/AudioRegistration.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderRegistration.h"
#include "engine/ui/UiRegistration.h"
#include "frontend/AudioPanel.h"
#include "frontend/ButtonClickSound.h"
#include "frontend/LoadMenu.h"
#include "frontend/LoadingAnimation.h"
#include "frontend/LoadingGame.h"
#include "frontend/SoundsManager.h"
#include "ride/RideRegistration.h"

namespace fw {

void registerComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  // Engine and game component classes arrive with their subsystems.
  registerAudioComponents();
  registerUiComponents();
  registerRenderComponents();
  registerPhysicsComponents();
  registerAnimationComponents();

  // Game: the bicycle kit.
  BikeLayers::define();
  RagdollLayers::define();
  TypeRegistry::instance().add<controlHub>("controlHub");
  TypeRegistry::instance().add<keyboardControls>("keyboardControls");
  TypeRegistry::instance().add<mobileControls>("mobileControls");
  TypeRegistry::instance().add<bicycle_code>("bicycle_code");
  TypeRegistry::instance().add<pedalControls>("pedalControls");
  TypeRegistry::instance().add<biker_logic_mecanim>("biker_logic_mecanim");
  TypeRegistry::instance().add<RiderSway>("RiderSway");
  TypeRegistry::instance().add<RagdollSettle>("RagdollSettle");
  TypeRegistry::instance().add<TouchButton>("TouchButton");
  TypeRegistry::instance().add<DriveScript>("DriveScript");
  TypeRegistry::instance().add<camSwitcher>("camSwitcher");
  TypeRegistry::instance().add<startScript>("startScript");
  TypeRegistry::instance().add<toMainMenu>("toMainMenu");
  TypeRegistry::instance().add<bike_sound>("bike_sound");
  TypeRegistry::instance().add<BikeRideSound>("BikeRideSound");

  // Game: the ride (GameManager, level catalogue, course components).
  registerRideComponents();

  // Game: the people beside the course (throwers, taunters, audience).
  registerCharacterComponents();

  // Game: the front end's sound manager and its settings panel.
  TypeRegistry::instance().add<SoundsManager>("SoundsManager");
  TypeRegistry::instance().add<AudioPanel>("AudioPanel");
  TypeRegistry::instance().add<ButtonClickSound>("ButtonClickSound");

  // Game: the front end's loading panels.
  TypeRegistry::instance().add<LoadMenu>("LoadMenu");
  TypeRegistry::instance().add<LoadingGame>("LoadingGame");
  TypeRegistry::instance().add<LoadingAnimation>("LoadingAnimation");
}

}  // namespace fw
