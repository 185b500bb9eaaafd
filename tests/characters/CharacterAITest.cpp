// The throwing character: waking, facing, taunting, taking an object, the
// throw and its release, the homing flight, and what a hit or a miss leaves.
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "characters/CharacterAI.h"
#include "characters/ObjectToBeHit.h"
#include "common/PrefKeys.h"
#include "engine/animation/AnimationLoader.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Euler.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "levels/CharacterPlacement.h"
#include "tests/characters/CharacterTestKit.h"

namespace fw::test {
namespace {

using piece::ground;
using piece::ride;
using piece::rider;
using piece::sounds;
using piece::thrower;

CharacterAI* ai(CharacterWorld& t, const char* name = "Thrower") { return t.find(name)->getComponent<CharacterAI>(); }

// Gives the unsigned angle in degrees between the forward axis (+z) of q and the level direction
// from one point to the other. Only d is flattened, so a tilt of the character also adds to the
// angle. The points must differ in x or z, or normalising a zero vector yields NaN. The clamp
// keeps a dot product that rounding pushed just past 1 from making acos return NaN.
float yawTowards(const glm::quat& q, const glm::vec3& from, const glm::vec3& to) {
  glm::vec3 facing = q * glm::vec3(0, 0, 1);
  glm::vec3 d = to - from;
  d.y = 0;
  return glm::degrees(std::acos(glm::clamp(glm::dot(glm::normalize(facing), glm::normalize(d)), -1.0f, 1.0f)));
}

TEST(CharacterAITest, ARiderBeyondReactiveDistanceLeavesItIdleAndUnturned) {
  // The rider is sqrt(12² + 40²), about 41.8 units away, past the default reactive distance of 30.
  // It also stands off the +z axis, so a turn towards it would show as a changed rotation.
  CharacterWorld t({sounds(), ride(), ground(), rider({12, 0, 40}), thrower("Thrower", {0, 0, 0})});
  GameObject* character = t.find("Thrower");
  const glm::quat before = character->transform()->rotation();
  const std::string firstIdle = CharacterWorld::state(character);
  EXPECT_TRUE(contains(CharacterPlacement::idleStates(), firstIdle)) << firstIdle;
  const float power = ai(t)->throwPower;
  EXPECT_GE(power, 20.0f);
  EXPECT_LE(power, 29.0f);
  // Equality with its own floor rejects a fraction such as 24.5, so the power must be one of the
  // whole numbers 20 to 29.
  EXPECT_EQ(power, std::floor(power));
  t.runSeconds(5.0);
  EXPECT_EQ(character->transform()->rotation(), before);
  EXPECT_EQ(CharacterWorld::state(character), firstIdle);
  EXPECT_EQ(t.thrownCopies(), 0);
  // The defaults "unset" and 7 differ from the expected values, so these three checks pass only if
  // the keys were really written at start, not merely absent.
  EXPECT_EQ(Prefs::getString(PrefKeys::animation("Thrower"), "unset"), "");
  EXPECT_EQ(Prefs::getInt(PrefKeys::tauntAnimation("Thrower"), 7), 0);
  EXPECT_EQ(Prefs::getInt(PrefKeys::animationIdle("Thrower"), 7), 0);
}

TEST(CharacterAITest, ARiderInTauntRangeIsFacedAndTauntedWithTheObjectInHand) {
  CharacterWorld t({sounds(), ride(), ground(), rider({40, 0, 0}), thrower("Thrower", {0, 0, 0})});
  GameObject* character = t.find("Thrower");
  t.moveRider({12, 0, 16});  // 20 m: inside 30, outside 15
  t.runSeconds(1.5);
  EXPECT_LT(yawTowards(character->transform()->rotation(), {0, 0, 0}, {12, 0, 16}), 0.5f);
  EXPECT_TRUE(contains(CharacterPlacement::tauntStates(), CharacterWorld::state(character)))
      << CharacterWorld::state(character);
  EXPECT_NE(character->getComponent<AudioSource>(), nullptr);
  GameObject* held = ai(t)->clone.get();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->transform()->parent(), ai(t)->objectTransform.get());
  // A single body shows that none was added beside the one the template brings. The mass of 0.45
  // checked below tells it apart from the body of mass 1 that a template without one receives.
  EXPECT_EQ(held->getComponents<Rigidbody>().size(), 1u);  // the template's own body
  EXPECT_TRUE(held->getComponent<Rigidbody>()->isKinematic);
  EXPECT_FALSE(held->getComponent<Rigidbody>()->useGravity);
  EXPECT_FLOAT_EQ(held->getComponent<Rigidbody>()->mass, 0.45f);
  EXPECT_FALSE(ai(t)->isFired);
  EXPECT_EQ(Prefs::getString(PrefKeys::animation("Thrower")), "taunt");
  // The object rides along with the hand while the character taunts.
  t.runSeconds(3.0);
  EXPECT_FALSE(ai(t)->isFired);
  // Three more seconds of taunting must not take another object: the character keeps the one it
  // already holds.
  EXPECT_EQ(t.thrownCopies(), 1);
  EXPECT_LT(glm::distance(held->transform()->position(), ai(t)->objectTransform->position()), 1e-4f);

