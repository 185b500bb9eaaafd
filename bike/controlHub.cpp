#include "bike/controlHub.h"

#include <cmath>

namespace fw {

namespace {
float larger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }
}  // namespace

void controlHub::merge() {
  Vertical = larger(keyboard.Vertical, touch.Vertical);
  Horizontal = larger(keyboard.Horizontal, touch.Horizontal);
  VerticalMassShift = larger(keyboard.VerticalMassShift, touch.VerticalMassShift);
  HorizontalMassShift = larger(keyboard.HorizontalMassShift, touch.HorizontalMassShift);
  rearBrakeOn = keyboard.rearBrakeOn || touch.rearBrakeOn;
  restartBike = keyboard.restartBike || touch.restartBike;
  fullRestartBike = keyboard.fullRestartBike || touch.fullRestartBike;
  reverse = keyboard.reverse || touch.reverse;
}

void controlHub::describe(Reflect<controlHub>& r) {
  r.field("Vertical", &controlHub::Vertical);
  r.field("Horizontal", &controlHub::Horizontal);
  r.field("VerticalMassShift", &controlHub::VerticalMassShift);
  r.field("HorizontalMassShift", &controlHub::HorizontalMassShift);
  r.field("rearBrakeOn", &controlHub::rearBrakeOn);
  r.field("restartBike", &controlHub::restartBike);
  r.field("fullRestartBike", &controlHub::fullRestartBike);
  r.field("reverse", &controlHub::reverse);
}

}  // namespace fw
