#include "autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/gtc/constants.hpp>

#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "bike/pedalControls.h"
#include "common/PrefKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "levels/LevelCourse.h"
#include "ride/GameController.h"
#include "ride/GameManager.h"
#include "ride/OpeningPause.h"
#include "ride/Respawn.h"

namespace fw {

namespace {

constexpr const char* kTag = "AUTOPILOT";
constexpr float kHalfPi = 1.5707963f;
// Steering: toward the line kLookAheadSeconds of travel ahead, damped by the
// yaw rate, plus a pull back onto the line where the bicycle is (tuned on a
// slalom: at most ~0.22 m off the line at 22 km/h).
constexpr float kLookAheadSeconds = 0.4f;
constexpr float kMinLookAhead = 2.5f;  // m
constexpr float kMaxLookAhead = 8.0f;  // m
constexpr float kHeadingGain = 3.0f;   // per radian
constexpr float kYawDamping = 0.4f;    // per radian per second
constexpr float kLineGain = 0.5f;      // per metre

}  // namespace

std::string Autopilot::resultLine(const Result& r) {
  char time[32];
  std::snprintf(time, sizeof time, "%.1f", r.time);
  return str("ride: mode=", r.mode, " level=", r.level, " outcome=", r.outcome, " reason=", r.reason, " time=", time,
             " coins=", r.coins, r.trial ? str(" respawns=", r.respawns) : std::string());
}

bool Autopilot::bind() {
  World* w = world();
  const bool trial = bindTrial();
  if (!manager_ && !trial) manager_ = w->findObjectOfType<GameManager>();
  if (!hub_) hub_ = w->findObjectOfType<controlHub>();
  LevelCourse* course = w->findObjectOfType<LevelCourse>();
  bicycle_code* bike = w->findObjectOfType<bicycle_code>();
  if ((!manager_ && !trial) || !hub_ || course == nullptr || !course->built() || !course->spec || bike == nullptr) {
    return false;
  }

  bike_ = bike;
  body_ = bike->gameObject()->getComponent<Rigidbody>();
  pedals_ = bike->gameObject()->getComponentInChildren<pedalControls>();
  level_ = course->gameObject()->transform();
  spec_ = course->spec;
  plan_ = AutopilotPlan::make(*spec_);
  for (const std::string& warning : plan_->warnings()) Log::warn(kTag, warning);

  props_.watch(spec_, *level_);
  std::string line;
  for (float d = 0.0f; d < spec_->length(); d += 2.0f) {
    line += str(" ", d, ":", std::round(plan_->lateralAt(d) * 10.0f) / 10.0f, "@", std::round(plan_->speedAt(d)));
  }
  Log::debug(kTag, str("plan (m:x@km/h):", line));
  rideStart_ = Time::time();
  bestAt_ = rideStart_;
  Log::info(kTag, str("riding ", spec_->file, " (", spec_->name, "): cruise ", plan_->cruiseKmh(), " km/h, ",
                      plan_->hops().size(), " hops, ", props_.size(), " timed props"));
  return true;
}

void Autopilot::update() {
  if (done_) return;
  realAwake_ += static_cast<double>(Time::unscaledDeltaTime());
  if (!plan_) {
    if (!bind()) {
      if (realAwake_ > kBindSeconds) finish("Error", "no-ride");
      return;
    }
  }
  if (trial_) {
    if (!trialTurn()) return;
  } else if (!manager_ || !bike_ || !hub_ || !level_) {
    finish("Error", "ride-gone");
    return;
  }
  if (trial_) {
    if (Time::time() - rideStart_ > static_cast<double>(spec_->timeLimit) + kGraceSeconds) {
      finish("Error", "no-ending");
      return;
    }
    drive();
    return;
  }

  GameManager& gm = *manager_;
  if (gm.ending() != GameManager::Ending::None) {
    if (endedAt_ < 0.0) {
      endedAt_ = Time::time();
      endingSeen_ = realAwake_;
      release();
    }
    const char* panel = gm.ending() == GameManager::Ending::Won ? "Complete" : "Fail";
    bool shown = false;
    for (const Ref<GameObject>& p : gm.panelObjs) shown = shown || (p && p->name() == panel && p->activeInHierarchy());
    // The ending panel is up (or should long have been): report.
    if (shown || realAwake_ - endingSeen_ > 15.0) {
      finish(gm.ending() == GameManager::Ending::Won ? "Complete" : "Fail", gm.endingReason());
    }
    return;
  }
  if (Time::time() - rideStart_ > static_cast<double>(spec_->timeLimit) + kGraceSeconds) {
    finish("Error", "no-ending");
    return;
  }
  tapOpeningCard();
  if (holdUpOnly) {
    driveHoldUp();
  } else {
    drive();
  }
}

void Autopilot::tapOpeningCard() {
  // The card holds the game at the pause scale; only then is it worth a look.
  if (Time::timeScale() > GameManager::kPausedTimeScale * 10.0f) {
    cardSeen_ = -1.0;
    return;
  }
  OpeningPause* card = world()->findObjectOfType<OpeningPause>();
  if (card == nullptr) {
    cardSeen_ = -1.0;
    return;
  }
  if (cardSeen_ < 0.0) cardSeen_ = realAwake_;
  if (realAwake_ - cardSeen_ < kCardSeconds) return;
  Button* go = card->gameObject()->getComponentInChildren<Button>();
  if (go == nullptr) {
    Log::warn(kTag, "the opening card has no button: going on with the ride");
    manager_->ResumeGame();
  } else {
    go->press();
  }
  cardSeen_ = -1.0;
}

void Autopilot::drive() {
  bicycle_code& bike = *bike_;
  Transform& t = *bike.gameObject()->transform();
  const glm::vec3 local = level_->inverseTransformPoint(t.position());
  const glm::vec3 forward = level_->inverseTransformDirection(t.forward());
  const TrackPose pose = trackPose(local, forward);
  const float s = pose.distance;
  const float x = pose.lateral;
  const float kmh = bike.bikeSpeed;
  const float ms = kmh / 3.6f;
  ControlInputs in;

  const bool front = bike.coll_frontWheel && bike.coll_frontWheel->isGrounded();
  const bool rear = bike.coll_rearWheel && bike.coll_rearWheel->isGrounded();
  const bool airborne = !front && !rear;

  // How well the line is kept (reported at the end).
  if (!airborne && s < plan_->finishAt()) {
    const float off = std::fabs(x - plan_->lateralAt(s));
    if (off > worstOffLine_) {
      worstOffLine_ = off;
      worstOffLineAt_ = s;
    }
  }

  // Steering toward the line ahead.
  const float lookAhead = std::clamp(ms * kLookAheadSeconds, kMinLookAhead, kMaxLookAhead);
  const float aim = plan_->lateralAt(s + lookAhead);
  const float wanted = headingToward(local, s, lookAhead, aim);
  const float heading = pose.heading;
  const float yawRate = body_ ? level_->inverseTransformDirection(body_->angularVelocity()).y : 0.0f;
  if (!airborne && std::fabs(heading) < kHalfPi) {
    const float offLine = plan_->lateralAt(s) - x;
    in.Horizontal =
        std::clamp(kHeadingGain * (wanted - heading) - kYawDamping * yawRate + kLineGain * offLine, -1.0f, 1.0f);
  }

  // Speed.
  const float planned = plan_->speedAt(s);
  float target = props_.empty() ? planned : props_.clearSpeed(*plan_, s, kmh, planned);
  // Waited long enough for a gap that never comes: go, and take the knock.
  const double now = Time::time();
  if (target > 0.0f) {
    waitingSince_ = -1.0;
  } else if (waitingSince_ < 0.0) {
    waitingSince_ = now;
  } else if (now - waitingSince_ > kWaitSeconds) {
    target = planned;
  }
  const float error = target - kmh;
  if (s > plan_->finishAt()) {
    in.rearBrakeOn = true;
  } else if (target <= 0.0f) {
    // Waiting for a prop to clear: hold the bicycle still, not rolling on
    // slowly into its sweep.
    // Both brakes: the rear brake moves the weight forward onto the front
    // wheel, and on a climb the rear alone lets it roll back.
    in.rearBrakeOn = true;
    if (!airborne) in.Vertical = -0.5f;
  } else if (!airborne) {
    if (error > -1.0f) {
      in.Vertical = std::clamp(0.35f * error + target / 45.0f, 0.0f, 1.0f);
    } else {
      // A bicycle coasts on (it loses only ~0.3 m/s² by itself): slowing
      // takes the rear brake.
      in.rearBrakeOn = error < -1.5f;
      if (error < -8.0f) in.Vertical = -0.5f;
    }
  }

  // Bunny hops: the press lands at the start of the next frame.
  if (hopHeld_) {
    VirtualInput::queueRelease("Space");
    hopHeld_ = false;
  }
  const std::vector<float>& hops = plan_->hops();
  while (nextHop_ < hops.size() && s > hops[nextHop_] + 0.5f) ++nextHop_;  // passed
  if (nextHop_ < hops.size() && !airborne && s >= hops[nextHop_] - (ms * 0.3f + 0.9f)) {
    if (!pedals_ || !pedals_->bunnyHope) {
      VirtualInput::queuePress("Space");
      hopHeld_ = true;
      ++nextHop_;
    }
  }

  // Stuck (on a ramp's side, against a prop): back up on the wheels where it
  // stands. Making no headway at all (in a pit under an open jump): back to
  // the start, as a player would, a couple of times at most.
  if (kmh < 1.0f && target > 5.0f && !airborne) {
    if (stillSince_ < 0.0) stillSince_ = now;
    if (now - stillSince_ > kStuckSeconds && !restartHeld_) {
      Log::info(kTag, str("stuck at ", s, " m: restarting at the last spot"));
      in.restartBike = true;
      restartHeld_ = true;
      stillSince_ = -1.0;
    } else {
      restartHeld_ = false;
    }
  } else {
    stillSince_ = -1.0;
    restartHeld_ = false;
  }
  // A stretch ahead that no line passes (a wall across the track): a
  // bicycle that coasts freely bounces off it and hits it again and again,
  // so start over before it, as a player would, a couple of times at most.
  bool wallAhead = false;
  for (const AutopilotPlan::Span& b : plan_->blocked()) {
    if (b.from > s && b.from - s < kWallLookAhead) wallAhead = true;
  }
  if (wallAhead && !airborne && fullRestarts_ < kMaxFullRestarts) {
    ++fullRestarts_;
    Log::info(kTag, str("no clear line ahead at ", s, " m: back to the start"));
    in.fullRestartBike = true;
    in.restartBike = true;
    restartHeld_ = true;
    bestDistance_ = 0.0f;
    bestAt_ = now;
  } else if (s > bestDistance_ + 1.0f || target <= 0.0f) {
    bestDistance_ = std::max(bestDistance_, s);
    bestAt_ = now;
  } else if (now - bestAt_ > kStallSeconds && fullRestarts_ < kMaxFullRestarts) {
    ++fullRestarts_;
    Log::info(kTag, str("no headway at ", s, " m for ", kStallSeconds, " s: back to the start"));
    // Right Shift + R: the restart press, to the start pose.
    in.fullRestartBike = true;
    in.restartBike = true;
    restartHeld_ = true;
    bestDistance_ = 0.0f;
    bestAt_ = now;
  }

  hub_->assist = in;
  hub_->merge();

  // One line per game second for FREEWHEEL_LOG=debug.
  if (now >= nextTrace_) {
    nextTrace_ = std::floor(now) + 1.0;
    Log::debug(kTag, str("t=", std::floor(now - rideStart_), " s=", s, " x=", x, " line=", plan_->lateralAt(s),
                         " aim=", aim, " speed=", kmh, " target=", target, " planned=", planned,
                         " steer=", in.Horizontal, " pedal=", in.Vertical, airborne ? " air" : ""));
  }
}

void Autopilot::driveHoldUp() {
  ControlInputs in;
  in.Vertical = 1.0f;
  hub_->assist = in;
  hub_->merge();
}

Autopilot::TrackPose Autopilot::trackPose(const glm::vec3& local, const glm::vec3& forward) const {
  TrackPose out;
  const LevelSpec::Place place = spec_->locate(local);
  out.distance = place.distance;
  out.lateral = place.lateral;
  const float track = glm::radians(spec_->surfaceAt(place.distance).heading);
  float h = std::atan2(forward.x, forward.z) - track;
  while (h > glm::pi<float>()) h -= glm::two_pi<float>();
  while (h < -glm::pi<float>()) h += glm::two_pi<float>();
  out.heading = h;
  return out;
}

float Autopilot::headingToward(const glm::vec3& local, float from, float ahead, float lateral) const {
  const LevelSpec::Surface here = spec_->surfaceAt(from);
  const glm::vec3 target = spec_->surfaceAt(from + ahead).beside(lateral);
  const glm::vec3 d = target - local;
  const glm::vec3 right = here.right();
  const glm::vec3 fwd(-right.z, 0.0f, right.x);  // level forward: right turned a quarter to the left
  return std::atan2(glm::dot(d, right), glm::dot(d, fwd));
}

void Autopilot::release() {
  if (hub_) {
    hub_->assist = ControlInputs{};
    hub_->merge();
  }
  if (hopHeld_) {
    VirtualInput::queueRelease("Space");
    hopHeld_ = false;
  }
}

void Autopilot::onDisable() { release(); }

void Autopilot::finish(const std::string& outcome, const std::string& reason) {
  done_ = true;
  release();
  Result r;
  r.mode = Prefs::getInt(PrefKeys::kMode);
  r.level = Prefs::getInt(PrefKeys::kLevel);
  r.outcome = outcome;
  r.reason = reason.empty() ? "unknown" : reason;
  r.time = plan_ ? (endedAt_ >= 0.0 ? endedAt_ : Time::time()) - rideStart_ : 0.0;
  // Coins picked up on the course; the complete panel's reward is not the ride's.
  r.coins = plan_ && manager_ ? manager_->rideCoins() : 0;
  if (trial_ || respawns_ > 0) {
    r.trial = true;
    r.respawns = respawns_;
    r.level = Prefs::getInt(PrefKeys::kCurrentLevel) + 1;
    // The course's coins pay through the GameManager made on the first pick-up
    // (the trial has none of its own); the complete panel's reward is not the ride's.
    const GameManager* picked = world()->findObjectOfType<GameManager>();
    r.coins = picked != nullptr ? picked->rideCoins() : 0;
  }
  Log::info(kTag, resultLine(r));
  Log::debug(kTag, str("furthest off the line: ", worstOffLine_, " m at ", worstOffLineAt_, " m"));
  if (onFinished) onFinished(r);
}

// ---------------------------------------------------------------- time trials

bool Autopilot::bindTrial() {
  if (trial_) return true;
  GameController* gc = GameController::find(*world());
  if (gc == nullptr) return false;
  trial_ = gc;
  return true;
}

void Autopilot::followBicycle(bicycle_code& bike) {
  bike_ = &bike;
  body_ = bike.gameObject()->getComponent<Rigidbody>();
  pedals_ = bike.gameObject()->getComponentInChildren<pedalControls>();
  // From the checkpoint on: the hops and the headway count again from here.
  nextHop_ = 0;
  hopHeld_ = false;
  stillSince_ = -1.0;
  bestDistance_ = 0.0f;
  bestAt_ = Time::time();
  waitingSince_ = -1.0;
}

bool Autopilot::trialTurn() {
  GameController& gc = *trial_;
  auto showing = [](const Ref<GameObject>& panel) { return panel && panel->activeInHierarchy(); };
  if (showing(gc.LevelComplete)) {
    if (endedAt_ < 0.0) endedAt_ = Time::time();
    finish("Complete", "finish");
    return false;
  }
  if (showing(gc.levelFailPanel)) {
    if (endedAt_ < 0.0) endedAt_ = Time::time();
    finish("Fail", showing(gc.outofTime) ? "time" : "fall");
    return false;
  }
  if (showing(gc.outofTime)) {
    if (endedAt_ < 0.0) endedAt_ = Time::time();
    finish("Fail", "time");
    return false;
  }
  // Past the finish: the trial's own brake and hold take over.
  if (gc.rideState() == GameController::RideState::Complete) {
    release();
    return false;
  }
  if (gc.rideState() == GameController::RideState::Failed) {
    release();
    Respawn* offer = gc.RespawnPanel ? gc.RespawnPanel->getComponent<Respawn>() : nullptr;
    if (offer == nullptr || !offer->isArmed()) return false;
    if (respawnSeen_ < 0.0) respawnSeen_ = realAwake_;
    // A player reads the offer for a moment, then watches the video.
    if (realAwake_ - respawnSeen_ < kCardSeconds) return false;
    respawnSeen_ = -1.0;
    offer->ReSpwanOnVideo();
    offer->ResPawnPlayer_OnVideo();
    GameObject* fresh = gc.currentBicycle();
    bicycle_code* code = fresh != nullptr ? fresh->getComponent<bicycle_code>() : nullptr;
    if (code == nullptr) {
      finish("Error", "no-respawn");
      return false;
    }
    ++respawns_;
    Log::info(kTag, str("fell: respawn ", respawns_, " at the last checkpoint"));
    followBicycle(*code);
    return false;
  }
  // The count-down: the controls show when it is over.
  if (!gc.gamePlayUI || !gc.gamePlayUI->activeInHierarchy()) return false;
  if (!bike_ || !hub_ || !level_) {
    finish("Error", "ride-gone");
    return false;
  }
  return true;
}

}  // namespace fw
