/*
 * Turns timed text lines into input for the bicycle and writes out how the ride goes. Text passes
 * through parse, which checks every line against one input table; a caller hands the accepted
 * events to setEvents, and start looks up the hub and the bicycle. Each update then applies the
 * events that are due, merges the hub once, reports and checks for the end. The cursor next_ only
 * moves forward through the list, so events must be sorted by time, which parse enforces.
 */
#include "bike/DriveScript.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/WheelCollider.h"

namespace fw {

namespace {

// Decides both the value range parse accepts and the route apply takes: axes and buttons go to the
// hub, stunts to VirtualInput.
enum class InputKind { Axis, Button, Stunt };

struct InputName {
  const char* name;
  InputKind kind;
};

// Every name a script may use.
constexpr InputName kInputs[] = {
    {"Vertical", InputKind::Axis},
    {"Horizontal", InputKind::Axis},
    {"VerticalMassShift", InputKind::Axis},
    {"HorizontalMassShift", InputKind::Axis},
    {"X", InputKind::Button},
    {"rearBrakeOn", InputKind::Button},
    {"R", InputKind::Button},
    {"restartBike", InputKind::Button},
    {"RightShift", InputKind::Button},
    {"fullRestartBike", InputKind::Button},
    {"C", InputKind::Button},
    {"reverse", InputKind::Button},
    {"Space", InputKind::Stunt},
    {"N", InputKind::Stunt},
    {"M", InputKind::Stunt},
    {"B", InputKind::Stunt},
    {"U", InputKind::Stunt},
    {"Slash", InputKind::Stunt},
    {"Alpha2", InputKind::Stunt},
};

// Exact, case-sensitive match. The pointer leads into the constant table, so it stays valid; null
// means the name is unknown.
const InputName* findInput(const std::string& name) {
  for (const InputName& in : kInputs) {
    if (name == in.name) return &in;
  }
  return nullptr;
}

// The whole token must be a number: "3.5s" stops at the "s", so ptr differs from end and it is
// refused. The isfinite test matters because from_chars accepts "nan", which would slip through
// the range comparisons in parse.
bool parseNumber(const std::string& text, double& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

std::string inputList() {
  std::string names;
  for (const InputName& in : kInputs) names += (names.empty() ? "" : ", ") + std::string(in.name);
  return names;
}

}  // namespace

DriveScript::ParseResult DriveScript::parse(const std::string& text) {
  ParseResult result;
  if (text.size() > kMaxBytes) {
    result.error = str(text.size(), " bytes, more than the ", kMaxBytes, " a drive script may hold");
    return result;
  }
  std::istringstream lines(text);
  std::string raw;
  int lineNo = 0;
  double lastTime = 0.0;
  while (std::getline(lines, raw)) {
    ++lineNo;
    // Without a "#", find gives npos and substr keeps the whole line.
    std::string line = raw.substr(0, raw.find('#'));
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string w; words >> w;) tokens.push_back(w);
    if (tokens.empty()) continue;
    // Drops the events gathered so far, so a refused script never hands out its first half.
    auto refuse = [&](const std::string& why) {
      result.events.clear();
      result.error = str("line ", lineNo, ": ", why);
      return result;
    };
    if (tokens.size() != 3) {
      return refuse(str("expected \"<game seconds> <input> <value>\", got ", tokens.size(), " words"));
    }
    double time = 0.0;
    if (!parseNumber(tokens[0], time) || time < 0.0 || time > kMaxTime) {
      return refuse(str("time \"", tokens[0], "\" is not a number of seconds from 0 to ", kMaxTime));
    }
    // Equal times are allowed and keep their script order: 7 after 7 passes, 6.9 after 7 is
    // refused.
    if (time < lastTime) return refuse(str("time ", tokens[0], " goes back before ", lastTime));
    const InputName* input = findInput(tokens[1]);
    if (input == nullptr) return refuse(str("unknown input \"", tokens[1], "\" (known: ", inputList(), ")"));
    double value = 0.0;
    if (!parseNumber(tokens[2], value)) return refuse(str("value \"", tokens[2], "\" is not a number"));
    if (input->kind == InputKind::Axis && (value < -1.0 || value > 1.0)) {
      return refuse(str(tokens[1], " value ", tokens[2], " outside -1..1"));
    }
    if (input->kind != InputKind::Axis && value != 0.0 && value != 1.0) {
      return refuse(str(tokens[1], " is a button: value 0 or 1, not ", tokens[2]));
    }
    lastTime = time;
    result.events.push_back(DriveEvent{time, tokens[1], static_cast<float>(value), lineNo});
  }
  return result;
}

DriveScript::ParseResult DriveScript::load(const std::filesystem::path& file) {
  std::error_code ec;
  // The error_code overload does not throw on a missing file. On failure the size is the largest
  // uintmax_t, so ec is tested first; the open below then decides.
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (!ec && size > kMaxBytes) {
    ParseResult result;
    result.error = str(size, " bytes, more than the ", kMaxBytes, " a drive script may hold");
    return result;
  }
  // Binary mode leaves "\r\n" line ends as they are; parse splits on whitespace, so the "\r" does
  // no harm.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    ParseResult result;
    result.error = "cannot be read";
    return result;
  }
  std::stringstream text;
  text << in.rdbuf();
  return parse(text.str());
}

