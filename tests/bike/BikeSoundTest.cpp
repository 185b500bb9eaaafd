// The bicycle's own sounds, headless: the skid sound's rules (bike_sound),
// the speed-following roll and freewheel loops, the crash and hurdle
// one-shots (BikeRideSound), and all of them under the effect volume.
#include <string>

#include <gtest/gtest.h>

#include "bike/BikeRideSound.h"
#include "bike/bike_sound.h"
#include "common/SoundsManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "ride/PlayerHit.h"
#include "tests/bike/BikeRig.h"
#include "tests/engine/physics/PhysicsTestKit.h"
#include "tests/ride/RideTestKit.h"

namespace fw::test {
namespace {

// Sets speed, input, brake torque or the crash flag, lets the world run, then reads which sources
// play and how loud. A loop's loudness passes through stages: a target worked out from speed,
// ground contact and pedalling, a level that fades towards it, the source's volume after the
// effect volume, and the gain given to the device. The skid has no such level, only start and stop
// rules that remember the frame before. Most tests use BikeRig on its own; the last two use the
// ride scene, where SoundsManager collects sources and hurdles do damage. This tolerance is for
// the computed loudness values.
constexpr float kEps = 1e-5f;

// A sound manager beside the rig's bicycle (the scene is not the ride, so it
// collects nothing; its effect volume still applies).
const char* const kManager =
    R"(, {"name": "Audio", "components": [{"type": "AudioSource", "playOnAwake": false}, {"type": "SoundsManager"}]})";

// For bicycles that carry a bike_sound only: the component is dereferenced unchecked.
bike_sound& skidOf(BikeRig& r) { return *r.bike.getComponent<bike_sound>(); }
BikeRideSound& rideOf(BikeRig& r) { return *r.bike.getComponent<BikeRideSound>(); }

// The gain the sound device was last given for `source`'s clip.
float heardGain(TestWorld& t, const AudioSource* source) {
  // The cast gives null for any other kind of device. That, or a source without a voice, ends in
  // -1, which no expected loudness can equal.
  const auto* device = dynamic_cast<const NullAudioDevice*>(&t.world().system<AudioSystem>()->device());
  const VoiceParams* params = device ? device->voiceParams(source->voiceId()) : nullptr;
  return params ? params->gain : -1.0f;
}

TEST(BikeSoundTest, BothBicyclesCarryTheirSoundsWithClips) {
  for (const char* bicycle : {"Bicycle_MTB", "Bicycle_FullSuspension"}) {
    SCOPED_TRACE(bicycle);
    BikeRig r(bicycle);
    bike_sound& skid = skidOf(r);
    // ASSERT, since the lines below read through the source and its clip.
    ASSERT_TRUE(skid.skidSound);
    ASSERT_TRUE(skid.skidSound->clip);
    EXPECT_EQ(skid.skidSound->clip->name(), "skid");
    EXPECT_FALSE(skid.skidSound->loop);
    EXPECT_FALSE(skid.skidSound->playOnAwake);
    EXPECT_FLOAT_EQ(skid.skidSound->volume, 1.0f) << "no sound manager: the source keeps volume 1";
    EXPECT_EQ(skid.linkToBike.get(), &r.bike);
    EXPECT_EQ(skid.outsideControls.get(), &r.hub);
    BikeRideSound& ride = rideOf(r);
    ASSERT_NE(ride.rollSource(), nullptr);
    ASSERT_TRUE(ride.rollSource()->clip && ride.tickSource()->clip && ride.crashClip && ride.hurdleClip);
    EXPECT_EQ(ride.rollSource()->clip->name(), "tyre_roll_loop");
    EXPECT_EQ(ride.tickSource()->clip->name(), "freewheel_tick_loop");
    EXPECT_TRUE(ride.rollSource()->loop);
    // Any CONFIG entry at all fails the test, so a part missing at the start shows up here.
    EXPECT_FALSE(r.t.log.contains("CONFIG")) << r.t.log.joined();
  }
}

// The skid rules frame by frame, on a bicycle whose own step is switched off
// so the test sets speed, rear stiffness and front brake torque itself.
TEST(BikeSoundTest, SkidSoundStartsAndStopsWithEachWheelsSlide) {
  BikeRig r;
  r.bike.setEnabled(false);
  // Read from the bicycle rather than written as a number, so the rows below keep their distance
  // from full torque if the brake is retuned.
  const float full = r.bike.frontBrakePower;  // 420 N·m after the start
  ASSERT_GT(full, 100.0f);
  struct Row {
    const char* what;
    float kmh, rearStiffness, frontTorque;
    bool playing, rear, front;
  };
  // The order of the rows matters, because each starts from the state the row before left. The
  // front wheel has two limits: 5 below full starts the sound and 20 below does not, but once
  // started it lasts at 35 below and ends at 45 below. With full at 420 that means starting at
  // 415, not at 400, still sounding at 385 and silent at 375. At exactly 1 km/h there is no skid,
  // so the speed must be above it.
  const Row rows[] = {
      {"rolling, no brake", 5, 1.0f, 0, false, false, false},
      {"rear slides", 5, 0.4f, 0, true, true, false},
      {"rear still slides", 5, 0.4f, 0, true, true, false},
      {"rear grips again", 5, 0.6f, 0, false, false, false},
      {"rear slides at exactly 1 km/h", 1, 0.4f, 0, false, false, false},
      {"full front brake", 5, 1.0f, full, true, false, true},
      {"front torque 5 below full: keeps sounding", 5, 1.0f, full - 5, true, false, true},
      {"front torque 5 below full, held", 5, 1.0f, full - 5, true, false, true},
      {"front torque 35 below full: still sounding", 5, 1.0f, full - 35, true, false, true},
      {"front torque 45 below full: stops", 5, 1.0f, full - 45, false, false, false},
      {"front torque 20 below full: does not start", 5, 1.0f, full - 20, false, false, false},
      {"front torque 5 below full: starts", 5, 1.0f, full - 5, true, false, true},
      {"front torque 20 below full: still sounding", 5, 1.0f, full - 20, true, false, true},
      {"front released", 5, 1.0f, 0, false, false, false},
      {"both wheels slide", 5, 0.4f, full, true, true, true},
      {"rear grips: the shared clip stops", 5, 0.6f, full, false, false, true},
      {"standing still", 0.5f, 0.4f, full, false, false, false},
  };
  // Both wheels share this one source. When the rear grips again the clip stops even though the
  // front still counts as sliding, so `playing` is not simply rear or front.
  AudioSource& source = *skidOf(r).skidSound;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    r.bike.bikeSpeed = row.kmh;
    r.rear.sidewaysFriction.stiffness = row.rearStiffness;
    r.front.brakeTorque = row.frontTorque;
    // One frame per row, so the rules are applied to each row's values before the next row
    // replaces them.
    r.t.frame();
    EXPECT_EQ(source.isPlaying(), row.playing);
    EXPECT_EQ(skidOf(r).isSkidingRear, row.rear);
    EXPECT_EQ(skidOf(r).isSkidingFront, row.front);
  }
}

TEST(BikeSoundTest, HoldingTheRearBrakeAtSpeedSoundsTheSkid) {
  BikeRig r;
  AudioSource& source = *skidOf(r).skidSound;
  ASSERT_TRUE(r.rideUpTo(15.0f));
  r.hub.Vertical = 0.0f;
  r.hub.rearBrakeOn = true;
  // Stops at the first step on which the sound plays, so the stiffness read next is the value
  // close to the moment it started.
  ASSERT_TRUE(r.stepUntil([&] { return source.isPlaying(); }, 2.0));
  EXPECT_LT(r.rear.sidewaysFriction.stiffness, bike_sound::kRearSlideStiffness);
  EXPECT_TRUE(skidOf(r).isSkidingRear);
  r.hub.rearBrakeOn = false;
  // The rear tyre has to regain its grip first, so the sound may end some steps after the lever is
  // released.
  EXPECT_TRUE(r.stepUntil([&] { return !source.isPlaying(); }, 2.0));
  EXPECT_FALSE(skidOf(r).isSkidingRear);
}

TEST(BikeRideSoundTest, LoopTargetsFollowSpeedGroundAndPedalling) {
  BikeRig r;
  // The targets and pitches are worked out from the arguments alone, so the bicycle never has to
  // move here.
  const BikeRideSound& s = rideOf(r);
  float previous = 0.0f;
  for (float kmh : {0.0f, 1.0f, 3.0f, 8.0f, 15.0f, 25.0f, 35.0f, 60.0f}) {
    SCOPED_TRACE(kmh);
    // The arguments are speed, wheels on the ground and crashed; tickTarget takes speed, pedalling
    // and crashed.
    const float roll = s.rollTarget(kmh, 2, false);
    // Equal is allowed, since the target is flat at both ends: 0 at rest and rollVolume at high
    // speed.
    EXPECT_GE(roll, previous);
    EXPECT_LE(roll, s.rollVolume + kEps);
    EXPECT_GE(s.rollPitch(kmh), s.rollMinPitch);
    EXPECT_LE(s.rollPitch(kmh), s.rollMaxPitch);
    EXPECT_NEAR(s.rollTarget(kmh, 1, false), roll / 2.0f, kEps) << "one wheel on the ground";
    EXPECT_EQ(s.rollTarget(kmh, 0, false), 0.0f) << "in the air";
    EXPECT_EQ(s.rollTarget(kmh, 2, true), 0.0f) << "crashed";
    EXPECT_EQ(s.tickTarget(kmh, true, false), 0.0f) << "pedalling";
    EXPECT_GE(s.tickPitch(kmh), s.tickMinPitch);
    EXPECT_LE(s.tickPitch(kmh), s.tickMaxPitch);
    previous = roll;
  }
  EXPECT_EQ(s.rollTarget(1.0f, 2, false), 0.0f) << "at rest";
  EXPECT_GT(s.rollTarget(8.0f, 2, false), 0.0f);
  EXPECT_GT(s.rollTarget(25.0f, 2, false), s.rollTarget(8.0f, 2, false));
  // At 60 km/h the target has reached its ceiling.
  EXPECT_FLOAT_EQ(s.rollTarget(60.0f, 2, false), s.rollVolume);
  EXPECT_EQ(s.tickTarget(1.0f, false, false), 0.0f);
  EXPECT_GT(s.tickTarget(10.0f, false, false), 0.0f);
  EXPECT_EQ(s.tickTarget(10.0f, false, true), 0.0f);
  EXPECT_LT(s.tickPitch(8.0f), s.tickPitch(20.0f)) << "the ratchet ticks faster with speed";
}

TEST(BikeRideSoundTest, RollRisesWithSpeedTicksWhileCoastingAndFallsSilentInTheAir) {
  BikeRig r;
  BikeRideSound& s = rideOf(r);
  AudioSource& roll = *s.rollSource();
  AudioSource& tick = *s.tickSource();
  r.seconds(1.0);
  EXPECT_EQ(s.rollLevel, 0.0f) << "at rest";
  EXPECT_FALSE(roll.isPlaying());
  EXPECT_FALSE(tick.isPlaying());

  ASSERT_TRUE(r.rideUpTo(8.0f));
  // Levels fade towards their targets, so a reading taken straight after a change would catch them
  // part way.
  r.seconds(0.3);  // past the fade
  const float slowLevel = s.rollLevel;
  const float slowPitch = roll.pitch;
  EXPECT_GT(slowLevel, 0.0f);
  EXPECT_TRUE(roll.isPlaying());
  EXPECT_FLOAT_EQ(roll.volume, slowLevel) << "no manager: effect volume 1";
  EXPECT_EQ(s.tickLevel, 0.0f) << "pedalling: the freewheel is engaged";
  EXPECT_FALSE(tick.isPlaying());

  ASSERT_TRUE(r.rideUpTo(22.0f));
  r.seconds(0.3);
  EXPECT_GT(s.rollLevel, slowLevel);
  EXPECT_GT(roll.pitch, slowPitch);

  // Coasting: the ratchet ticks, faster than at low speed.
  r.hub.Vertical = 0.0f;
  r.seconds(0.3);
  EXPECT_GT(s.tickLevel, 0.0f);
  EXPECT_TRUE(tick.isPlaying());
  EXPECT_GT(tick.pitch, s.tickPitch(8.0f));
  EXPECT_GT(s.rollLevel, 0.0f) << "still rolling";
  r.hub.Vertical = 1.0f;
  r.seconds(0.3);
  // Exactly 0, not merely small: the fade has to arrive, because the source stops only once
  // nothing is left to hear.
  EXPECT_EQ(s.tickLevel, 0.0f);
  EXPECT_FALSE(tick.isPlaying());

  // The game clock stopped (an end panel) with the bicycle's state still
  // reading fast: the loops fade out on real time.
  ASSERT_GT(s.rollLevel, 0.0f);
  // The time scale is global. Only EXPECT checks stand between here and the line that sets it back
  // to 1, so a failure cannot leave the clock stopped for later tests.
  Time::setTimeScale(0.0f);
  // Counted in frames, because game time stands still. 60 frames of 0.005 s make the 0.3 s.
  r.t.frame(60);  // 0.3 s of real time
  // The speed still reads fast, so the silence must come from the stopped clock.
  EXPECT_GT(r.bike.bikeSpeed, 10.0f);
  EXPECT_EQ(s.rollLevel, 0.0f);
  EXPECT_FALSE(roll.isPlaying());
  Time::setTimeScale(1.0f);
  r.seconds(0.3);
  EXPECT_GT(s.rollLevel, 0.0f) << "rolling again once the clock runs";

  // Lifted clear of the ground while still moving: the tyres fall silent.
  r.hub.Vertical = 0.0f;
  // 4 m is high enough to be still falling at the check: at 9.81 m/s² a 0.3 s fall covers only
  // about 0.44 m.
  r.rb.setPosition(r.position() + glm::vec3(0.0f, 4.0f, 0.0f));
  r.seconds(0.3);
  EXPECT_FALSE(r.rear.isGrounded());
  // Still above the speed at which rolling sounds, so only the missing ground contact can explain
  // the silence.
  EXPECT_GT(r.bike.bikeSpeed, BikeRideSound::kMinSpeed);
  EXPECT_EQ(s.rollLevel, 0.0f);
  EXPECT_FALSE(roll.isPlaying());
}

TEST(BikeRideSoundTest, CrashSoundsOnceAndAgainAfterARestart) {
  BikeRig r;
  BikeRideSound& s = rideOf(r);
  r.bike.crashed = true;  // as a fail zone sets it
  r.steps(1);
  EXPECT_EQ(s.oneShotSource()->oneShotCount(), 1u);
  r.seconds(0.5);
  // The flag stays set for these 25 steps; only its change from false to true may sound.
  EXPECT_EQ(r.t.log.count("crash sound", "BIKE"), 1) << "once per crash";
  r.hub.restartBike = true;
  // The restart input is held for two steps and then released, or the bicycle would go on
  // restarting.
  r.steps(2);
  r.hub.restartBike = false;
  ASSERT_FALSE(r.bike.crashed);
  // Steps with the flag clear, so that the next crash is seen as a new one.
  r.steps(2);
  r.bike.crashed = true;
  r.steps(1);
  // The log counts over the whole test: one entry for each of the two crashes.
  EXPECT_EQ(r.t.log.count("crash sound", "BIKE"), 2);
}

TEST(BikeRideSoundTest, EveryBicycleSoundFollowsTheEffectVolume) {
  BikeRig r("Bicycle_MTB", kManager);
  SoundsManager* manager = SoundsManager::Instance();
  ASSERT_NE(manager, nullptr);
  BikeRideSound& s = rideOf(r);
  AudioSource& skid = *skidOf(r).skidSound;
  manager->SFX_VolumeChanged(0.5f);
  ASSERT_TRUE(r.rideUpTo(20.0f));
  r.hub.Vertical = 0.0f;  // coasting: roll and tick both sound
  r.seconds(0.3);
  ASSERT_GT(s.rollLevel, 0.0f);
  ASSERT_GT(s.tickLevel, 0.0f);
  // The level itself is not scaled; the effect volume is applied once on the way to the device. A
  // level of 0.4 would arrive as 0.2.
  EXPECT_NEAR(heardGain(r.t, s.rollSource()), s.rollLevel * 0.5f, kEps);
  EXPECT_NEAR(heardGain(r.t, s.tickSource()), s.tickLevel * 0.5f, kEps);
  // The skid and one-shot sources have no level of their own, so their volume is the effect volume
  // itself.
  EXPECT_NEAR(skid.volume, 0.5f, kEps);
  EXPECT_NEAR(s.oneShotSource()->volume, 0.5f, kEps);

  // The slider at 0: nothing of the bicycle is heard, skid and crash included.
  manager->SFX_VolumeChanged(0.0f);
  r.hub.rearBrakeOn = true;
  // The skid still counts as playing at volume 0: the slider silences sounds, it does not stop
  // their rules.
  ASSERT_TRUE(r.stepUntil([&] { return skid.isPlaying(); }, 2.0));
  r.bike.crashed = true;
  r.steps(2);
  for (const AudioSource* source : {s.rollSource(), s.tickSource(), &skid, s.oneShotSource()}) {
    EXPECT_EQ(source->voiceParams().gain, 0.0f) << source->describePath();
  }
  // Shows that the crash sound did go off, so the zero gain above is not just a sound that was
  // never started.
  EXPECT_GT(s.oneShotSource()->oneShotCount(), 0u);
}

// The ride scene: the manager's collection lists the bicycle's skid and
// one-shot sources, leaves the loops to the bicycle, and the slider reaches all.
TEST(BikeRideSoundTest, TheRidesCollectionLeavesTheLoopsToTheBicycle) {
  RideWorld t({2, 2, 0}, [] {
    Prefs::setInt(PrefKeys::kSoundFirstStartMarker, 1);
    Prefs::setFloat(PrefKeys::kVolumeSfx, 0.5f);
  });
  // Gives the ride time to start and the manager to collect its sources.
  t.runSeconds(2.5);
  SoundsManager* manager = SoundsManager::Instance();
  ASSERT_NE(manager, nullptr);
  GameObject* bike = t.bike();
  ASSERT_NE(bike, nullptr);
  BikeRideSound* ride = bike->getComponent<BikeRideSound>();
  ASSERT_NE(ride, nullptr);
  // Compares the very source, not its name or clip, as several sources sit on the same bicycle.
  auto listed = [&](const AudioSource* source) {
    for (const Ref<AudioSource>& entry : manager->sfxSource) {
      if (entry.get() == source) return true;
    }
    return false;
  };
  EXPECT_TRUE(listed(bike->getComponent<bike_sound>()->skidSound.get()));
  EXPECT_TRUE(listed(ride->oneShotSource()));
  // A loop's volume is its level times the effect volume. If the manager wrote a plain effect
  // volume to it, the level would be lost.
  EXPECT_FALSE(listed(ride->rollSource()));
  EXPECT_FALSE(listed(ride->tickSource()));
  // The slider is not touched in this test; the 0.5 comes from the stored preference.
  EXPECT_NEAR(ride->oneShotSource()->volume, 0.5f, kEps);
  // getComponent gives the first source on the object, so the order of the sources matters: one
  // added in front would take the place of the damage sound.
  EXPECT_EQ(bike->getComponent<AudioSource>(), bike->getComponent<PlayerHit>()->getComponent<AudioSource>());
  EXPECT_NE(bike->getComponent<AudioSource>(), ride->oneShotSource()) << "the rider's damage source stays first";

  // The bicycle rolling at speed: the loop plays at its level × 0.5.
  bike->getComponent<Rigidbody>()->setVelocity(bike->transform()->forward() * 6.0f);
  // 6 m/s is 21.6 km/h, fast enough for the roll to be heard.
  t.frame(20);
  // With a level of 0 the comparison below would hold for a silent loop too.
  ASSERT_GT(ride->rollLevel, 0.0f);
  EXPECT_NEAR(ride->rollSource()->volume, ride->rollLevel * 0.5f, kEps);
}

TEST(BikeRideSoundTest, AHurdleHitThudsOnceAndTheDamageStillCounts) {
  RideWorld t;
  t.frame(10);
  GameObject* bike = t.bike();
  BikeRideSound* ride = bike->getComponent<BikeRideSound>();
  ASSERT_NE(ride, nullptr);
  const glm::vec3 p = bike->transform()->position();
  // The box is 0.3 m deep and centred 1.6 m ahead, so its near face is 1.45 m from the bicycle's
  // origin. At 4 m/s that takes less than 0.4 s.
  GameObject* hurdle = makeStaticBox(t.world(), "TestHurdle", p + glm::vec3(0, 0.1f, 1.6f), {2.0f, 0.8f, 0.3f});
  hurdle->setTag("Hurdle");
  bike->getComponent<Rigidbody>()->setVelocity({0, 0, 4});
  // frameUntil returns the frames used; reaching the limit of 60 means that no damage came.
  ASSERT_LT(t.frameUntil([&] { return t.damage() > 0.0f; }, 60), 60);
  EXPECT_EQ(ride->oneShotSource()->oneShotCount(), 1u);
  EXPECT_FALSE(ride->playHurdleHit()) << "a second thud right away is held back";
  // Just past the gap, counted from the thud of the hit.
  t.runSeconds(BikeRideSound::kHurdleGap + 0.05);
  EXPECT_TRUE(ride->playHurdleHit());

  // Without the riding sounds the hit is logged and the damage still taken.
  const float before = t.damage();
  // `ride` must not be used after this line.
  t.world().destroy(ride);
  t.frame();
  // Back to the first position, so the same hurdle is hit again from the same distance.
  t.placeBike(p);
  t.frame(5);
  bike->getComponent<Rigidbody>()->setVelocity({0, 0, 4});
  t.frameUntil([&] { return t.damage() > before; }, 60);
  // Compared with the damage before the second run, since the first hit's damage is still counted.
  EXPECT_GT(t.damage(), before);
  EXPECT_TRUE(t.log.contains("hurdle thud skipped", "RIDE"));
}

}  // namespace
}  // namespace fw::test
