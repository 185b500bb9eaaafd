/*
 * Combines the keyboard, touch and assist records into the hub's public fields and registers those
 * fields for reflection. Every merge starts from the three records alone, so no earlier public
 * value feeds into the next one.
 */
#include "bike/controlHub.h"

#include <cmath>

namespace fw {

namespace {
// On equal magnitude the first argument stays, so the order keyboard, touch, assist settles ties:
// keyboard -1 against touch 1 gives -1.
float larger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }
float largest(float a, float b, float c) { return larger(larger(a, b), c); }
}  // namespace

void controlHub::merge() {
  Vertical = largest(keyboard.Vertical, touch.Vertical, assist.Vertical);
  Horizontal = largest(keyboard.Horizontal, touch.Horizontal, assist.Horizontal);
  VerticalMassShift = largest(keyboard.VerticalMassShift, touch.VerticalMassShift, assist.VerticalMassShift);
  HorizontalMassShift = largest(keyboard.HorizontalMassShift, touch.HorizontalMassShift, assist.HorizontalMassShift);
  rearBrakeOn = keyboard.rearBrakeOn || touch.rearBrakeOn || assist.rearBrakeOn;
  restartBike = keyboard.restartBike || touch.restartBike || assist.restartBike;
  fullRestartBike = keyboard.fullRestartBike || touch.fullRestartBike || assist.fullRestartBike;
  reverse = keyboard.reverse || touch.reverse || assist.reverse;
}

// Only the merged values are registered; the three source records stay out of reflection.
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