  // Out of range: the taunt flag clears and one idle starts; back in: a new taunt.
  t.moveRider({0, 0, -45});
  // At 45 units the rider is beyond the reactive distance of 30. The taunt and idle flags swap
  // here, and the taunt flag returns to 1 once the rider is back at 20.
  t.runSeconds(2.5);
  EXPECT_EQ(Prefs::getInt(PrefKeys::tauntAnimation("Thrower")), 0);
  EXPECT_EQ(Prefs::getInt(PrefKeys::animationIdle("Thrower")), 1);
  EXPECT_TRUE(contains(CharacterPlacement::idleStates(), CharacterWorld::state(character)));
  t.moveRider({0, 0, 20});
  t.runSeconds(2.5);
  EXPECT_EQ(Prefs::getInt(PrefKeys::tauntAnimation("Thrower")), 1);
  EXPECT_TRUE(contains(CharacterPlacement::tauntStates(), CharacterWorld::state(character)));
  // Waking a second time reuses the object still in the hand, so the count stays at one.
  EXPECT_EQ(t.thrownCopies(), 1);
}

TEST(CharacterAITest, ARiderWithinAttackingDistanceIsHitOnceWithDamageAndOneDamageClip) {
  CharacterWorld t({sounds(), ride(), ground(), rider({0, 0, 40}), thrower("Thrower", {0, 0, 0})});
  // 20 units lies inside the reactive distance of 30 but outside the attacking distance of 15, so
  // the object is taken and held. That gives the test a chance to keep a reference to it before
  // the throw.
  t.moveRider({0, 0, 20});
  t.runSeconds(1.0);
  // The object is destroyed after the hit. A Ref turns false at that point, which the later check
  // relies on; a raw pointer would be left dangling.
  Ref<GameObject> object(ai(t)->clone.get());
  ASSERT_TRUE(object);
  t.moveRider({0, 0, 10});
  // until() returns the number of frames it ran, so a result equal to the limit of 180 is read as
  // a throw that did not come.
  const int released = t.until([&] { return ai(t)->isFired; }, 180);
  EXPECT_LT(released, 180) << "the throw's release event never came";
  EXPECT_EQ(CharacterWorld::state(t.find("Thrower")), "Throw");
  EXPECT_EQ(object->transform()->parent(), nullptr);
  EXPECT_FALSE(object->getComponent<Rigidbody>()->isKinematic);
  EXPECT_TRUE(object->getComponent<Rigidbody>()->useGravity);
  ObjectToBeHit* hit = object->getComponent<ObjectToBeHit>();
  t.until([&] { return hit->hasHit(); }, 120);
  ASSERT_TRUE(hit->hasHit());
  EXPECT_GT(t.damage(), 0.0f);
  // The meter is full at 1, so a single hit has to cost something but less than a tenth of the
  // whole.
  EXPECT_LT(t.damage(), 0.1f);
  EXPECT_EQ(t.riderObject()->getComponent<AudioSource>()->oneShotCount(), 1u);
  t.runSeconds(0.6);
  EXPECT_FALSE(object);
  // Victory then taunt were asked for in one step: the taunt plays. It stays.
  EXPECT_TRUE(contains(CharacterPlacement::tauntStates(), CharacterWorld::state(t.find("Thrower"))));
  // A thrower that misses is removed 10 seconds after the impact. Waiting 12 seconds shows that a
  // hit leaves it in the scene.
  t.runSeconds(12.0);
  ASSERT_NE(t.find("Thrower"), nullptr);
  // At most one throw per character start.
  EXPECT_EQ(t.thrownCopies(), 0);
  // Leaving to 40 units and coming back to 5 crosses both distances again, which must not make the
  // character take a second object.
  t.moveRider({0, 0, 40});
  t.runSeconds(1.0);
  t.moveRider({0, 0, 5});
  t.runSeconds(2.0);
  EXPECT_EQ(t.thrownCopies(), 0);
  EXPECT_EQ(t.world().faultCount(), 0u);
}

TEST(CharacterAITest, AThrowAtPower25ReachesAStillTarget15UnitsAwayInAboutSixTenths) {
  // The rider wakes the character; the aim point is a bare marker in the air.
  CharacterWorld t({sounds(), ride(), ground(), rider({0, 0, 25}, /*target=*/false), thrower("Thrower", {0, 0, 0}),
                    R"({"name": "Mark", "tag": "Target", "position": [0, 0, 0]})"});
  t.runSeconds(0.5);
  CharacterAI* c = ai(t);
  ASSERT_TRUE(c->clone);
  const glm::vec3 hand = c->objectTransform->position();
  // The mark is placed relative to the hand's actual position, so the distance is sqrt(9² + 12²) =
  // 15 wherever the animation holds the hand. At power 25 the flight should last 15 / 25 = 0.6
  // seconds.
  const glm::vec3 mark = hand + glm::vec3(9.0f, 0.0f, 12.0f);  // 15 units
  t.find("Mark")->transform()->setPosition(mark);
  c->throwPower = 25.0f;
  Ref<GameObject> object(c->clone.get());
  // The rider at 25 units is in reactive range but not in attacking range, so the character does
  // not throw by itself. Calling the release directly leaves the throw animation out of the
  // measured time.
  c->Throwing();
  const double from = Time::time();
  // The marker has no collider, so nothing is struck on arrival and the object can be measured
  // right on the point.
  const int frames = t.until([&] { return glm::distance(object->transform()->position(), mark) < 1e-4f; }, 120);
  const double took = Time::time() - from;
  EXPECT_NEAR(took, 0.6, 2.0 / 60.0) << frames << " frames";
  // Homing kept it on the mark whatever gravity did in between.
  EXPECT_NEAR(object->transform()->position().y, mark.y, 1e-4f);
}

TEST(CharacterAITest, AMissSendsTheThrowerToIdleAndRemovesIt10SecondsAfterTheImpact) {
  // The rider at 10 units provokes the throw but carries no aim point. The only "Target" is inside
  // the post, so the object flies there and the rider takes neither damage nor sound.
  CharacterWorld t({sounds(), ride(), ground(), rider({0, 0, 10}, /*target=*/false), piece::post({4, 0, 8}),
                    thrower("Thrower", {0, 0, 0})});
  // Held as a Ref because the character itself is removed during this test and the last checks
  // must be able to see that.
  Ref<GameObject> character(t.find("Thrower"));
  t.until([&] { return ai(t)->isFired; }, 240);
  ASSERT_TRUE(ai(t)->isFired);
  ObjectToBeHit* hit = ai(t)->clone->getComponent<ObjectToBeHit>();
  t.until([&] { return hit->hasHit(); }, 120);
  ASSERT_TRUE(hit->hasHit());
  EXPECT_EQ(t.damage(), 0.0f);
  EXPECT_EQ(t.riderObject()->getComponent<AudioSource>()->oneShotCount(), 0u);
  t.runSeconds(0.3);
  EXPECT_TRUE(contains(CharacterPlacement::idleStates(), CharacterWorld::state(character.get())));
  // With the 0.3 seconds above this makes 9.8 seconds since the impact, and the next wait makes
  // 10.2, so the two checks enclose the 10 second mark.
  t.runSeconds(9.5);
  EXPECT_TRUE(character);
  t.runSeconds(0.4);
  EXPECT_FALSE(character);
  EXPECT_EQ(t.world().faultCount(), 0u);
}

// ---------------------------------------------------------------- the release

// A controller whose throw loops and fires its release event every 0.3 s pass.
constexpr const char* kLoopingThrow = R"({"layers": [{"name": "Base", "states": [
  {"name": "Idle", "clip": {"length": 1, "loop": true, "curves": {"root": {"position": [[0, 0, 0, 0]]}}}},
  {"name": "Taunt", "clip": {"length": 1, "loop": true, "curves": {"root": {"position": [[0, 0, 0, 0]]}}}},
  {"name": "Throw", "clip": {"length": 0.3, "loop": true, "curves": {"root": {"position": [[0, 0, 0, 0]]}},
                            "events": [{"time": 0.1, "function": "Throwing"}]}}]}]})";

