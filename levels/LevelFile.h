#pragma once
// Reads a level file into a LevelSpec. A file that is not valid JSON, or
// that breaks the format below, is refused with one line naming the file and
// the position: "file:line:column: malformed JSON: ..." for syntax, or
// "file: at /course/2/height: expected ..., got ..." (a JSON pointer) for a
// value. Unknown keys are refused too, so a misspelt key never goes unseen.
//
// Format (lengths in metres, angles in degrees, times in seconds; keys with
// a value shown in brackets are optional and default to it; "comment" is
// allowed in every object):
//
//   { "name": "Harbour Wall",              [the file name]
//     "timeLimit": 90,                     1 .. 3600
//     "par": 61.2,                         [0: no medals] the autopilot's time (s), levels/LevelMedals.h
//     "scenery": "sea",                    ["meadow"] | "sea" (a causeway over water)
//     "track": [                           one or more segments, end to end along +z
//       { "length": 30 },                  length 1 .. 500
//       { "length": 12, "slope": 10, "width": 5 },   [slope 0] -35 .. 35, [width: previous or 6] 1.5 .. 30
//       { "length": 6, "gap": true }       [gap false]: no ground here
//       { "length": 30, "turn": 45 }       [turn 0] -180 .. 180: heading change over the segment,
//                                          + right; its radius (length / turn in radians) at least the width
//       { "length": 30, "turn": 45, "bank": 10 }   [bank 0] -25 .. 25: roll about the course line,
//                                          + lowers the right edge; eased in over kBankEase m
//     ],
//     "start": { "at": 2, "offset": 0 },   [at 2, offset 0]: on ground, before the finish
//     "finish": { "at": 70 },              [at: track length - kRunOut, or the end of a short track]
//     "course": [ objects, each with "type", "at" and [offset 0]:
//       { "type": "ramp",   "at": 20, "length": 4, "height": 0.8, "width": 3 }
//       { "type": "jump",   "at": 40, "length": 3, "height": 0.8, "gap": 4, "landing": 4, "width": 3,
//                           "table": true }     table: a flat top over the gap; false: an open gap
//       { "type": "bump",   "at": 55, "height": 0.12, "width": 0 }          width 0: the track's
//       { "type": "hurdle", "at": 60, "size": [1.2, 0.6, 0.2], "loose": false }
//       { "type": "coins",  "at": 10, "count": 5, "spacing": 2, "height": 0.9 }
//       { "type": "water",  "at": 64, "length": 6, "width": 0, "depth": 1.2, "mirror": true }  below a gap;
//                           mirror: its surface mirrors (false: plain water)
//       { "type": "mover",  "at": 80, "from": -2.5, "to": 2.5, "speed": 0.05,
//                           "size": [1, 1, 1], "height": 0, "hurdle": true }  speed: m per frame at 60 fps, by game
//                           time
//       { "type": "spinner","at": 90, "axis": "Y", "speed": 90, "size": [4, 0.3, 0.3],
//                           "height": 0.6, "hurdle": true }                speed: degrees per second
//       { "type": "orbitCamera", "at": 100, "height": 3, "radius": 8, "speed": 27, "active": false }
//     ],
//     "characters": [ {...} ],             [[]] kept for the people beside the course
//     "audiences": [ {...} ],              [[]]
//     "place": { "sky": "evening", ... }   [none] sky, ground, edges and set pieces (levels/LevelScenery.h)
//     "trial": { ... }                     [none] checkpoints, fail and brake zones, pick-ups,
//                                          snow: levels/TrialFile.h
//     "puddles": [ { "at": 30, "offset": 0, "length": 2, "width": 1.2 } ]  [[]] wet patches on the
//                                          track that mirror (at most kMaxPuddles, none over a gap)
//   }
//
// Limits, so that no file asks for unbounded work (the shipped levels use at
// most 19 segments, 500 m of track, 54 course objects, 101 coins, 8
// characters and 3 audiences): at most kMaxSegments segments, kMaxLength m of
// track in all, kMaxItems course objects, 100 coins per line, kMaxCoins coins
// in all, kMaxCharacters characters and kMaxAudiences audiences. A file past
// one is refused at the first entry over it ("at /track/200: expected at most
// 200 track segments, got 100000"). Every JSON file is also held to 16 MiB and
// 128 levels of nesting (engine/scene/JsonGuard.h).
#include <filesystem>
#include <memory>
#include <string>

#include "levels/LevelSpec.h"

namespace fw {

class LevelFile {
 public:
  // Track left after a default finish (m): a bicycle at full speed rolls
  // about 10 m in the second before the finish holds it.
  static constexpr float kRunOut = 15.0f;

  static constexpr std::size_t kMaxSegments = 200;
  static constexpr float kMaxLength = 5000.0f;  // m of track, all segments together
  static constexpr std::size_t kMaxItems = 1000;
  static constexpr int kMaxCoins = 2000;
  static constexpr std::size_t kMaxCharacters = 200;
  static constexpr std::size_t kMaxAudiences = 50;
  static constexpr float kMaxBank = 25.0f;       // degrees of roll of a banked segment
  static constexpr std::size_t kMaxPuddles = 8;  // each visible one draws the scene once more

  struct Result {
    std::shared_ptr<const LevelSpec> spec;  // null when refused
    std::string error;                      // one line naming the file and position
    bool ok() const { return spec != nullptr; }
  };

  static Result load(const std::filesystem::path& file);
  // `displayName` names the source in messages.
  static Result parse(const std::string& text, const std::string& displayName);
};

}  // namespace fw
