#pragma once
// A stunt ridden headless through a drive script, and what it looked like:
// the bicycle from `templateName` on flat ground (60 frames per second, as
// `freewheel --drive` runs), the script fed through DriveScript, the stunt
// measured from the frame its routine starts (the pedals' stunt flags go on)
// until a second after they go off. Used by the stunt tests and the bench.
#include <string>

namespace fw::test {

class StuntRide {
 public:
  struct Figures {
    bool started = false;     // the flags went on at all
    float takeoffKmh = 0.0f;  // bikeSpeed when the stunt started
    float pitchDeg = 0.0f;    // turn about the starting pitch axis; negative: nose up (a back flip)
    float yawDeg = 0.0f;      // turn about world up; positive: to the right
    float apexM = 0.0f;       // highest rise of the bicycle's origin above its take-off height, m
    double seconds = 0.0;     // how long the flags stayed on, game seconds
    float landingKmh = 0.0f;  // speed along the bicycle's own forward 0.3 s after the flags went off (−: rolling back)
    float endKmh = 0.0f;      // the same a second after the flags went off
    bool crashed = false;     // at the end of the measurement
    float finalRoll = 0.0f;   // degrees from upright at the end, −180..180
    float finalPitch = 0.0f;
  };

  // Rides `script` (DriveScript text) on `templateName`; the run ends a
  // second after the stunt ends, or at the script's end + 2 s without one.
  static Figures ride(const std::string& templateName, const std::string& script);
};

}  // namespace fw::test
