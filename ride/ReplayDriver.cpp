/*
 * Copies the current replay frame's assist record into the input hub and merges it, for recordings
 * marked as assisted.
 */
#include "ride/ReplayDriver.h"

#include "bike/controlHub.h"
#include "engine/core/World.h"
#include "ride/RideRecorder.h"

namespace fw {

void ReplayDriver::update() {
  const RideRecorder* recorder = RideRecorder::of(world());
  const ReplayFrame* frame = recorder != nullptr ? recorder->currentFrame() : nullptr;
  if (frame == nullptr || !recorder->replay()->assisted) return;
  // Looked up once, then again only if the reference reads null.
  if (hub_.get() == nullptr) hub_ = world()->findObjectOfType<controlHub>();
  if (controlHub* hub = hub_.get()) {
    hub->assist = frame->assist;
    hub->merge();
  }
}

}  // namespace fw
