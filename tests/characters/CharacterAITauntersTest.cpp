// The taunting character: its random ranges, waking, facing, the taunt and
// its spoken clip (once per start), and a taunt without its sound.
#include <set>

#include <gtest/gtest.h>

#include "characters/CharacterAITaunters.h"
#include "common/PrefKeys.h"
#include "engine/prefs/Prefs.h"
#include "levels/CharacterPlacement.h"
#include "tests/characters/CharacterTestKit.h"

namespace fw::test {
namespace {

using piece::ground;
using piece::ride;
using piece::rider;
using piece::sounds;
using piece::taunter;

// The result of the lookup is dereferenced unchecked, so the name must belong to an object in the
// scene. The returned pointer refers to a component of that world and must not outlive it.
CharacterAITaunters* taunting(CharacterWorld& t, const std::string& name = "Taunter") {
  return t.find(name)->getComponent<CharacterAITaunters>();
}

TEST(CharacterAITauntersTest, TauntersDrawTheirOwnWholeNumberRanges) {
  // The rider starts 100 units off, well past the largest wake distance of 34, while all twelve
  // taunters share the origin, so only their own draws can set them apart.
  std::vector<std::string> objects = {sounds(), ride(), ground(), rider({0, 0, 100})};
  for (int i = 0; i < 12; ++i) objects.push_back(taunter(str("Taunter", i), {0, 0, 0}));
  CharacterWorld t(objects);
  std::set<float> wake;
  for (int i = 0; i < 12; ++i) {
    CharacterAITaunters* c = taunting(t, str("Taunter", i));
    EXPECT_GE(c->reactiveDistance, 25.0f);
    EXPECT_LE(c->reactiveDistance, 34.0f);
    EXPECT_GE(c->attackingDistance, 5.0f);
    EXPECT_LE(c->attackingDistance, 9.0f);
    // A float equal to its own floor has no fraction, so together with the bounds above this
    // allows only 25 to 34 here and 5 to 9 below.
    EXPECT_EQ(c->reactiveDistance, std::floor(c->reactiveDistance));
    EXPECT_EQ(c->attackingDistance, std::floor(c->attackingDistance));
    EXPECT_FLOAT_EQ(t.find(str("Taunter", i))->getComponent<AudioSource>()->volume, 0.5f);
    wake.insert(c->reactiveDistance);
  }
  // The set drops duplicates, so this fails only if all twelve drew the same distance.
  EXPECT_GT(wake.size(), 1u) << "a crowd of taunters at one spot wakes at staggered distances";
}

TEST(CharacterAITauntersTest, ATaunterWakesWithinItsRangeFacesTheRiderAndSpeaksOnce) {
  CharacterWorld t({sounds(), ride(), ground(), rider({0, 0, 60}), taunter("Taunter", {0, 0, 0})});
  // The rider's positions below are worked out from the drawn distance, so the test holds for any
  // draw: 30 gives z = -30.5 outside the range and -29.5 inside it.
  CharacterAITaunters* c = taunting(t);
  GameObject* character = t.find("Taunter");
  AudioSource* voice = character->getComponent<AudioSource>();
  const glm::quat before = character->transform()->rotation();
  // Just outside its range: still idle, unturned, silent.
  t.moveRider({0, 0, -(c->reactiveDistance + 0.5f)});
  t.runSeconds(2.0);
  EXPECT_EQ(character->transform()->rotation(), before);
  EXPECT_TRUE(contains(CharacterPlacement::idleStates(), CharacterWorld::state(character)));
  EXPECT_FALSE(voice->isPlaying());
  // Just inside: it turns round to the rider behind it, taunts and speaks.
  t.moveRider({0, 0, -(c->reactiveDistance - 0.5f)});
  t.frame(2);
  // Both directions are unit length, so a dot product of 1 means the character looks straight down
  // -z, where the rider now is.
  EXPECT_NEAR(glm::dot(character->transform()->forward(), glm::vec3(0, 0, -1)), 1.0f, 1e-4f);
  EXPECT_TRUE(contains(CharacterPlacement::tauntStates(), CharacterWorld::state(character)))
      << CharacterWorld::state(character);
  EXPECT_TRUE(voice->isPlaying());
  ASSERT_TRUE(voice->clip);
  EXPECT_FALSE(voice->loop);
  EXPECT_EQ(Prefs::getString(PrefKeys::animation("Taunter")), "taunt");
  // Away and back again: a new taunt animation, but the voice stays quiet.
  t.runSeconds(4.0);
  // The first playback must be over here, or the silence check after the second taunt could not
  // tell a repeat from a leftover.
  EXPECT_FALSE(voice->isPlaying());
  // At 60 units the rider is beyond any possible wake distance, so the character has to fall back
  // to idle before it can be woken again.
  t.moveRider({0, 0, -60});
  t.runSeconds(2.5);
  EXPECT_EQ(Prefs::getInt(PrefKeys::tauntAnimation("Taunter")), 0);
  EXPECT_TRUE(contains(CharacterPlacement::idleStates(), CharacterWorld::state(character)));
  // This is 8 to 12 units away: outside the attacking distance, yet inside even the smallest wake
  // distance of 25.
  t.moveRider({0, 0, -(c->attackingDistance + 3.0f)});
  t.runSeconds(2.5);
  EXPECT_TRUE(contains(CharacterPlacement::tauntStates(), CharacterWorld::state(character)));
  EXPECT_FALSE(voice->isPlaying());
  EXPECT_EQ(t.world().faultCount(), 0u);
}

TEST(CharacterAITauntersTest, ARiderStoppedWithinAttackingDistanceGetsNoNewGroup) {
  // Two units is less than the smallest attacking distance of 5, so the rider is within it
  // whatever was drawn.
  CharacterWorld t({sounds(), ride(), ground(), rider({0, 0, 2}), taunter("Taunter", {0, 0, 0})});
  GameObject* character = t.find("Taunter");
  t.runSeconds(1.0);
  // The exact state is kept, because a switch to another taunt state would still pass the group
  // check.
  const std::string taunt = CharacterWorld::state(character);
  EXPECT_TRUE(contains(CharacterPlacement::tauntStates(), taunt));
  t.runSeconds(6.0);
  EXPECT_EQ(CharacterWorld::state(character), taunt);
  EXPECT_EQ(Prefs::getInt(PrefKeys::animationIdle("Taunter")), 0);
}

TEST(CharacterAITauntersTest, ATauntWithoutItsVoiceStillPlaysItsAnimation) {
  // The flag picks which part is absent: false leaves out the sound manager altogether, true adds
  // one without taunt clips.
  for (bool manager : {false, true}) {
    SCOPED_TRACE(manager ? "no taunt clips" : "no sound manager");
    std::vector<std::string> objects = {ride(), ground(), rider({0, 0, 3}), taunter("Taunter", {0, 0, 0})};
    if (manager) objects.push_back(sounds(true, false));
    CharacterWorld t(objects);
    t.runSeconds(0.5);
    EXPECT_TRUE(contains(CharacterPlacement::tauntStates(), CharacterWorld::state(t.find("Taunter"))));
    EXPECT_TRUE(t.log.contains(manager ? "tauntClip" : "no SoundsManager in the scene; taunt sound skipped"))
        << t.log.joined();
    EXPECT_FALSE(t.find("Taunter")->getComponent<AudioSource>()->isPlaying());
    // A missing sound may be logged but must not count as a fault.
    EXPECT_EQ(t.world().faultCount(), 0u);
  }
}

}  // namespace
}  // namespace fw::test
