#include "bike/pedalControls.h"

namespace fw {

void pedalControls::describe(Reflect<pedalControls>& r) {
  r.field("CoM", &pedalControls::CoM);
  r.field("stuntIsOn", &pedalControls::stuntIsOn);
}

}  // namespace fw