TEST(CharacterAITest, AReleaseActsOnlyOnALiveObjectNotYetReleased) {
  CharacterWorld t({sounds(), ride(), ground(), rider({0, 0, 40}), thrower("Thrower", {0, 0, 0})});
  CharacterAI* c = ai(t);
  // These names must match the states of kLoopingThrow. That controller has no victory state, so
  // the victory list borrows "Taunt".
  c->idleAnimations = {"Idle"};
  c->tauntAnimations = {"Taunt"};
  c->throwAnimations = {"Throw"};
  c->victoryAnimations = {"Taunt"};
  t.find("Thrower")->getComponent<Animator>()->controller = AnimationLoader::controllerFromText(kLoopingThrow, "loop");
  t.frame();
  t.moveRider({0, 0, 30.5f});
  t.runSeconds(0.5);
  // Moving from 30.5 to 29.5 steps just across the reactive distance of 30, while staying far
  // outside the attacking distance of 15.
  t.moveRider({0, 0, 29.5f});  // wakes, takes the ball; the rider stays out of reach
  t.runSeconds(0.5);
  ASSERT_TRUE(c->clone);
  Ref<GameObject> ball(c->clone.get());
  t.moveRider({0, 0, 12.0f});
  t.until([&] { return c->isFired; }, 120);
  ASSERT_TRUE(c->isFired);
  // A few frames let the ball get clear of the hand before its position is sampled.
  t.frame(3);
  const glm::vec3 flying = ball->transform()->position();
  // The looping throw fires its release again and again: the ball is not pulled back.
  t.log.clear();
  for (int i = 0; i < 40 && ball; ++i) {
    t.frame();
    EXPECT_EQ(ball->transform()->parent(), nullptr);
    EXPECT_GT(glm::distance(ball->transform()->position(), c->objectTransform->position()), 0.3f);
  }
  // Without this line the distance checks would also pass if the event had fired only once. The
  // log entry proves that a repeated release arrived and was turned down.
  EXPECT_GT(t.log.count("Throwing again after the release; ignored", "CHAR"), 0);
  EXPECT_GT(glm::distance(flying, c->objectTransform->position()), 0.3f);
  // Once the ball is gone, a release touches nothing.
  t.runSeconds(1.0);
  EXPECT_FALSE(ball);
  c->Throwing();
  t.runSeconds(0.5);
  EXPECT_EQ(t.world().faultCount(), 0u);
}

