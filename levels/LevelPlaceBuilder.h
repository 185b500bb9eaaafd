#pragma once
// Writes a level's place (levels/LevelScenery.h) as scene objects for
// LevelBuilder, all under one "Place" object:
//   Sky       a RenderEnvironment with the sky preset's fog, ambient light
//             and sky colours, and its "Sun" (a directional Light a little
//             brighter than the ride scene's, so it is the one that lights)
//   Terrain   a heightfield drawn around the track: flat within `flat` m of
//             the centre line, rising to `hills` m beyond, ending some 180 m
//             out where the fog closes the view
//   Water     where the edge is water in a park: a lake surface over the flat
//             band and a "LevelFail" trigger under it
//   Pieces    the rows of set pieces, each piece its parts (meshes and
//             materials from places.json) standing on the terrain or
//             floating on the water, turned and sized at random (seeded by
//             the level file, so a level always looks the same); pieces that
//             would stand on the track are left out
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "levels/LevelScenery.h"
#include "levels/LevelSpec.h"

namespace fw {

class LevelPlaceBuilder {
 public:
  static constexpr float kTerrainMargin = 180.0f;  // m of terrain around the track
  static constexpr float kHillRise = 60.0f;        // m over which the terrain climbs from flat to its hills

  // `groundTop`: the height of the level's ground (the sea bed over the sea);
  // `waterY`: the height of the water surface (the sea, or a park's lake).
  LevelPlaceBuilder(const LevelSpec& level, const LevelScenery& place, float groundTop, float waterY);

  nlohmann::json place() const;

  // The terrain's height (m) at a level-frame point (x, z).
  float terrainHeight(float x, float z) const;
  // Level distance (m) from (x, z) to the nearest centre-line point.
  float distanceToTrack(float x, float z) const;

 private:
  nlohmann::json sky() const;
  nlohmann::json terrain() const;
  nlohmann::json lake() const;
  nlohmann::json pieces() const;

  const LevelSpec& level_;
  const LevelScenery& place_;
  float groundTop_;
  float waterY_;
  std::vector<glm::vec2> line_;  // the centre line, every 2 m
  glm::vec2 low_{0.0f}, high_{0.0f};
};

}  // namespace fw