void DriveScript::setEvents(std::vector<DriveEvent> events) {
  events_ = std::move(events);
  next_ = 0;
}

// A last event at 8.1 ends the ride at 10.1; an empty list ends it at 2.
double DriveScript::endTime() const { return (events_.empty() ? 0.0 : events_.back().time) + kRunOut; }

std::string DriveScript::reportLine(int second, const bicycle_code& bike) {
  glm::vec3 p = bike.transform()->position();
  // One live, grounded wheel clears this; a missing wheel counts as off the ground.
  bool air = true;
  for (const Ref<WheelCollider>* w : {&bike.coll_frontWheel, &bike.coll_rearWheel}) {
    if (w->alive() && (*w)->isGrounded()) air = false;
  }
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, "t=%d speed=%.1f km/h pos=(%.2f,%.2f,%.2f) crashed=%d reverse=%d air=%d", second,
                static_cast<double>(bike.bikeSpeed), static_cast<double>(p.x), static_cast<double>(p.y),
                static_cast<double>(p.z), bike.crashed ? 1 : 0, bike.isReverseOn ? 1 : 0, air ? 1 : 0);
  return buffer;
}

void DriveScript::start() {
  GameObject* scenario = world()->findObject("gameScenario");
  hub_ = scenario ? scenario->getComponent<controlHub>() : nullptr;
  if (!hub_) Log::error("CONFIG", "drive script: no controlHub on \"gameScenario\"; the script drives nothing");
  bike_ = world()->findObjectOfType<bicycle_code>();
  if (!bike_) Log::warn("DRIVE", "drive script: no bicycle in the scene; nothing to report");
  // Only an empty sink is replaced, so one set before start is kept.
  if (!reportSink) reportSink = [](const std::string& line) { std::cout << line << std::endl; };
}

// Needs a live hub_, which update checks first.
void DriveScript::apply(const DriveEvent& e) {
  ControlInputs& k = hub_->assist;
  const std::string& n = e.input;
  const bool held = e.value != 0.0f;
  const InputName* input = findInput(n);
  if (input && input->kind == InputKind::Stunt) {
    // At the start of the next frame, as a key would: every reader of that
    // frame sees the press, whatever order the frame runs them in.
    if (held) {
      VirtualInput::queuePress(n);
    } else {
      VirtualInput::queueRelease(n);
    }
    return;
  }
  // Both names of a button write the same field, so the later event wins whichever name it uses.
  if (n == "Vertical")
    k.Vertical = e.value;
  else if (n == "Horizontal")
    k.Horizontal = e.value;
  else if (n == "VerticalMassShift")
    k.VerticalMassShift = e.value;
  else if (n == "HorizontalMassShift")
    k.HorizontalMassShift = e.value;
  else if (n == "X" || n == "rearBrakeOn")
    k.rearBrakeOn = held;
  else if (n == "R" || n == "restartBike")
    k.restartBike = held;
  else if (n == "RightShift" || n == "fullRestartBike")
    k.fullRestartBike = held;
  else if (n == "C" || n == "reverse")
    k.reverse = held;
}

void DriveScript::update() {
  const double now = Time::time();
  // A long frame catches up on all due events before the single merge. With X 1 at 7.00 and X 0 at
  // 7.01 both due in one frame, the merge sees only the release.
  if (hub_) {
    while (next_ < events_.size() && events_[next_].time <= now) apply(events_[next_++]);
    hub_->merge();
  }
  // Skipped seconds are caught up too: at 3.4 with second 2 still due, lines for 2 and 3 are
  // written, both with the bicycle's present state.
  if (bike_ && reportSink) {
    while (static_cast<double>(nextReport_) <= now) reportSink(reportLine(nextReport_++, *bike_));
  }
  if (quitAtEnd && now >= endTime()) world()->requestQuit();

  // Counts unscaled time, since scaled time hardly advances here; one frame at normal scale sets
  // it back to 0.
  heldFor_ = Time::timeScale() < kHeldScale ? heldFor_ + static_cast<double>(Time::unscaledDeltaTime()) : 0.0;
  if (quitAtEnd && heldFor_ >= kHeldSeconds) {
    Log::warn("DRIVE", str("game time has stood still for ", kHeldSeconds, " s at t=", now,
                           " (paused, the ride's end, or level 1's welcome card): the replay stops here"));
    world()->requestQuit();
    // Starting over keeps the warning from repeating every frame if updates go on after the
    // request.
    heldFor_ = 0.0;
  }
}

void DriveScript::describe(Reflect<DriveScript>& r) { r.field("quitAtEnd", &DriveScript::quitAtEnd); }

}  // namespace fw