TEST(CharacterAITest, ATemplateWithoutABodyGetsOneOfOneKilogram) {
  // The template sits under an inactive parent and has a collider but no Rigidbody. At 20 units
  // the character takes a copy and holds it without throwing, so the added body can be inspected
  // at rest.
  CharacterWorld t({sounds(), ride(), ground(), rider({0, 0, 20}),
                    R"({"name": "Stones", "active": false, "children": [{"name": "Stone", "components": [
                         {"type": "MeshRenderer", "mesh": "sphere"}, {"type": "SphereCollider", "radius": 0.1},
                         {"type": "ObjectToBeHit"}]}]})",
                    thrower("Thrower", {0, 0, 0}, 30.0f, 15.0f, {"Stones/Stone"})});
  t.runSeconds(0.5);
  ASSERT_TRUE(ai(t)->clone);
  auto bodies = ai(t)->clone->getComponents<Rigidbody>();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_FLOAT_EQ(bodies[0]->mass, 1.0f);
  EXPECT_TRUE(bodies[0]->isKinematic);
  EXPECT_FALSE(bodies[0]->useGravity);
}

// ---------------------------------------------------------------- sounds that are missing

TEST(CharacterAITest, AHitWithoutItsSoundStillDamagesAndRemovesTheObject) {
  struct Case {
    const char* why;
    bool manager, clips, riderSource;
    const char* logged;
  };
  for (const Case& c : {Case{"no manager", false, true, true, "no SoundsManager in the scene"},
                        Case{"no damage clips", true, false, true, "damageClip"},
                        Case{"no source on the rider", true, true, false, "no audio source for the damage sound"}}) {
    SCOPED_TRACE(c.why);
    std::vector<std::string> objects = {ride(), ground(), rider({0, 0, 40}, true, c.riderSource),
                                        thrower("Thrower", {0, 0, 0})};
    // Without a manager no sounds piece is added at all, so the clips flag has no effect in the
    // first case.
    if (c.manager) objects.push_back(sounds(c.clips, true));
    CharacterWorld t(objects);
    t.moveRider({0, 0, 10});
    t.until([&] { return ai(t)->isFired; }, 240);
    ASSERT_TRUE(ai(t)->isFired);
    Ref<GameObject> object(ai(t)->clone.get());
    ObjectToBeHit* hit = object->getComponent<ObjectToBeHit>();
    t.until([&] { return hit->hasHit(); }, 120);
    ASSERT_TRUE(hit->hasHit());
    EXPECT_GT(t.damage(), 0.0f);
    EXPECT_TRUE(t.log.contains(c.logged)) << t.log.joined();
    t.runSeconds(0.6);
    EXPECT_FALSE(object);
    EXPECT_EQ(t.world().faultCount(), 0u);
  }
}

