// Particle emission, lifetime and motion on the headless renderer, in game time.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

// A system with no steady emission, fields given as scene JSON, after its
// first 0.02 s step (the load frame only enables it).
struct ParticleWorld {
  // Each frame advances 0.02 s, so the 150 frames of the looping test make 3 s.
  TestWorld t{0.02};
  ParticleSystem* ps = nullptr;

  // The text in fields goes in after a comma and before the closing braces, so it must hold at
  // least one JSON member and no trailing comma. Tests that want steady emission give rateOverTime
  // again, which works because the later of two equal keys wins.
  explicit ParticleWorld(const std::string& fields) {
    std::string scene = R"({"objects": [{"name": "Emitter", "components": [{"type": "ParticleSystem",
      "rateOverTime": 0, "randomSeed": 3, )" +
                        fields + "}]}]}";
    EXPECT_TRUE(t.loadSceneText(scene)) << t.log.joined();
    ps = t.find("Emitter")->getComponent<ParticleSystem>();
    t.frame();
  }
};

TEST(ParticleSystemTest, BurstsEmitTheirCountsAtTheirTimes) {
  // The second burst fires at 0.5 and, 0.2 s later, at 0.7. With the constructor's step the checks
  // fall at about 0.02, 0.47, 0.57, 0.77 and 1.77 s. Lifetime 10 keeps deaths out of the counts.
  ParticleWorld w(R"("looping": false, "duration": 1, "startLifetime": 10,
    "bursts": [{"time": 0, "count": 30}, {"time": 0.5, "count": 10, "cycles": 2, "interval": 0.2}])");
  ASSERT_NE(w.ps, nullptr);
  EXPECT_EQ(w.ps->particleCount(), 30) << "the burst at 0 fired in the first step";
  w.t.runSeconds(0.45);
  EXPECT_EQ(w.ps->particleCount(), 30);
  w.t.runSeconds(0.1);
  EXPECT_EQ(w.ps->particleCount(), 40);
  w.t.runSeconds(0.2);
  EXPECT_EQ(w.ps->particleCount(), 50) << "the second cycle of the burst";
  w.t.runSeconds(1.0);
  EXPECT_EQ(w.ps->particleCount(), 50) << "a non-looping system bursts once";
  EXPECT_FALSE(w.ps->isEmitting());
  EXPECT_TRUE(w.ps->isPlaying()) << "still playing while its particles live";
}

TEST(ParticleSystemTest, ParticlesDieAtTheirLifetimeAndTheSystemStops) {
  ParticleWorld w(R"("looping": false, "duration": 0.2, "startLifetime": 1.0, "bursts": [{"time": 0, "count": 20}])");
  w.t.runSeconds(0.9);
  EXPECT_EQ(w.ps->particleCount(), 20);
  // The tolerance of 0.03 leaves room for one 0.02 s step, as the constructor's step has already
  // run.
  for (const Particle& p : w.ps->particles()) EXPECT_NEAR(p.age, 0.9f, 0.03f);
  w.t.runSeconds(0.2);
  EXPECT_EQ(w.ps->particleCount(), 0);
  EXPECT_FALSE(w.ps->isPlaying());
  EXPECT_FALSE(w.ps->isAlive());
  // play() on a finished system rewinds its clock, so the burst at 0 fires again in the next
  // frame.
  w.ps->play();
  w.t.frame();
  EXPECT_EQ(w.ps->particleCount(), 20) << "play starts a stopped system over";
}

TEST(ParticleSystemTest, LoopingSystemsBurstEveryCycleAndEmitAtTheirRate) {
  ParticleWorld w(R"("duration": 1, "startLifetime": 0.5, "bursts": [{"time": 0.25, "count": 5}])");
  // Counts the frames in which the particle count rises. Bursts come at 0.25, 1.25 and 2.25 s, and
  // a lifetime of 0.5 s clears each one before the next, so deaths cannot hide a rise.
  int peaks = 0;
  int last = 0;
  for (int frame = 0; frame < 150; ++frame) {  // 3 s
    w.t.frame();
    if (w.ps->particleCount() > last) ++peaks;
    last = w.ps->particleCount();
  }
  EXPECT_EQ(peaks, 3);

  // 50 per second over 2 s gives 100, and the constructor's step adds about one more. The long
  // lifetime and high cap keep both from limiting the count.
  ParticleWorld rate(R"("rateOverTime": 50, "startLifetime": 100, "maxParticles": 1000)");
  rate.t.runSeconds(2.0);
  EXPECT_NEAR(rate.ps->particleCount(), 100, 2);
}

TEST(ParticleSystemTest, MaxParticlesCapsEmission) {
  ParticleWorld w(R"("startLifetime": 10, "maxParticles": 12, "bursts": [{"time": 0, "count": 30}])");
  EXPECT_EQ(w.ps->particleCount(), 12);
  w.ps->emit(5);
  EXPECT_EQ(w.ps->particleCount(), 12);
}

