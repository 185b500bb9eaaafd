#pragma once
// Camera-facing particles (billboards) emitted over time and in bursts,
// moved by their speed, gravity and drag, coloured and sized over their
// life. The renderer advances every enabled system once per frame at frame
// step 6 by the game's deltaTime, so particles freeze at time scale 0.
//
// A cycle lasts `duration` seconds (after `startDelay` once); a looping
// system starts the next cycle at once (bursts again), a non-looping one
// stops emitting and stops playing when its last particle dies.
// Emission shapes send particles along the emitter's +z: a cone of
// `shapeAngle` degrees from a disc of `shapeRadius`; a sphere or a
// hemisphere (+z half) of `shapeRadius`, outwards.
// Colour = start colour (one of `startColors` picked at random when given)
// × colour over life (start → end); size = start size × size over life.
// The material defaults to a soft round spot, alpha blended; give a
// "Particles" material with "blend": "additive" for glows.
//
// Scene fields: duration, looping, playOnAwake, startDelay, startLifetime,
// startSpeed, startSize (number or [min, max]), startColor, startColors,
// gravityModifier (× 9.81 m/s² down), drag (per second), simulationSpace
// ("world" | "local"), maxParticles, rateOverTime (per second),
// rateOverDistance (per metre the emitter moves), bursts, shape ("cone" |
// "sphere" | "hemisphere"), shapeAngle, shapeRadius,
// colorOverLifetimeStart, colorOverLifetimeEnd, sizeOverLifetimeStart,
// sizeOverLifetimeEnd, material, randomSeed (0: a different one per system).
// Bindable: play, stop, clear, emit(int).
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/math/Color.h"
#include "engine/render/FloatRange.h"
#include "engine/render/Particle.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/Renderable.h"

namespace fw {

class Material;
template <typename T>
class Reflect;

enum class ParticleShape { Cone, Sphere, Hemisphere };
enum class ParticleSpace { World, Local };

class ParticleSystem : public Renderable {
 public:
  static constexpr float kGravity = 9.81f;  // m/s², along −y
  static constexpr int kParticleLimit = 100000;

  ParticleSystem() { castShadows = false; }

  float duration = 5.0f;
  bool looping = true;
  bool playOnAwake = true;
  float startDelay = 0.0f;
  FloatRange startLifetime{5.0f};
  FloatRange startSpeed{5.0f};
  FloatRange startSize{1.0f};
  Color startColor = Color::white();
  std::vector<Color> startColors;
  float gravityModifier = 0.0f;
  float drag = 0.0f;
  ParticleSpace simulationSpace = ParticleSpace::World;
  int maxParticles = 1000;

  float rateOverTime = 10.0f;
  float rateOverDistance = 0.0f;
  std::vector<ParticleBurst> bursts;

  ParticleShape shape = ParticleShape::Cone;
  float shapeAngle = 25.0f;
  float shapeRadius = 1.0f;

  Color colorOverLifetimeStart = Color::white();
  Color colorOverLifetimeEnd = Color::white();
  float sizeOverLifetimeStart = 1.0f;
  float sizeOverLifetimeEnd = 1.0f;

  std::shared_ptr<Material> material;
  std::uint32_t randomSeed = 0;

  // Starts (or restarts a stopped system from the beginning of its cycle);
  // nothing when already playing.
  void play();
  // Stops emitting; live particles play out.
  void stop();
  // Removes every live particle.
  void clear();
  // Emits `count` particles now (fewer when maxParticles is reached).
  void emit(int count);
  // Advances by `dt` game seconds; the renderer calls it once per frame.
  void simulate(float dt);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  bool isAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  float time() const { return cycleTime_; }
  const std::vector<Particle>& particles() const { return particles_; }

  // World-space position, colour and size of a particle as drawn now.
  glm::vec3 worldPosition(const Particle& p) const;
  Color colorOf(const Particle& p) const;
  float sizeOf(const Particle& p) const;

  Bounds bounds() const override { return bounds_; }

  void onEnable() override;
  void onDisable() override;

  static void describe(Reflect<ParticleSystem>& r);

 private:
  float random01();
  void spawn();
  void runBursts();
  void updateBounds();

  std::vector<Particle> particles_;
  std::vector<int> burstFired_;  // cycles fired per burst in this cycle
  bool playing_ = false;
  bool emitting_ = false;
  float elapsed_ = 0.0f;  // seconds since play (counts the start delay)
  float cycleTime_ = 0.0f;
  float rateCarry_ = 0.0f;
  float distanceCarry_ = 0.0f;
  bool havePosition_ = false;
  glm::vec3 lastPosition_{0.0f};
  std::uint32_t rng_ = 0;
  Bounds bounds_ = BoundsMath::empty();
};

}  // namespace fw
