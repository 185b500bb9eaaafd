#pragma once
// Turns a level description into the level's scene objects. The description
// is first written out as a scene document (the format of
// engine/scene/SceneBuilder.h), which SceneBuilder then builds, so a level is
// made of the same components and asset descriptions as any scene.
//
// The built objects, all direct children of the level's root:
//   StartPoint  the bicycle's start pose: on the surface at start.at, raised
//               by kStartLift (the height of a standing bicycle's origin)
//               and pitched with the slope
//   Track       one static box per segment (tagged "Ground"), kerbs, the
//               start line, and pillars under raised parts
//   Course      the course objects: ramps and jumps (wedges, a jump's flat
//               top between them, "Ground"),
//               bumps (logs across the track, "Ground"), hurdles ("Hurdle"),
//               coin lines (triggers with CoinsCollection, a spinning disc and
//               a hidden pick-up effect), water pools (a "LevelFail" trigger
//               over a bed), movers (ToAndFromMotion with their end markers),
//               spinners (Rotation), orbit cameras (CameraClass), and
//               "People": the characters and audiences of the level's
//               slots (levels/CharacterPlacement.h)
//   Finish      the finish gate and its trigger, tagged "Win"
//   Scenery     meadow ground ("Ground"), or the sea: water, a "LevelFail"
//               trigger below its surface and the sea bed
//   Puddles     only when the level has some: wet patches on the track
//
// The sea, the pools' surfaces (unless a water item says "mirror": false)
// and the puddles are mirrors: on the "Water" layer, with a Mirror material
// and a MirrorReflection.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "levels/LevelSpec.h"

namespace fw {

class GameObject;
class TemplateLibrary;

class LevelBuilder {
 public:
  static constexpr float kStartLift = 0.45f;      // m above the surface
  static constexpr float kTrackThickness = 0.6f;  // m
  static constexpr float kSeaBelowTrack = 1.5f;   // m below the lowest surface
  static constexpr float kFinishHeight = 3.0f;    // m, the finish trigger
  // A course whose edge is a drop: the valley floor lies kDropDepth m under
  // the track's lowest surface, and the "DropZone" trigger that ends a fall
  // as a crash has its top kDropZoneBelow m under it.
  static constexpr float kDropDepth = 12.0f;     // m
  static constexpr float kDropZoneBelow = 2.5f;  // m

  // The level as a scene document: {"objects": [StartPoint, Track, Course, Finish, Scenery]}.
  static nlohmann::json sceneFor(const LevelSpec& level);

  // Builds the objects (detached, to be adopted under the level's root).
  // Throws SceneError when the document does not build (a fault of this code).
  static std::vector<std::unique_ptr<GameObject>> build(const LevelSpec& level, TemplateLibrary& templates);
};

}  // namespace fw
