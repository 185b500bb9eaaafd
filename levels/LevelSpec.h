#pragma once
// One level as its file describes it (content/levels/<Set>/<NN>.json, read
// by LevelFile, built into scene objects by LevelBuilder).
//
// The track runs from the origin along +z: segments laid end to end, each a
// `length` along its surface (m), a `slope` (degrees, up positive), a
// `width` (m) and a `turn` (degrees of heading change spread evenly over the
// segment, + to the right: a bend of radius length / turn in radians); a gap
// segment leaves a hole of its length. A segment may bank: `bank` degrees of
// roll about the course line (+ lowers the right edge, into a right-hand
// bend), eased in from the previous segment's bank over its first
// kBankEase m (at most half its length). Everything else is
// placed by `at`, the distance along the track surface from its start (m),
// and `offset`, sideways from the centre line (m, +x to the right).
//
// `characters` and `audiences` are kept as written for the people beside the
// course; nothing is built for them yet.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "levels/TrialSpec.h"

namespace fw {

class LevelScenery;

struct LevelSpec {
  enum class Scenery { Meadow, Sea };

  struct Segment {
    float length = 10.0f;  // m along the surface
    float slope = 0.0f;    // degrees, up positive
    float width = 6.0f;    // m
    bool gap = false;      // no ground along this segment
    float turn = 0.0f;     // degrees of heading change over the segment, + to the right
    float bank = 0.0f;     // degrees of roll about the course line, + lowers the right edge
  };

  static constexpr float kBankEase = 8.0f;  // m over which a segment's bank is eased in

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
    float heading = 0.0f;  // degrees about +y from +z, + to the right
    float bank = 0.0f;     // degrees of roll here, + the right edge lower

    // The track's directions here: forward along the surface (climbing with
    // the slope), right across it (level), across the surface to the right
    // (with its bank), and the Euler angles of an object that lies on the
    // surface facing along the track.
    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 across() const;
    glm::vec3 euler() const { return glm::vec3(-slope, heading, -bank); }
    // The point of the surface `offset` m to the right of the centre line
    // (down the bank's slope when it banks), then `lift` m straight up.
    glm::vec3 beside(float offset, float lift = 0.0f) const;
  };

  // Where a point lies relative to the track: the distance along it of the
  // nearest centre-line point (m) and the signed distance to the right of it
  // (m, measured level).
  struct Place {
    float distance = 0.0f;
    float lateral = 0.0f;
  };

  std::string file;  // where it was read from, for messages
  std::string name;
  // Hash of what the file says about the course (its JSON without "par", in
  // a canonical form): a replay keeps it, so a ride recorded on an older form
  // of this level is not played on the new one. 0 for a level not from a file.
  std::uint64_t fingerprint = 0;
  float timeLimit = 60.0f;  // seconds
  float par = 0.0f;         // the autopilot's time over the level (s), for the medals; 0: none
  Scenery scenery = Scenery::Meadow;
  float startAt = 2.0f;
  float startOffset = 0.0f;
  float finishAt = 0.0f;
  std::vector<Segment> track;
  std::vector<Item> course;
  std::vector<Puddle> puddles;
  nlohmann::json characters = nlohmann::json::array();
  nlohmann::json audiences = nlohmann::json::array();
  std::shared_ptr<const LevelScenery> place;  // null: the plain look of `scenery`
  // Checkpoints, fail and brake zones, pick-ups of a time trial (levels/TrialFile.h).
  TrialSpec trial;

  // Total length of the track along its surface (m).
  float length() const;
  // The surface at `distance` m along the track (clamped to the track).
  Surface surfaceAt(float distance) const;
  // The distance along the track (m) of the surface point at forward
  // position `z` (m, in the level's frame): the inverse of surfaceAt's z,
  // clamped to the track.
  float distanceAt(float z) const;
  // The nearest track position to `point` (m, in the level's frame). On a
  // straight track it agrees with distanceAt(point.z) and point.x.
  Place locate(const glm::vec3& point) const;
  // Whether any segment turns.
  bool turns() const;
  // The bank (degrees) `along` m into segment `index`: eased from the
  // previous segment's bank to the segment's own.
  float bankAt(std::size_t index, float along) const;
  // Lowest and highest surface height of the track (m).
  float lowestSurface() const;
  float highestSurface() const;
};

}  // namespace fw
