#pragma once
// The time-trial part of a level description (the "trial" object of a level
// file, read by TrialFile, built by TrialBuilder): checkpoints, fail zones,
// brake zones, pick-ups, the finish tags and the snow dressing. Distances are
// metres along the track (`at`) and sideways (`offset`), as for every course
// object.
#include <string>
#include <vector>

namespace fw {

struct TrialSpec {
  // A box volume along the track: from `at` for `length` m, `width` across
  // (0: the track's width there, plus a margin), its top `below` m under the
  // track surface (a negative value reaches above it), `depth` m tall.
  struct Zone {
    float at = 0.0f;
    float length = 4.0f;
    float offset = 0.0f;
    float width = 0.0f;
    float below = 0.3f;
    float depth = 2.0f;
  };

  // A pick-up on the track: "oil" (a drink bottle), "bullets", "HideGun".
  struct Pickup {
    std::string tag = "oil";
    float at = 0.0f;
    float offset = 0.0f;
    float height = 0.9f;  // m above the surface
  };

  bool present = false;  // the level file has a "trial" object
  bool snow = false;     // snow on the ground and on the pines beside the course
  std::vector<float> checkpoints;
  std::vector<Zone> failZones;
  std::vector<Zone> brakeZones;
  std::vector<Pickup> pickups;
  float endAt = -1.0f;  // where the bicycle is held ("end"); -1: 10 m after the finish
};

}  // namespace fw
