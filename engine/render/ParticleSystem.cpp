/*
 * Runs one emitter: it spawns particles, ages and moves them, and keeps a box around them.
 * simulate() drives each step: it moves the particles already alive, then works out how many new
 * ones are due from the rate, the distance moved and the bursts, and passes the counts to emit(),
 * which caps them and calls spawn() for each. play() resets the clocks and carries that simulate()
 * advances, while the random state lives on across restarts. The particle list has no stable
 * order, because a dead particle's slot is filled by the last one.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFields.h"

namespace fw {

namespace {

// The counter is atomic, so calls from several threads can't read the same value. The final `| 1u`
// keeps the seed from being 0, which xorshift could never leave and which rng_ uses to mean "not
// seeded yet".
std::uint32_t nextSeed() {
  static std::atomic<std::uint32_t> counter{0x9E3779B9u};
  return counter.fetch_add(0x6D2B79F5u) | 1u;
}

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Above this many cycles in one step the rest are skipped (a huge dt with a
// tiny duration must not spin).
constexpr int kMaxCyclesPerStep = 64;
// Floor for the cycle length: simulate() subtracts one cycle per wrap, and a duration of 0 would
// make no progress.
constexpr float kMinDuration = 0.01f;

}  // namespace

float ParticleSystem::random01() {
  // xorshift32: private to the system, so effects never shift the game's
  // own random sequence.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::play() {
  if (playing_) return;
  // Seeded once: a restart carries on with the sequence instead of repeating it, even with a fixed
  // randomSeed.
  if (rng_ == 0) rng_ = randomSeed != 0 ? randomSeed : nextSeed();
  playing_ = true;
  emitting_ = true;
  elapsed_ = 0.0f;
  cycleTime_ = 0.0f;
  rateCarry_ = 0.0f;
  distanceCarry_ = 0.0f;
  // Distance covered while stopped must not emit; the first step after this just records the
  // position.
  havePosition_ = false;
  burstFired_.assign(bursts.size(), 0);
}

void ParticleSystem::stop() {
  playing_ = false;
  emitting_ = false;
}

void ParticleSystem::clear() {
  particles_.clear();
  updateBounds();
}

// Works without play(), hence the seeding here. If maxParticles was lowered below the live count,
// `room` is negative and nothing is spawned.
void ParticleSystem::emit(int count) {
  if (rng_ == 0) rng_ = randomSeed != 0 ? randomSeed : nextSeed();
  int limit = std::clamp(maxParticles, 0, kParticleLimit);
  int room = limit - static_cast<int>(particles_.size());
  count = std::min(count, room);
  for (int i = 0; i < count; ++i) spawn();
  if (count > 0) updateBounds();
}

void ParticleSystem::spawn() {
  const float twoPi = glm::two_pi<float>();
  glm::vec3 dir(0.0f, 0.0f, 1.0f);
  glm::vec3 pos(0.0f);
  float radius = std::max(0.0f, finiteOr(shapeRadius, 1.0f));
  switch (shape) {
    case ParticleShape::Cone: {
      float a = random01() * twoPi;
      // The square root spreads points evenly over the disc's area: a draw of 0.25 lands at half
      // the radius, which encloses a quarter of the area.
      float r = radius * std::sqrt(random01());
      pos = {r * std::cos(a), r * std::sin(a), 0.0f};
      // Uniform over the cap of directions within shapeAngle of +z.
      float angle = glm::radians(std::clamp(finiteOr(shapeAngle, 25.0f), 0.0f, 90.0f));
      // Drawing the cosine evenly, not the angle, avoids crowding around +z. At 60 degrees it runs
      // from 1 down to 0.5.
      float cosT = 1.0f - random01() * (1.0f - std::cos(angle));
      float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
      float b = random01() * twoPi;
      dir = {sinT * std::cos(b), sinT * std::sin(b), cosT};
      break;
    }
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere: {
      float z = random01() * 2.0f - 1.0f;
      if (shape == ParticleShape::Hemisphere) z = std::abs(z);
      float b = random01() * twoPi;
      float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
      dir = {s * std::cos(b), s * std::sin(b), z};
      // The cube root fills the volume evenly: a draw of 0.125 lands at half the radius.
      pos = dir * (radius * std::cbrt(random01()));
      break;
    }
  }
  Particle p;
  p.lifetime = std::max(0.001f, finiteOr(startLifetime.at(random01()), 5.0f));
  p.startSize = std::max(0.0f, finiteOr(startSize.at(random01()), 1.0f));
  float speed = finiteOr(startSpeed.at(random01()), 5.0f);
  // With three colours a draw of 0.7 gives 2.1, so index 2. An empty list draws no random number.
  p.startColor =
      startColors.empty()
          ? startColor
          : startColors[std::min(startColors.size() - 1,
                                 static_cast<std::size_t>(random01() * static_cast<float>(startColors.size())))];
  if (simulationSpace == ParticleSpace::World) {
    // World particles take the emitter's pose at birth and stay behind when it moves; local ones
    // are placed by worldPosition() when read.
    const Transform* t = transform();
    p.position = t->transformPoint(pos);
    p.velocity = t->transformDirection(dir) * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  particles_.push_back(p);
}

void ParticleSystem::runBursts() {
  // The list may change length while playing; entries that remain keep their counts.
  if (burstFired_.size() != bursts.size()) burstFired_.resize(bursts.size(), 0);
  for (std::size_t i = 0; i < bursts.size(); ++i) {
    const ParticleBurst& b = bursts[i];
    int cycles = std::max(1, b.cycles);
    float interval = std::max(0.0f, finiteOr(b.interval, 0.01f));
    // Catches up on repetitions due: with time 1, interval 0.5 and 3 cycles, a clock at 1.6 has
    // fired those of 1 and 1.5. A repetition counts as fired even if emit() had no room.
    while (burstFired_[i] < cycles &&
           finiteOr(b.time, 0.0f) + static_cast<float>(burstFired_[i]) * interval <= cycleTime_) {
      emit(b.count);
      ++burstFired_[i];
    }
  }
}

void ParticleSystem::simulate(float dt) {
  // Written as a negation so that NaN is turned away too.
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;

  // Live particles first: age, forces, motion.
  glm::vec3 gravity(0.0f, -kGravity * finiteOr(gravityModifier, 0.0f), 0.0f);
  // Local velocities are in the emitter's space, so world down is turned into it at each step.
  if (simulationSpace == ParticleSpace::Local) gravity = transform()->inverseTransformDirection(gravity);
  // Drag 2 at dt 0.1 keeps 0.8 of the velocity. The floor of 0 stops a long step from reversing
  // the motion.
  float keep = std::max(0.0f, 1.0f - std::max(0.0f, finiteOr(drag, 0.0f)) * dt);
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // `i` stays put, so the particle moved into this slot still gets its own step.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
    ++i;
  }

  if (emitting_) {
    float before = elapsed_;
    elapsed_ += dt;
    float delay = std::max(0.0f, finiteOr(startDelay, 0.0f));
    if (elapsed_ >= delay) {
      // Counts just the time after the delay: with a delay of 1, a step from 0.9 to 1.1 runs 0.1.
      float run = elapsed_ - std::max(before, delay);
      float cycle = finiteOr(duration, 5.0f);
      if (cycle < kMinDuration) cycle = kMinDuration;

      // Fractions carry over: 10 per second at dt 0.016 adds 0.16, so the seventh step emits one
      // and keeps 0.12.
      rateCarry_ += std::max(0.0f, finiteOr(rateOverTime, 0.0f)) * run;
      if (rateOverDistance > 0.0f) {
        glm::vec3 here = transform()->position();
        if (havePosition_) distanceCarry_ += glm::length(here - lastPosition_) * rateOverDistance;
        lastPosition_ = here;
        havePosition_ = true;
      }
      int fromRate = static_cast<int>(rateCarry_);
      int fromDistance = static_cast<int>(distanceCarry_);
      rateCarry_ -= static_cast<float>(fromRate);
      distanceCarry_ -= static_cast<float>(fromDistance);

      cycleTime_ += run;
      int wraps = 0;
      for (;;) {
        // Runs before the wrap test, so bursts late in a cycle still fire when the step passes its
        // end.
        runBursts();
        if (cycleTime_ < cycle) break;
        if (!looping) {
          emitting_ = false;
          cycleTime_ = cycle;
          break;
        }
        cycleTime_ -= cycle;
        std::fill(burstFired_.begin(), burstFired_.end(), 0);
        if (++wraps >= kMaxCyclesPerStep) {
          cycleTime_ = std::fmod(cycleTime_, cycle);
          break;
        }
      }
      // Comes after the bursts, which therefore take the room under maxParticles first. Newborns
      // are not moved until the next step.
      emit(fromRate + fromDistance);
    }
  }
  if (!emitting_ && playing_ && particles_.empty()) playing_ = false;
  updateBounds();
}

void ParticleSystem::updateBounds() {
  Bounds b = BoundsMath::empty();
  float largest = 0.0f;
  for (const Particle& p : particles_) {
    BoundsMath::encapsulate(b, p.position);
    // An upper limit on sizeOf(), which interpolates between the two scales.
    largest = std::max(largest, p.startSize * std::max(sizeOverLifetimeStart, sizeOverLifetimeEnd));
  }
  BoundsMath::expand(b, largest);
  if (simulationSpace == ParticleSpace::Local) b = BoundsMath::transformed(b, transform()->localToWorldMatrix());
  bounds_ = b;
}

glm::vec3 ParticleSystem::worldPosition(const Particle& p) const {
  return simulationSpace == ParticleSpace::World ? p.position : transform()->transformPoint(p.position);
}

Color ParticleSystem::colorOf(const Particle& p) const {
  float t = std::clamp(p.normalizedAge(), 0.0f, 1.0f);
  Color over = Color::lerp(colorOverLifetimeStart, colorOverLifetimeEnd, t);
  return {p.startColor.r * over.r, p.startColor.g * over.g, p.startColor.b * over.b, p.startColor.a * over.a};
}

float ParticleSystem::sizeOf(const Particle& p) const {
  float t = std::clamp(p.normalizedAge(), 0.0f, 1.0f);
  return p.startSize * (sizeOverLifetimeStart + (sizeOverLifetimeEnd - sizeOverLifetimeStart) * t);
}

void ParticleSystem::onEnable() {
  Renderable::onEnable();
  if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
  Renderable::onDisable();
  stop();
  clear();
}

void ParticleSystem::describe(Reflect<ParticleSystem>& r) {
  r.field("duration", &ParticleSystem::duration);
  r.field("looping", &ParticleSystem::looping);
  r.field("playOnAwake", &ParticleSystem::playOnAwake);
  r.field("startDelay", &ParticleSystem::startDelay);
  r.field("startLifetime", &ParticleSystem::startLifetime);
  r.field("startSpeed", &ParticleSystem::startSpeed);
  r.field("startSize", &ParticleSystem::startSize);
  r.field("startColor", &ParticleSystem::startColor);
  r.field("startColors", &ParticleSystem::startColors);
  r.field("gravityModifier", &ParticleSystem::gravityModifier);
  r.field("drag", &ParticleSystem::drag);
  r.field("simulationSpace", &ParticleSystem::simulationSpace);
  r.field("maxParticles", &ParticleSystem::maxParticles);
  r.field("rateOverTime", &ParticleSystem::rateOverTime);
  r.field("rateOverDistance", &ParticleSystem::rateOverDistance);
  r.field("bursts", &ParticleSystem::bursts);
  r.field("shape", &ParticleSystem::shape);
  r.field("shapeAngle", &ParticleSystem::shapeAngle);
  r.field("shapeRadius", &ParticleSystem::shapeRadius);
  r.field("colorOverLifetimeStart", &ParticleSystem::colorOverLifetimeStart);
  r.field("colorOverLifetimeEnd", &ParticleSystem::colorOverLifetimeEnd);
  r.field("sizeOverLifetimeStart", &ParticleSystem::sizeOverLifetimeStart);
  r.field("sizeOverLifetimeEnd", &ParticleSystem::sizeOverLifetimeEnd);
  r.field("material", &ParticleSystem::material);
  r.field("randomSeed", &ParticleSystem::randomSeed);
  // Declared in the base class; the constructor turns its default off.
  r.field("castShadows", &Renderable::castShadows);
  r.method("play", &ParticleSystem::play);
  r.method("stop", &ParticleSystem::stop);
  r.method("clear", &ParticleSystem::clear);
  r.method("emit", &ParticleSystem::emit);
}

}  // namespace fw
