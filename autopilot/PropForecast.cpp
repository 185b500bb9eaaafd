#include "autopilot/PropForecast.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "ride/ToAndFromMotion.h"

namespace fw {

namespace {

constexpr const char* kTag = "AUTOPILOT";
// The bicycle as a box in the level's frame, around its centre (m).
constexpr glm::vec3 kBikeHalf{0.45f, 1.0f, 1.05f};
constexpr float kBikeHeight = 1.9f;  // m of rider above the ground
// The bicycle's speed changes in the prediction on the flat (m/s²); a slope
// takes g·sin(slope) off a climb's gain and adds it to a descent's.
constexpr float kAccel = 1.4f;
constexpr float kBrake = 3.0f;
constexpr float kGravity = 9.81f;   // m/s²
constexpr float kLeastGain = 0.2f;  // m/s²: a climb is still ridden up, slowly
constexpr float kDegreesToRadians = 0.017453292f;

// True when two boxes (centres, rotations, half sizes) overlap: the
// separating-axis test over the 15 axes of two boxes.
bool boxesOverlap(const glm::vec3& ca, const glm::mat3& ra, const glm::vec3& ha, const glm::vec3& cb,
                  const glm::mat3& rb, const glm::vec3& hb) {
  // Boxes whose enclosing spheres are apart cannot touch: most pairs a
  // forecast tries, without the 15 axes.
  const glm::vec3 gap = cb - ca;
  const float reach = glm::length(ha) + glm::length(hb);
  if (glm::dot(gap, gap) > reach * reach) return false;
  std::array<glm::vec3, 15> axes;
  int n = 0;
  for (int i = 0; i < 3; ++i) axes[n++] = ra[i];
  for (int i = 0; i < 3; ++i) axes[n++] = rb[i];
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) axes[n++] = glm::cross(ra[i], rb[k]);
  const glm::vec3 d = cb - ca;
  for (const glm::vec3& axis : axes) {
    if (glm::dot(axis, axis) < 1e-8f) continue;  // parallel edges: covered by the face axes
    float a = 0.0f, b = 0.0f;
    for (int i = 0; i < 3; ++i) {
      a += ha[i] * std::fabs(glm::dot(ra[i], axis));
      b += hb[i] * std::fabs(glm::dot(rb[i], axis));
    }
    if (std::fabs(glm::dot(d, axis)) > a + b) return false;
  }
  return true;
}

glm::vec3 axisVector(LevelSpec::Axis axis) {
  switch (axis) {
    case LevelSpec::Axis::X: return {1, 0, 0};
    case LevelSpec::Axis::Y: return {0, 1, 0};
    case LevelSpec::Axis::Z: return {0, 0, 1};
  }
  return {0, 1, 0};
}

}  // namespace

void PropForecast::watch(std::shared_ptr<const LevelSpec> spec, Transform& level) {
  spec_ = std::move(spec);
  level_ = &level;
  props_.clear();
  for (std::size_t i = 0; i < spec_->course.size(); ++i) {
    const LevelSpec::Item& item = spec_->course[i];
    const bool mover = item.kind == LevelSpec::Kind::Mover;
    if (!mover && item.kind != LevelSpec::Kind::Spinner) continue;
    // The objects the level builder names after the item's position.
    const std::string n = std::to_string(i + 1);
    Transform* t = level_->find(mover ? "Course/Mover_" + n : "Course/Spinner_" + n + "/Arm");
    if (t == nullptr) {
      Log::warn(kTag, str(spec_->file, ": course item ", i + 1, " has no object to watch"));
      continue;
    }
    Prop p;
    p.transform = t;
    p.item = &item;
    if (mover) p.mover = t->gameObject()->getComponent<ToAndFromMotion>();
    props_.push_back(p);
  }
}

