#pragma once
// A rider for headless rides and checks of the levels (`freewheel --ride
// MODE LEVEL --autopilot`, tests, benchmarks). It rides like a player: it
// taps the level's opening card, then each frame writes the input hub's
// `assist` record (pedal, brakes, steering) and presses the bunny-hop button
// of the virtual input layer, following a plan made from the level's
// description (autopilot/AutopilotPlan.h):
//   - steering: toward the plan's line a look-ahead distance ahead (about
//     0.4 s of travel), damped by the bicycle's yaw rate, with a pull back
//     onto the line; straight while both wheels are off the ground;
//   - speed: the plan's speed, changed where a mover or a spinner would be
//     in the way when the bicycle gets there: the prediction runs the
//     bicycle forward at each candidate speed (with its acceleration and
//     braking) against the props' own motion (a mover's back-and-forth per
//     frame, a spinner's turn), and takes the clear speed nearest the plan
//     (autopilot/PropForecast.h), stopping short to wait when none is clear
//     (for kWaitSeconds at most);
//   - a bicycle stuck for kStuckSeconds is put back on its wheels where it
//     stands; one that makes no headway for kStallSeconds starts over (at
//     most kMaxFullRestarts times), and so does one kWallLookAhead before a
//     stretch no line passes.
// It reads nothing a player could not see: the level description, the
// bicycle's pose and speed, and the props' poses.
//
// In a time trial (a GameController ride) it waits for the count-down, takes
// each respawn offer after a fall as a watched video and rides on from the
// checkpoint on the new bicycle, and ends with the complete or fail panel;
// the line adds respawns=K.
//
// When the ride ends (GameManager's ending, once "Complete" or "Fail" shows)
// it reports a Result through `onFinished`; `resultLine` formats it as
//   ride: mode=1 level=3 outcome=Complete reason=finish time=61.4 coins=40
// (time: game seconds from the start of the ride to its ending; coins: what
// the ride added to the balance). A ride with no ending after the level's
// time limit + kGraceSeconds of game time, or a scene without a level, a
// bicycle or a GameManager after kBindSeconds, reports outcome "Error".
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "autopilot/AutopilotPlan.h"
#include "autopilot/PropForecast.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "levels/LevelSpec.h"

namespace fw {

class GameController;
class GameManager;
class Rigidbody;
class bicycle_code;
class controlHub;
class pedalControls;

class Autopilot : public Component {
 public:
  static constexpr double kStuckSeconds = 4.0;   // game seconds nearly still before a restart
  static constexpr double kStallSeconds = 12.0;  // game seconds without headway before starting over
  static constexpr int kMaxFullRestarts = 2;
  static constexpr float kWallLookAhead = 3.0f;  // m before a stretch no line passes: start over there
  static constexpr double kGraceSeconds = 60.0;  // game seconds past the time limit
  static constexpr double kBindSeconds = 5.0;    // real seconds to find the ride's parts
  static constexpr double kCardSeconds = 0.5;    // real seconds a player reads the opening card
  static constexpr double kWaitSeconds = 8.0;    // game seconds waiting for props before going anyway

  struct Result {
    int mode = 0;
    int level = 0;
    std::string outcome;  // "Complete", "Fail" or "Error"
    std::string reason;   // "finish", "damage", "water", "crash", "time"; or what went wrong
    double time = 0.0;    // game seconds
    int coins = 0;
    // A time trial (GameController's ride): the line adds "respawns=K", the
    // bicycles it bought back at a checkpoint after a fall.
    bool trial = false;
    int respawns = 0;
  };

  std::function<void(const Result&)> onFinished;
  // Only hold Up (full pedal) the whole ride: no steering, brakes, hops or
  // restarts. A level that needs skill is not finished this way.
  bool holdUpOnly = false;

  static std::string resultLine(const Result& result);

  void update() override;
  void onDisable() override;

  const AutopilotPlan* plan() const { return plan_ ? &*plan_ : nullptr; }

  static void describe(Reflect<Autopilot>&) {}

 private:
  bool bind();
  void tapOpeningCard();
  void drive();
  void driveHoldUp();
  // Where the bicycle is on the track: distance along it (m), sideways from
  // the centre line (m), its heading relative to the track's there
  // (radians), and the heading (radians, in the same frame) toward the point
  // `lateral` m off the centre line `ahead` m further on, so bends are
  // steered like straights.
  struct TrackPose {
    float distance = 0.0f;
    float lateral = 0.0f;
    float heading = 0.0f;
  };
  TrackPose trackPose(const glm::vec3& local, const glm::vec3& forward) const;
  float headingToward(const glm::vec3& local, float from, float ahead, float lateral) const;
  void finish(const std::string& outcome, const std::string& reason);
  void release();
  // ---- time trials (a GameController instead of a GameManager) ----
  // Finds the trial's controller; true when this is a trial.
  bool bindTrial();
  // The trial's own turn before driving: waits for the count-down, reports
  // the complete / fail panel, takes the respawn offer (as a watched video)
  // and follows the new bicycle. False when this frame has no driving.
  bool trialTurn();
  void followBicycle(bicycle_code& bike);

  Ref<GameManager> manager_;
  Ref<controlHub> hub_;
  Ref<bicycle_code> bike_;
  Ref<Rigidbody> body_;
  Ref<pedalControls> pedals_;
  Ref<Transform> level_;
  std::shared_ptr<const LevelSpec> spec_;
  std::optional<AutopilotPlan> plan_;
  PropForecast props_;
  std::size_t nextHop_ = 0;
  bool hopHeld_ = false;
  bool restartHeld_ = false;
  double stillSince_ = -1.0;
  float bestDistance_ = 0.0f;  // furthest point reached (m along the track)
  double bestAt_ = 0.0;        // game time it was reached
  int fullRestarts_ = 0;
  float worstOffLine_ = 0.0f;  // m, while on the ground
  float worstOffLineAt_ = 0.0f;
  double waitingSince_ = -1.0;
  double nextTrace_ = 0.0;
  double rideStart_ = 0.0;
  double endedAt_ = -1.0;
  double realAwake_ = 0.0;  // real seconds since the first update
  double cardSeen_ = -1.0;  // real time the opening card was first seen
  double endingSeen_ = -1.0;
  bool done_ = false;
  Ref<GameController> trial_;
  int respawns_ = 0;
  double respawnSeen_ = -1.0;  // real time the respawn panel was first seen
};

}  // namespace fw
