#pragma once
// A level's place: the `place` object of a level file, read against the
// vocabulary of content/levels/places.json (skies, ground materials and set
// pieces), and built by LevelBuilder into the level's sky, terrain, edges and
// scenery.
//
//   "place": {
//     "sky": "evening",              a key of places.json "skies" (morning, noon, evening, overcast, ...)
//     "surface": "planks",           [the scenery's checker] a key of "materials": the riding surface
//     "ground": "grass",             [grass; sand under the sea] a key of "materials": the terrain
//     "hills": 14,                   [10] 0 .. 80: m the terrain rises beyond its flat band
//     "flat": 24,                    [24] 8 .. 200: m from the centre line the terrain stays flat
//                                    (under the sea: where the coast begins)
//     "edge": "barrier",             ["water" over the sea, else "barrier"]: what ends a ride off the
//                                    side: "water" (the ground beside the track is water, a fall in
//                                    fails the ride), "barrier" (a rail along both edges) or, in a
//                                    park, "drop" (the track runs on a ridge of rock over a valley
//                                    LevelBuilder::kDropDepth m down; a fall off it is a crash)
//     "rail": "wood",                [wood] a key of "materials": the barrier's rail
//     "pieces": [                    rows of set pieces (a key of "pieces") beside the track:
//       { "piece": "tree", "every": 9, "from": 0, "to": 200, "side": "both", "distance": [3, 12],
//         "scale": [0.8, 1.3] }      [from 0, to the track's end, side both, distance [2, 10], scale [1, 1]]
//     ]                              distance: m beyond the track's edge, each piece at random between
//   }                                the two (seeded by the file, so a level always looks the same)
//
// A level without `place` keeps the plain look of its scenery.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fw {

class LevelScenery {
 public:
  enum class Edge { Water, Barrier, Drop };

  static constexpr std::size_t kMaxRows = 64;      // rows of pieces in a level
  static constexpr std::size_t kMaxPieces = 3000;  // pieces built for a level (more are left out, logged)

  struct Row {
    std::string piece;
    float every = 10.0f;  // m along the track between pieces
    float from = 0.0f;    // m along the track
    float to = 0.0f;
    int side = 0;          // -1 left, 1 right, 0 both
    float nearest = 2.0f;  // m beyond the track's edge
    float farthest = 10.0f;
    float smallest = 1.0f;  // scale
    float largest = 1.0f;
  };

  // Why a place was refused: a JSON pointer below the level file, what was
  // expected there and what was found.
  struct Error {
    std::string pointer;
    std::string expected;
    nlohmann::json got;
  };

  std::string sky;
  nlohmann::json skyPreset;        // places.json "skies/<sky>"
  nlohmann::json surfaceMaterial;  // null: the scenery's checker
  float surfaceTile = 4.0f;        // m per texture repeat along the track
  float surfaceAcross = 4.0f;      // m per texture repeat across it (a material's "across", else its "tile")
  nlohmann::json groundMaterial;
  float groundTile = 8.0f;
  float hills = 10.0f;
  float flat = 24.0f;
  Edge edge = Edge::Barrier;
  nlohmann::json railMaterial;  // the barrier's
  std::vector<Row> rows;

  // Reads `place` (at `pointer` of a level of `trackLength` m; `sea`: the
  // level's scenery is the sea). Null with `error` filled when refused.
  static std::shared_ptr<const LevelScenery> read(const nlohmann::json& place, const std::string& pointer,
                                                  float trackLength, bool sea, Error& error);

  // places.json, read once (an empty object, logged, when it is missing or
  // does not parse: every level naming a piece is then refused).
  static const nlohmann::json& vocabulary();
  // A set piece of the vocabulary (null when there is none of that name).
  static const nlohmann::json* piece(const std::string& name);
  // A material of the vocabulary by name, or the object itself.
  static nlohmann::json material(const nlohmann::json& nameOrMaterial);

  // A vocabulary material spread over a `width` × `length` m face, one
  // texture repeat every `across` m of the width and `along` m of the length.
  static nlohmann::json tiled(const nlohmann::json& material, float width, float length, float across, float along);
};

}  // namespace fw
