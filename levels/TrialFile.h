#pragma once
// Reads the "trial" object of a level file into a TrialSpec:
//
//   "trial": {
//     "snow": false,                                   [false]
//     "checkpoints": [60, 140],                        m along the track, on ground
//     "failZones":  [{"at": 80, "length": 6, "offset": 0, "width": 0, "below": 0.3, "depth": 2}],
//                   a box: its top `below` m under the surface (reaching the ground of a pit), `depth` m tall
//     "brakeZones": [{"at": 100, "length": 6, "width": 0}],
//     "pickups":    [{"type": "oil", "at": 40, "offset": 1, "height": 0.9}],   oil | bullets | HideGun
//     "end": {"at": 215}                               [10 m after the finish, within the track]
//   }
//
// At most kMaxEntries of each list. A bad value is reported through `fail`
// (which throws) with its JSON pointer, like every other key of the file.
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "levels/TrialSpec.h"

namespace fw {

struct LevelSpec;

class TrialFile {
 public:
  static constexpr std::size_t kMaxEntries = 100;

  using Fail = std::function<void(const std::string& ptr, const std::string& expected, const nlohmann::json& got)>;

  // `fail` must throw; read never returns after calling it.
  static TrialSpec read(const nlohmann::json& trial, const LevelSpec& level, const Fail& fail);
};

}  // namespace fw
