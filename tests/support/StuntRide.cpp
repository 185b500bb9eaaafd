/*
 * Rides a scripted stunt on flat ground and turns the bicycle's motion into figures. A DriveScript
 * component feeds the inputs while the loop in ride() watches the pedals' flags and passes through
 * three phases: waiting for a flag, measuring while one is on, and following the landing for a
 * second after. The negative startAt and endAt mark phases not yet reached.
 */
#include "tests/support/StuntRide.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "bike/DriveScript.h"
#include "bike/bicycle_code.h"
#include "bike/pedalControls.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Euler.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/TestWorld.h"

namespace fw::test {

namespace {

constexpr double kLandingDelay = 0.3;  // s after the stunt's end at which the landing speed is read
constexpr double kAfter = 1.0;         // s measured after the end

std::string flatScene(const std::string& templateName) {
  return R"({"objects": [
    {"name": "gameScenario", "components": [{"type": "controlHub"}]},
    {"name": "Ground", "tag": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [4000, 1, 4000]}]},
    {"name": "Bicycle", "template": ")" +
         templateName + R"(", "position": [0, 0.42, 0]}]})";
}

// Either flag counts, so a direct change from one to the other stays one stunt.
bool flagsOn(const pedalControls& p) { return p.stuntIsOn || p.bunnyHope; }

}  // namespace

StuntRide::Figures StuntRide::ride(const std::string& templateName, const std::string& script) {
  Figures f;
  DriveScript::ParseResult parsed = DriveScript::parse(script);
  // A script that does not parse, a refused scene or a missing component all return the default
  // figures, with started false.
  if (!parsed.ok()) return f;
  TestWorld t(1.0 / 60.0);
  if (!t.loadSceneText(flatScene(templateName), "StuntRide")) return f;
  bicycle_code* bike = t.world().findObjectOfType<bicycle_code>();
  pedalControls* pedals = t.world().findObjectOfType<pedalControls>();
  if (!bike || !pedals) return f;
  DriveScript* driver = t.world().createObject("Driver")->addComponent<DriveScript>();
  driver->quitAtEnd = false;
  driver->reportSink = [](const std::string&) {};
  driver->setEvents(parsed.events);
  const Transform& body = *bike->transform();

  // Upper bound for the whole ride, which also ends a stunt whose flags never go off; seconds,
  // landingKmh and endKmh then stay 0.
  const double limit = driver->endTime() + 10.0;
  glm::vec3 pitchAxis(1, 0, 0);
  glm::quat last(1, 0, 0, 0);
  float startY = 0.0f;
  double startAt = -1.0, endAt = -1.0;
  while (t.world().timeState().time < limit) {
    t.frame();
    const double now = t.world().timeState().time;
    if (startAt < 0.0) {
      if (!flagsOn(*pedals)) {
        // With no stunt begun, the ride stops at the first frame past the script's end.
        if (now > driver->endTime()) break;
        continue;
      }
      // The routine's first pushes act in the coming physics step.
      f.started = true;
      startAt = now;
      startY = body.position().y;
      pitchAxis = body.right();
      last = body.rotation();
      f.takeoffKmh = bike->bikeSpeed;
      continue;
    }
    // Turn since the previous frame, in world axes. Summing these small turns lets a full flip
    // read as 360 degrees instead of wrapping back to 0.
    glm::quat d = body.rotation() * glm::inverse(last);
    last = body.rotation();
    // d and -d are the same rotation; a positive w picks the short way, so a 1 degree turn is not
    // read as -359.
    if (d.w < 0.0f) d = -d;
    const glm::vec3 v(d.x, d.y, d.z);
    // Takes only the part of the turn about the take-off axis. This sum and the yaw keep growing
    // through the second after the flags go off.
    f.pitchDeg += glm::degrees(2.0f * std::atan2(glm::dot(v, pitchAxis), d.w));
    f.yawDeg += glm::degrees(2.0f * std::atan2(glm::dot(v, glm::vec3(0, 1, 0)), d.w));
    if (endAt < 0.0) {
      f.apexM = std::max(f.apexM, body.position().y - startY);
      if (!flagsOn(*pedals)) {
        endAt = now;
        f.seconds = now - startAt;
      }
      continue;
    }
    const Rigidbody* rb = bike->getComponent<Rigidbody>();
    const float kmh = rb ? glm::dot(rb->velocity(), body.forward()) * 3.6f : 0.0f;
    // Overwritten each frame, so it ends as the last sample within 0.3 s of the stunt's end.
    if (now - endAt <= kLandingDelay) f.landingKmh = kmh;
    f.endKmh = kmh;
    if (now - endAt >= kAfter) break;
  }
  f.crashed = bike->crashed;
  f.finalRoll = Euler::wrap180(body.localEulerAngles().z);
  f.finalPitch = Euler::wrap180(body.localEulerAngles().x);
  return f;
}

}  // namespace fw::test
