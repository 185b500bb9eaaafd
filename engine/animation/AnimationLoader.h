#pragma once
// Reads animation clips and animator controllers from JSON. Files live under
// content/animation/: controllers as "<name>.controller.json", clips as
// "clips/<name>.clip.json". Anything not listed below is refused (a
// "comment" key is allowed in every object), and so is every bad value:
// AnimationAssetError names the file, the JSON pointer and what was expected.
//
// Clip file:
//   {
//     "name": "wave",          optional; default: the file name before ".clip.json"
//     "length": 1.0,           seconds, above 0
//     "loop": true,            optional, default false
//     "curves": {              bone path below the animator's object → channels
//       "root/Hips/Spine/Chest/rShoulder/rArm": {
//         "rotation":   [[0, 0, 0, 0], [0.5, 0, 0, 90], [1, 0, 0, 0]],  [time, x, y, z] Euler degrees
//         "quaternion": [[0, 0, 0, 0, 1]],                                 or [time, x, y, z, w]
//         "position":   [[0, 0, 1.2, 0]],                                  [time, x, y, z] local units
//         "scale":      [[0, 1, 1, 1]]                                     [time, x, y, z]
//       }
//     },
//     "events": [ { "time": 0.4, "function": "Throwing" },
//                 { "time": 0.8, "function": "Footstep", "arg": 2 } ]
//   }
// Every channel is optional but a curve needs one; "rotation" and
// "quaternion" exclude each other. Key times lie in 0..length and do not go
// backwards. Euler keys use the engine's order (z, then x, then y) and are
// turned into rotations on load: between two keys the bone takes the shorter
// way, so a turn of more than 180° needs a key in between. An event's "arg"
// is true/false, an integer, a number or a string (omitted: no argument).
// The path "" keys the animator's own object (written only with
// applyRootMotion on).
//
// Controller file:
//   {
//     "name": "rider",                                  optional
//     "parameters": [ { "name": "lean", "type": "float", "default": 0 },
//                     { "name": "gear", "type": "int", "default": 1 },
//                     { "name": "grounded", "type": "bool", "default": true },
//                     { "name": "bunnyHop", "type": "trigger" } ],
//     "avatar": { "Hips": "root/Hips", "Head": "root/Hips/Spine/Chest/Neck/Head",
//                 "LeftHand": "root/Hips/Spine/Chest/lShoulder/lArm/lForearm/lHand" },
//     "layers": [ {
//       "name": "Base",
//       "weight": 1,                        optional 0..1, default 1
//       "blending": "override",             optional: "override" or "additive"
//       "mask": ["root/Hips/Spine"],        optional: bones (and everything below them) the layer moves
//       "ikPass": true,                     optional; layer 0 always has its IK pass
//       "defaultState": "Ride",             optional, default the first state
//       "states": [
//         { "name": "Ride", "clip": "animation/clips/ride.clip.json",
//           "speed": 1, "speedParameter": "pedalRate", "loop": true },
//         { "name": "Wave", "clip": { "length": 1, "curves": { ... } } },
//         { "name": "Lean", "blendTree": { "type": "1d", "parameter": "lean", "children": [
//             { "threshold": -1, "clip": "animation/clips/leanLeft.clip.json" },
//             { "threshold": 1, "clip": "animation/clips/leanRight.clip.json", "timeScale": 1 } ] } },
//         { "name": "Move", "blendTree": { "type": "simpleDirectional2d", "parameters": ["lean", "moveAlong"],
//             "children": [ { "position": [0, 0], "clip": "..." }, { "position": [0, 1], "clip": "..." } ] } } ],
//       "transitions": [
//         { "from": "Ride", "to": "Hop", "duration": 0.1,
//           "conditions": [ { "parameter": "bunnyHop", "mode": "trigger" } ] },
//         { "from": "Hop", "to": "Ride", "exitTime": 0.9, "duration": 0.2 },
//         { "from": "Any State", "to": "Crash", "offset": 0, "canTransitionToSelf": false,
//           "conditions": [ { "parameter": "gear", "mode": "equals", "threshold": 0 } ] } ]
//     } ]
//   }
// Parameter types: float, int, bool, trigger ("default" optional; triggers
// take none). Avatar keys are HumanBone names (HumanBone.h). A "clip" is a
// clip file below content/ ("asset:" prefix optional) or an inline clip
// object. A state's "loop" defaults to its clip's flag (a blend tree: true
// when every child clip loops). Blend tree types: "1d", "simpleDirectional2d",
// "freeformDirectional2d", "freeformCartesian2d"; their parameters are
// floats. Condition modes: "greater", "less" (float, int; with "threshold"),
// "equals", "notEquals" (int, float; with "threshold"), "if", "ifNot" (bool;
// "if" also takes a trigger), "trigger" (trigger). A transition's "exitTime"
// (normalized time of the source) makes it wait for that point; "duration" is
// the cross-fade in seconds (default 0); it needs conditions, an exit time or
// both.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"

namespace fw {

class AnimationLoader {
 public:
  // Turns a clip reference ("animation/clips/ride.clip.json") into a clip;
  // throws AnimationAssetError. The default reads through AnimationAssets.
  using ClipResolver = std::function<std::shared_ptr<const AnimationClip>(const std::string& reference)>;

  static std::shared_ptr<AnimationClip> clipFromFile(const std::filesystem::path& file);
  static std::shared_ptr<AnimationClip> clipFromText(const std::string& text, const std::string& displayName);
  static std::shared_ptr<AnimationClip> clipFromJson(const nlohmann::json& doc, const std::string& displayName);

  static std::shared_ptr<AnimatorController> controllerFromFile(const std::filesystem::path& file,
                                                                const ClipResolver& clips = {});
  static std::shared_ptr<AnimatorController> controllerFromText(const std::string& text, const std::string& displayName,
                                                                const ClipResolver& clips = {});
  static std::shared_ptr<AnimatorController> controllerFromJson(const nlohmann::json& doc,
                                                                const std::string& displayName,
                                                                const ClipResolver& clips = {});
};

}  // namespace fw