// ---------------------------------------------------------------- facing

TEST(CharacterAITest, ACharacterAtTheRidersSpotOrStraightBelowItKeepsItsRotation) {
  // In both positions the level direction to the rider has zero length: one is the character's own
  // spot, the other is 6 units straight above it. Normalising that direction would give NaN, so
  // the rotation has to stay exactly as it was.
  for (const glm::vec3& riderAt : {glm::vec3(3, 0, 4), glm::vec3(3, 6, 4)}) {
    SCOPED_TRACE(riderAt.y);
    CharacterWorld t(
        {sounds(), ride(), ground(), rider(riderAt, /*target=*/false), thrower("Thrower", {3, 0, 4}, 30.0f, 0.5f)});
    GameObject* character = t.find("Thrower");
    // A yaw of 70 degrees differs from the starting rotation, so a reset to the default facing
    // would not go unnoticed.
    character->transform()->setRotation(Euler::toQuat({0, 70, 0}));
    const glm::quat before = character->transform()->rotation();
    t.runSeconds(2.5);
    const glm::quat after = character->transform()->rotation();
    EXPECT_FALSE(std::isnan(after.w) || std::isnan(after.x) || std::isnan(after.y) || std::isnan(after.z));
    EXPECT_EQ(after, before);
    // Half a metre aside, it turns to face the rider, upright.
    t.moveRider(riderAt + glm::vec3(-0.5f, 0, 0));
    t.runSeconds(1.2);
    EXPECT_LT(yawTowards(character->transform()->rotation(), {3, 0, 4}, riderAt + glm::vec3(-0.5f, 0, 0)), 0.5f);
    // In the second case the rider is still 6 units up, so a turn that followed the height would
    // tip the character backwards and fail here.
    EXPECT_NEAR(glm::dot(character->transform()->up(), glm::vec3(0, 1, 0)), 1.0f, 1e-5f);
  }
}

}  // namespace
}  // namespace fw::test
