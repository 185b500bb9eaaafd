#pragma once
// A scripted rider for headless rides (`freewheel --drive SCRIPT`, tests,
// benchmarks). It feeds the input hub as a reader does: it writes the hub's
// `assist` record and merges once per frame, so the scene's own keyboard and
// touch readers (with no key or finger down) leave its input alone.
//
// Script text, one event per line, `#` starts a comment:
//
//   <game seconds> <input> <value>
//   0.0  Vertical    1       # pedal at full power from the start
//   3.5  Horizontal  -0.5    # steer half left
//   6    X           1       # rear brake on ...
//   7    X           0       # ... and off
//   8    N           1       # a back flip ...
//   8.1  N           0       # ... and the button let go
//
// Axes (value -1..1, given to the hub as it is; a keyboard's full forward is
// 0.8993): Vertical, Horizontal, VerticalMassShift, HorizontalMassShift.
// Buttons (value 0 released or 1 held): X or rearBrakeOn, R or restartBike,
// RightShift or fullRestartBike, C or reverse. Stunt buttons (0 or 1), pressed
// on the cross-platform input layer as an on-screen stunt button presses them
// (the press is seen from the next frame on): Space bunny hop, N back flip,
// M half turn, B hop right, U hop left, Slash hold the stunt, Alpha2 the
// manual; a stunt starts when its button goes from 0 to 1, so press it again
// with "1" after a "0". A value holds until a later event changes it. Times
// are game seconds from the start of the ride, from 0 to kMaxTime (an hour,
// the longest time limit a level may have), and never go backwards.
//
// While it runs it reports once per game second (t = 0, 1, 2, ...) on the
// first bicycle of the scene:
//   t=3 speed=24.3 km/h pos=(0.00,0.37,12.41) crashed=0 reverse=0 air=0
// (air = neither wheel touches the ground) and asks the world to quit once
// the last event's time + 2 s has passed. Game time that stands still (a
// pause, a ride's end panel, level 1's welcome card) would hold the replay
// for ever: after kHeldSeconds of real time with the game held it says so
// and quits as well.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class bicycle_code;
class controlHub;

// One line of a drive script.
struct DriveEvent {
  double time = 0.0;  // game seconds
  std::string input;  // as written in the script
  float value = 0.0f;
  int line = 0;  // 1-based line in the script
};

class DriveScript : public Component {
 public:
  // Game seconds the ride goes on after the last event.
  static constexpr double kRunOut = 2.0;
  // Latest event time (game seconds): no ride lasts longer than a level's longest time limit.
  static constexpr double kMaxTime = 3600.0;
  // Largest script text (bytes); a script of an hour's events is a few KB.
  static constexpr std::size_t kMaxBytes = 1u << 20;
  // Real seconds of held game time (time scale below kHeldScale) before the replay gives up.
  static constexpr double kHeldSeconds = 3.0;
  static constexpr float kHeldScale = 1e-3f;

  struct ParseResult {
    std::vector<DriveEvent> events;
    std::string error;  // "line 4: ..." when refused
    bool ok() const { return error.empty(); }
  };
  // All or nothing: the first bad line refuses the script.
  static ParseResult parse(const std::string& text);
  // Reads and parses a file; an unreadable file is refused too.
  static ParseResult load(const std::filesystem::path& file);

  void setEvents(std::vector<DriveEvent> events);
  const std::vector<DriveEvent>& events() const { return events_; }
  // Game time at which the ride ends: the last event's time + kRunOut.
  double endTime() const;

  // Where the per-second lines go (stdout by default); empty: no report.
  std::function<void(const std::string&)> reportSink;
  // Quit the world at endTime() (the drive mode); off for tests and benchmarks.
  bool quitAtEnd = true;

  // The report line for `bike` at whole second `second`.
  static std::string reportLine(int second, const bicycle_code& bike);

  void start() override;
  void update() override;

  static void describe(Reflect<DriveScript>& r);

 private:
  void apply(const DriveEvent& e);

  std::vector<DriveEvent> events_;
  std::size_t next_ = 0;
  int nextReport_ = 0;
  double heldFor_ = 0.0;  // real seconds the game time has stood still
  Ref<controlHub> hub_;
  Ref<bicycle_code> bike_;
};

}  // namespace fw
