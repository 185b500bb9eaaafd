#pragma once
// One level as its file describes it (content/levels/<Set>/<NN>.json, read
// by LevelFile, built into scene objects by LevelBuilder).
//
// The track runs from the origin along +z: segments laid end to end, each a
// `length` along its surface (m), a `slope` (degrees, up positive) and a
// `width` (m); a gap segment leaves a hole of its length. Everything else is
// placed by `at`, the distance along the track surface from its start (m),
// and `offset`, sideways from the centre line (m, +x to the right).
//
// `characters` and `audiences` are kept as written for the people beside the
// course; nothing is built for them yet.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace fw {

struct LevelSpec {
  enum class Scenery { Meadow, Sea };

  struct Segment {
    float length = 10.0f;  // m along the surface
    float slope = 0.0f;    // degrees, up positive
    float width = 6.0f;    // m
    bool gap = false;      // no ground along this segment
  };

  enum class Kind { Ramp, Jump, Bump, Hurdle, Coins, Water, Mover, Spinner, OrbitCamera };

  // The axis a spinner turns about, in its own frame (the ride's Rotation
  // component is given the same letter).
  enum class Axis { X = 0, Y = 1, Z = 2 };

  // One course object. Fields a kind does not use keep their defaults.
  struct Item {
    Kind kind = Kind::Hurdle;
    float at = 0.0f;       // m along the track
    float offset = 0.0f;   // m sideways
    float length = 0.0f;   // ramp and jump kicker, water area (m)
    float width = 0.0f;    // ramp, jump, bump, water (m); 0: the track's width there
    float height = 0.0f;   // ramp and jump height, bump height, coin, mover and spinner clearance, camera (m)
    float gap = 0.0f;      // jump: span between kicker and landing (m)
    float landing = 0.0f;  // jump: landing ramp length (m)
    float depth = 0.0f;    // water: how far the water lies below the track (m)
    int count = 1;         // coins in the line
    float spacing = 0.0f;  // m between coins
    float from = 0.0f;     // mover: sideways end points (m)
    float to = 0.0f;
    float speed = 0.0f;    // mover: m per frame; spinner and orbit camera: degrees per second
    float radius = 0.0f;   // orbit camera: distance from the track (m)
    glm::vec3 size{1.0f};  // hurdle, mover, spinner arm (m)
    Axis axis = Axis::Y;
    bool hurdle = true;   // mover and spinner: tagged as a hurdle (hits add damage)
    bool loose = false;   // hurdle: a light body the bicycle can knock over
    bool table = true;    // jump: the span between kicker and landing is a flat top, not open
    bool active = false;  // orbit camera: switched on when the level starts
    bool mirror = true;   // water: its surface mirrors the sky, the rider and the course
  };

  // A wet patch lying on the track: a mirror, nothing the bicycle feels.
  struct Puddle {
    float at = 0.0f;      // m along the track: where the patch starts
    float offset = 0.0f;  // m sideways
    float length = 2.0f;  // m along the track
    float width = 1.2f;   // m across
  };

  // A point of the track surface.
  struct Surface {
    glm::vec3 point{0.0f};  // on the centre line
    float slope = 0.0f;     // degrees
    float width = 0.0f;
    bool gap = false;
    int segment = 0;
  };

  std::string file;  // where it was read from, for messages
  std::string name;
  float timeLimit = 60.0f;  // seconds
  Scenery scenery = Scenery::Meadow;
  float startAt = 2.0f;
  float startOffset = 0.0f;
  float finishAt = 0.0f;
  std::vector<Segment> track;
  std::vector<Item> course;
  std::vector<Puddle> puddles;
  nlohmann::json characters = nlohmann::json::array();
  nlohmann::json audiences = nlohmann::json::array();

  // Total length of the track along its surface (m).
  float length() const;
  // The surface at `distance` m along the track (clamped to the track).
  Surface surfaceAt(float distance) const;
  // The distance along the track (m) of the surface point at forward
  // position `z` (m, in the level's frame): the inverse of surfaceAt's z,
  // clamped to the track.
  float distanceAt(float z) const;
  // Lowest and highest surface height of the track (m).
  float lowestSurface() const;
  float highestSurface() const;
};

}  // namespace fw
