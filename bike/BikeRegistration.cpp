/*
 * Makes the bicycle kit usable from data: it defines the kit's layers, then enters each component
 * class in the shared type registry under a string key.
 */
#include "bike/BikeRegistration.h"

#include "bike/BikeLayers.h"
#include "bike/BikeRideSound.h"
#include "bike/DriveScript.h"
#include "bike/RagdollLayers.h"
#include "bike/RagdollSettle.h"
#include "bike/RiderSway.h"
#include "bike/TouchButton.h"
#include "bike/TouchControlsReveal.h"
#include "bike/bicycle_code.h"
#include "bike/bike_sound.h"
#include "bike/biker_logic_mecanim.h"
#include "bike/camSwitcher.h"
#include "bike/controlHub.h"
#include "bike/keyboardControls.h"
#include "bike/mobileControls.h"
#include "bike/pedalControls.h"
#include "bike/rear_suspensionAmmo.h"
#include "bike/skidMarks.h"
#include "bike/skidMarksDestroy.h"
#include "bike/startScript.h"
#include "bike/toMainMenu.h"
#include "engine/core/TypeRegistry.h"

namespace fw {

void registerBikeComponents() {
  BikeLayers::define();
  RagdollLayers::define();
  TypeRegistry& r = TypeRegistry::instance();
  // Each key equals its class name and is what a scene's "type" entry refers to, such as {"type":
  // "controlHub"}. Renaming a key breaks the scenes that use it, even though the code still
  // compiles. A new component of the kit needs its own line here before a scene can name it.
  r.add<controlHub>("controlHub");
  r.add<keyboardControls>("keyboardControls");
  r.add<mobileControls>("mobileControls");
  r.add<bicycle_code>("bicycle_code");
  r.add<pedalControls>("pedalControls");
  r.add<biker_logic_mecanim>("biker_logic_mecanim");
  r.add<RiderSway>("RiderSway");
  r.add<RagdollSettle>("RagdollSettle");
  r.add<TouchButton>("TouchButton");
  r.add<TouchControlsReveal>("TouchControlsReveal");
  r.add<DriveScript>("DriveScript");
  r.add<camSwitcher>("camSwitcher");
  r.add<startScript>("startScript");
  r.add<toMainMenu>("toMainMenu");
  r.add<bike_sound>("bike_sound");
  r.add<BikeRideSound>("BikeRideSound");
  r.add<skidMarks>("skidMarks");
  r.add<skidMarksDestroy>("skidMarksDestroy");
  r.add<rear_suspensionAmmo>("rear_suspensionAmmo");
}

}  // namespace fw
