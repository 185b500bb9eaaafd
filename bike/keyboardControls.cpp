#include "bike/keyboardControls.h"

#include <algorithm>

#include "engine/input/VirtualInput.h"

namespace fw {

void keyboardControls::start() {
  ctrlHub = GameObject::find("gameScenario");
  outsideControls = ctrlHub->getComponent<controlHub>();
}

void keyboardControls::update() {
  controlHub& hub = *outsideControls;
  ControlInputs& in = hub.keyboard;

  // 1-3. Pedal / front brake. Dividing and multiplying back by 1.112 would
  // leave backward input off by a float step, so it is passed on as read.
  const bool fullPower = VirtualInput::getButton("Alpha2");
  if (!fullPower) {
    const float vertical = VirtualInput::getAxis("Vertical");
    in.Vertical = vertical < 0.0f ? vertical : vertical / kForwardScale;
  }
  in.Horizontal = VirtualInput::getAxis("Horizontal");
  if (fullPower) in.Vertical = 1.0f;

  // 4-5. Weight shifts ramp per frame; both keys of a pair cancel.
  const bool forward = VirtualInput::getButton("F");
  const bool back = VirtualInput::getButton("V");
  if (forward) in.VerticalMassShift = std::min(in.VerticalMassShift + kMassShiftStep, 1.0f);
  if (back) in.VerticalMassShift = std::max(in.VerticalMassShift - kMassShiftStep, -1.0f);
  if (!forward && !back) in.VerticalMassShift = 0.0f;

  const bool right = VirtualInput::getButton("E");
  const bool left = VirtualInput::getButton("Q");
  if (right) in.HorizontalMassShift = std::min(in.HorizontalMassShift + kMassShiftStep, 1.0f);
  if (left) in.HorizontalMassShift = std::max(in.HorizontalMassShift - kMassShiftStep, -1.0f);
  if (!right && !left) in.HorizontalMassShift = 0.0f;

  // 6. Rear brake.
  in.rearBrakeOn = VirtualInput::getButton("X");

  // 7. Restart, guarded: one raise per 2 s while "R" is held.
  if (!VirtualInput::getButton("R")) {
    in.restartBike = false;
  } else if (!resetBike) {
    resetBike = true;
    in.restartBike = true;
    startRoutine(ResetBikeCheck());
  }

  // 8-9.
  in.fullRestartBike = VirtualInput::getButton("RightShift");
  in.reverse = VirtualInput::getButton("C");

  hub.merge();
}

void keyboardControls::onDisable() {
  resetBike = false;
  if (controlHub* hub = outsideControls.get()) {
    hub->keyboard = ControlInputs{};
    hub->merge();
  }
}

Routine keyboardControls::ResetBikeCheck() {
  co_await waitSeconds(kResetGuardSeconds);
  resetBike = false;
}

void keyboardControls::describe(Reflect<keyboardControls>& r) {
  r.field("ctrlHub", &keyboardControls::ctrlHub);
  r.field("outsideControls", &keyboardControls::outsideControls);
  r.field("resetBike", &keyboardControls::resetBike);
  r.method("ResetBikeCheck", &keyboardControls::ResetBikeCheck);
}

}  // namespace fw