TEST(ParticleSystemTest, TimeScaleZeroFreezesParticles) {
  ParticleWorld w(R"("rateOverTime": 20, "startLifetime": 3, "startSpeed": 2, "gravityModifier": 1)");
  w.t.runSeconds(0.5);
  const int count = w.ps->particleCount();
  // front() must stay the same particle for the comparisons below, which holds because the test
  // runs about 0.62 s of game time against a lifetime of 3 s.
  ASSERT_GT(count, 0);
  const glm::vec3 first = w.ps->particles().front().position;
  Time::setTimeScale(0.0f);
  w.t.frame(60);
  EXPECT_EQ(w.ps->particleCount(), count);
  EXPECT_EQ(w.ps->particles().front().position, first);
  // The time scale is static, so leaving it at 0 would freeze later tests too. The 5 frames that
  // follow are 0.1 s, enough for 2 more particles at 20 per second.
  Time::setTimeScale(1.0f);
  w.t.frame(5);
  EXPECT_GT(w.ps->particleCount(), count);
  EXPECT_NE(w.ps->particles().front().position, first);
}

TEST(ParticleSystemTest, GravityDragAndColourOverLife) {
  ParticleWorld w(R"("startSpeed": 0, "startLifetime": 2, "gravityModifier": 1, "startColor": [1, 0.5, 0, 1],
    "colorOverLifetimeEnd": [1, 1, 1, 0], "sizeOverLifetimeEnd": 0, "startSize": 2,
    "bursts": [{"time": 0, "count": 1}])");
  ASSERT_EQ(w.ps->particleCount(), 1);
  w.t.runSeconds(1.0);
  const Particle& p = w.ps->particles().front();
  EXPECT_NEAR(p.velocity.y, -ParticleSystem::kGravity * p.age, 0.01f);
  // Stepwise integration can be off from the closed form by about half of gravity × age × step,
  // hence a wider tolerance than for the velocity.
  EXPECT_NEAR(p.position.y, -0.5f * ParticleSystem::kGravity * p.age * p.age, 0.15f);
  Color c = w.ps->colorOf(p);
  // The end colour multiplies the start colour: green stays 0.5 × 1. Blending from start to end
  // would give 0.75 at half life.
  EXPECT_NEAR(c.g, 0.5f, 1e-5f);
  EXPECT_NEAR(c.a, 1.0f - p.normalizedAge(), 1e-4f);
  EXPECT_NEAR(w.ps->sizeOf(p), 2.0f * (1.0f - p.normalizedAge()), 1e-4f);

  ParticleWorld d(R"("startSpeed": 4, "startLifetime": 5, "drag": 1, "bursts": [{"time": 0, "count": 1}])");
  d.t.runSeconds(1.5);
  // Exponential decay at rate 1 leaves e^-1.5, about 0.22 of the speed, after 1.5 s, which is
  // under the 0.3 allowed.
  EXPECT_LT(glm::length(d.ps->particles().front().velocity), 4.0f * 0.3f) << "drag slows particles down";
}

TEST(ParticleSystemTest, EmissionFollowsTheEmitterAndItsCone) {
  ParticleWorld w(R"("startSpeed": 3, "startLifetime": 5, "shape": "cone", "shapeAngle": 10, "shapeRadius": 0,
    "bursts": [{"time": 0, "count": 40}])");
  // Drops the burst that the constructor's step emitted at the old position, so that the loop sees
  // only particles emitted after the move.
  w.ps->clear();
  w.ps->transform()->setPosition({5, 1, 0});
  w.ps->transform()->setEulerAngles({-90, 0, 0});  // +z turned up
  w.ps->emit(40);
  // No frame runs after emit(), so the particles are still where they started, and radius 0 puts
  // that at the emitter itself.
  for (const Particle& p : w.ps->particles()) {
    EXPECT_NEAR(glm::length(p.position - glm::vec3(5, 1, 0)), 0.0f, 1e-4f);
    glm::vec3 dir = glm::normalize(p.velocity);
    EXPECT_GT(dir.y, std::cos(glm::radians(10.5f))) << "inside the 10° cone around the emitter's +z";
  }
  EXPECT_TRUE(w.ps->bounds().contains({5, 1, 0}));
}

TEST(ParticleSystemTest, StopEndsEmissionAndDisablingClears) {
  ParticleWorld w(R"("rateOverTime": 30, "startLifetime": 1)");
  w.t.runSeconds(0.5);
  ASSERT_GT(w.ps->particleCount(), 0);
  w.ps->stop();
  // After stop() isPlaying() is false at once, even with particles left, unlike a system that ran
  // out its duration. isAlive() is what still reports them.
  EXPECT_FALSE(w.ps->isPlaying());
  EXPECT_TRUE(w.ps->isAlive());
  const int count = w.ps->particleCount();
  w.t.runSeconds(0.2);
  EXPECT_LE(w.ps->particleCount(), count) << "no new particles after stop";
  w.ps->setEnabled(false);
  EXPECT_EQ(w.ps->particleCount(), 0);
}

}  // namespace
}  // namespace fw::test
