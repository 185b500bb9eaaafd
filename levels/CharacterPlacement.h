#pragma once
// Turns a level's "characters" and "audiences" slots into scene-document
// objects (the format of engine/scene/SceneBuilder.h): one object "People"
// that LevelBuilder puts under the level's "Course".
//
// Slot entries (lengths in metres; keys in brackets are optional with the
// default shown; "comment" is allowed):
//
//   "characters": [
//     { "kind": "thrower",        ["thrower"] | "taunter"
//       "at": 50,                 distance along the track surface (m)
//       "side": "left",           ["right"] | "left": which side of the track
//       "distance": 2,            [2] m from the track's edge, 0.5 .. 30
//       "look": "Red",            [by position] Red, Green, Yellow, Purple, Orange, Teal
//       "reactive": 35,           thrower only: [35] m, wakes up under it, 2 .. 200
//       "attacking": 14,          thrower only: [14] m, throws under it, 1 .. reactive
//       "objects": ["tomato"] }   thrower only: [all] any of "ball", "tomato", "bottle"
//   ],
//   "audiences": [
//     { "at": 116,                centre of the group along the track (m)
//       "side": "right",          ["right"] | "left"
//       "distance": 2.5,          [2.5] m from the track's edge, 0.5 .. 30
//       "count": 8,               [6] spectators, 1 .. 40; past 8 a second row stands behind
//       "spacing": 1,             [1] m between neighbours, 0.6 .. 5
//       "calm": 2 }               [0] of them only watch and never cheer, 0 .. count
//   ]
//
// Each character is a copy of a look template (content/templates/
// Character_<Look>.json, written by tools/characters/make_characters) named
// "Thrower_<n>" or "Taunter_<n>" (n: the entry's position from 1, so the
// stored keys of one level's characters never collide), facing the oncoming
// rider, on a wooden stand that reaches down to the ground (or the sea bed).
// An audience is "Audience_<n>" with "Spectator_<k>" members on a stand
// along the track; its first cheering member carries the crowd's cheer loop.
//
// A bad value is logged (tag LEVEL, naming the file and the JSON pointer) and
// replaced by its default; an entry without a usable "at", or of an unknown
// kind, is left out. Unknown keys are logged and ignored.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "levels/LevelSpec.h"

namespace fw {

class CharacterPlacement {
 public:
  static constexpr float kCharacterDistance = 2.0f;  // m from the track edge
  static constexpr float kAudienceDistance = 2.5f;
  static constexpr float kReactive = 35.0f;   // m
  static constexpr float kAttacking = 14.0f;  // m
  static constexpr int kAudienceCount = 6;
  static constexpr int kRowLength = 8;      // spectators in one row
  static constexpr float kSpacing = 1.0f;   // m between spectators
  static constexpr float kRowStep = 1.0f;   // m from one row to the next, outwards
  static constexpr float kRowRise = 0.45f;  // m a back row stands higher
  static constexpr const char* kHandPath = "root/Hips/Spine/Chest/rShoulder/rArm/rForearm/rHand/hold";
  static constexpr const char* kCheerClip = "sounds/sfx/crowd_cheer_loop.ogg";
  // m from a taunter within which its voice is not attenuated: its widest wake
  // distance (34 m, drawn by CharacterAITaunters) plus the listening camera's
  // trail of a few metres behind the rider.
  static constexpr float kTaunterVoiceNear = 40.0f;

  // The looks, by template suffix, in the order entries without "look" use them.
  static const std::vector<std::string>& looks();
  // State names of the character controller, per group.
  static const std::vector<std::string>& idleStates();
  static const std::vector<std::string>& tauntStates();
  static const std::vector<std::string>& throwStates();
  static const std::vector<std::string>& victoryStates();
  static const std::vector<std::string>& crowdStates();
  static const std::vector<std::string>& cheerStates();
  // The thrown-object kinds and their templates ("ball" → "Thrown_Ball").
  static const std::vector<std::string>& objectKinds();
  static std::string objectTemplate(const std::string& kind);

  // The "People" object for `spec`, a child of the object at `parentPath` of
  // the scene document ("Course"); stands reach down to `groundY` (m).
  static nlohmann::json people(const LevelSpec& spec, float groundY, const std::string& parentPath);
};

}  // namespace fw
