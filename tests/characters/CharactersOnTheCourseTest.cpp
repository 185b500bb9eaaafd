// The people of a shipped level in the real gameplay scene: built from the
// level's slots, and a thrower's object hitting the real bicycle through the
// course's thrown-object component.
#include <gtest/gtest.h>

#include "characters/CharacterAI.h"
#include "characters/CharacterAITaunters.h"
#include "characters/CharacterAudienceAI.h"
#include "characters/ObjectToBeHit.h"
#include "engine/audio/AudioSource.h"
#include "tests/ride/RideTestKit.h"

namespace fw::test {
namespace {

TEST(CharactersOnTheCourseTest, AThrowerOfTheDuckPondHitsTheBicycleAndTheRideTakesTheDamage) {
  RideWorld t({2, 3, 0});  // FunMode 3: throwers at 50 (left) and 86 (right)
  GameObject* thrower = t.course("Course/People/Thrower_2");
  ASSERT_NE(thrower, nullptr);
  EXPECT_NE(t.course("Course/People/Taunter_1")->getComponent<CharacterAITaunters>(), nullptr);
  EXPECT_NE(t.course("Course/People/Audience_1/Spectator_1")->getComponent<CharacterAudienceAI>(), nullptr);
  auto* ai = thrower->getComponent<CharacterAI>();
  ASSERT_NE(ai, nullptr);
  // The point thrown objects fly at rides inside the bicycle's frame box.
  GameObject* aim = t.world().createObject("Target");
  aim->setTag("Target");
  aim->transform()->setParent(t.bike()->transform(), false);
  aim->transform()->setLocalPosition({0.0f, 0.45f, 0.0f});
  const glm::vec3 at = thrower->transform()->position();
  t.placeBike({0.0f, at.y + 0.45f, at.z - 9.0f});
  ASSERT_LT(t.frameUntil([&] { return ai->isFired; }, 300), 300) << "no throw";
  Ref<GameObject> object(ai->clone.get());
  ObjectToBeHit* hit = object->getComponent<ObjectToBeHit>();
  t.frameUntil([&] { return hit->hasHit(); }, 120);
  ASSERT_TRUE(hit->hasHit());
  EXPECT_GT(t.damage(), 0.0f);
  EXPECT_EQ(t.bike()->getComponent<AudioSource>()->oneShotCount(), 1u);  // one damage clip
  t.frame(40);
  EXPECT_FALSE(object);
  EXPECT_EQ(t.world().faultCount(), 0u);
}

}  // namespace
}  // namespace fw::test