float PropForecast::clearSpeed(const AutopilotPlan& plan, float s, float speedKmh, float planned) const {
  // Inside a take-off's or a hop's run-up the speed is the plan's; props
  // beyond the next such stretch are timed once it is behind.
  float horizon = s + kPropRange;
  for (const AutopilotPlan::Span& c : plan.committed()) {
    if (s >= c.from && s <= c.to) return planned;
    if (c.from > s) {
      horizon = std::min(horizon, c.from);
      break;
    }
  }
  // Props in range ahead.
  std::vector<const Prop*> ahead;
  for (const Prop& p : props_) {
    const float d = p.item->at - s;
    if (p.transform && d > -3.0f && p.item->at < horizon) ahead.push_back(&p);
  }
  if (ahead.empty()) return planned;
  float lastAt = s;
  for (const Prop* p : ahead) lastAt = std::max(lastAt, p->item->at + 3.0f);
  // Where each prop is now, in the level's frame: the same for every step of
  // every candidate speed below, so taken once per call.
  std::vector<PropNow> now;
  now.reserve(ahead.size());
  for (const Prop* p : ahead) now.push_back(propNow(*p));

  auto clear = [&](float candidate) {
    float v = speedKmh / 3.6f, pos = s;
    const float goal = candidate / 3.6f;
    // The surface under the bicycle, looked up once per step: where it ends
    // one step is where the next one's slope is taken.
    LevelSpec::Surface ground = spec_->surfaceAt(pos);
    for (double t = kPredictStep; t <= kPredictHorizon && pos < lastAt; t += kPredictStep) {
      const float dt = static_cast<float>(kPredictStep);
      const float pull = kGravity * std::sin(ground.slope * kDegreesToRadians);  // climb > 0
      v = v < goal ? std::min(goal, v + std::max(kLeastGain, kAccel - pull) * dt)
                   : std::max(goal, v - std::max(kLeastGain, kBrake + pull) * dt);
      pos += v * dt;
      const float x = plan.lateralAt(pos);
      ground = spec_->surfaceAt(pos);
      for (const PropNow& p : now) {
        if (hitsProp(p, ground, x, t)) return false;
      }
    }
    return true;
  };
  if (clear(planned)) return planned;
  float best = 0.0f, bestGap = 1e9f;
  for (float c = 4.0f; c <= AutopilotPlan::kMaxKmh; c += 1.0f) {
    const float gap = std::fabs(c - planned);
    if (gap < bestGap && clear(c)) {
      best = c;
      bestGap = gap;
    }
  }
  return best;  // 0: nothing is clear, wait short of the props
}

PropForecast::PropNow PropForecast::propNow(const Prop& prop) const {
  const Transform& t = *prop.transform;
  PropNow n;
  n.prop = &prop;
  n.centre = level_->inverseTransformPoint(t.position());
  n.rotation = glm::inverse(level_->rotation()) * t.rotation();
  if (prop.mover) {
    // The line the mover slides along, in the level's frame: between its
    // whole end points, or (a mover along x) through where it is now.
    const ToAndFromMotion& m = *prop.mover;
    const glm::vec3 here = t.position();
    const glm::vec3 a = m.alongLine ? m.pointAPosition : glm::vec3(m.pointAPosition.x, here.y, here.z);
    const glm::vec3 b = m.alongLine ? m.pointBPosition : glm::vec3(m.pointBPosition.x, here.y, here.z);
    n.a = level_->inverseTransformPoint(a);
    n.b = level_->inverseTransformPoint(b);
  }
  return n;
}

bool PropForecast::hitsProp(const PropNow& now, const LevelSpec::Surface& ground, float x, double ahead) const {
  const Prop& prop = *now.prop;
  const LevelSpec::Item& item = *prop.item;
  glm::vec3 centre = now.centre;
  glm::quat rotation = now.rotation;
  if (prop.mover) {
    // Back and forth between its ends by `speed` per reference frame of game time, as the prop moves.
    const ToAndFromMotion& m = *prop.mover;
    const glm::vec3 line = now.b - now.a;
    const float span = glm::length(line);
    if (span > 1e-4f) {
      const glm::vec3 dir = line / span;
      const float travelled = m.speed * ToAndFromMotion::kReferenceFps * static_cast<float>(ahead) * Time::timeScale();
      const float q = std::clamp(glm::dot(centre - now.a, dir), 0.0f, span);
      float p = std::fmod((m.isRight ? q : 2.0f * span - q) + travelled, 2.0f * span);
      const float onward = p <= span ? p : 2.0f * span - p;
      centre += dir * (onward - q);
    }
  } else {
    const float degrees = item.speed * static_cast<float>(ahead) * Time::timeScale();
    rotation = rotation * glm::angleAxis(glm::radians(degrees), axisVector(item.axis));
  }
  // The bicycle's box stands on the surface, `x` m across the track and
  // facing along it (its heading on a bend).
  const glm::vec3 bikeCentre = ground.beside(x, kBikeHeight / 2.0f);
  const glm::mat3 bikeAxes = glm::mat3_cast(glm::angleAxis(glm::radians(ground.heading), glm::vec3(0, 1, 0)));
  const glm::vec3 bikeHalf(kBikeHalf.x, kBikeHeight / 2.0f, kBikeHalf.z);
  return boxesOverlap(bikeCentre, bikeAxes, bikeHalf, centre, glm::mat3_cast(rotation),
                      item.size / 2.0f + glm::vec3(0.1f));
}

}  // namespace fw
