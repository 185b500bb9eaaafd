// The audience: crowd animations from the start, cheering the won ride (every
// spectator, whatever order their waits are tested in), staying calm after a
// fail, and the spectators that never react.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "levels/CharacterPlacement.h"
#include "tests/characters/CharacterTestKit.h"

namespace fw::test {
namespace {

using piece::ride;
using piece::spectator;

std::vector<std::string> crowd(int cheering, bool victories = true) {
  // The spectators come after the GameManager, so their waits are tested
  // after the ride's win routine has cleared its one-frame signal.
  std::vector<std::string> objects = {ride()};
  for (int i = 0; i < cheering; ++i) {
    objects.push_back(
        spectator(str("Fan", i), {2, 0, static_cast<float>(i)}, "CharacterAudienceAI", victories, i == 0));
  }
  objects.push_back(spectator("Calm", {2, 0, -1}, "CharacterOrroAudienceAI"));
  return objects;
}

TEST(CharacterAudienceAITest, EverySpectatorCheersTheWonRideAndTheCalmOneKeepsWatching) {
  CharacterWorld t(crowd(5));
  t.runSeconds(1.0);
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(contains(CharacterPlacement::crowdStates(), CharacterWorld::state(t.find(str("Fan", i)))));
  }
  const std::string calm = CharacterWorld::state(t.find("Calm"));
  EXPECT_TRUE(contains(CharacterPlacement::crowdStates(), calm));
  t.gm()->isWin = true;  // the finish
  t.frame(3);
  EXPECT_TRUE(t.gm()->levelWon);
  EXPECT_FALSE(t.gm()->isWin);  // the one-frame signal is gone already
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(contains(CharacterPlacement::cheerStates(), CharacterWorld::state(t.find(str("Fan", i)))))
        << "Fan" << i << " missed the win";
  }
  EXPECT_TRUE(t.find("Fan0")->getComponent<AudioSource>()->isPlaying());  // the crowd's cheer
  t.runSeconds(3.5);  // before the ride stops the clock on the complete panel
  EXPECT_EQ(CharacterWorld::state(t.find("Calm")), calm);
}

TEST(CharacterAudienceAITest, AFailedRideLeavesTheCrowdWatchingEvenIfTheFinishComesAfter) {
  // One spectator before the GameManager too: its wait is tested before the
  // ride's win routine sees (and refuses) the late finish.
  std::vector<std::string> objects = crowd(3);
  objects.insert(objects.begin(), spectator("Early", {2, 0, -2}, "CharacterAudienceAI"));
  CharacterWorld t(objects);
  t.runSeconds(1.0);
  t.find("Canvas/Meter")->getComponent<Image>()->setFillAmount(1.0f);  // full damage: the ride fails
  t.frame(30);  // (the fail stops the clock: frames, not seconds)
  EXPECT_EQ(t.gm()->ending(), GameManager::Ending::Failed);
  t.gm()->isWin = true;  // a finish after the fail is no win
  t.frame(60);
  EXPECT_FALSE(t.gm()->levelWon);
  for (const char* name : {"Early", "Fan0", "Fan1", "Fan2"}) {
    EXPECT_TRUE(contains(CharacterPlacement::crowdStates(), CharacterWorld::state(t.find(name)))) << name;
  }
  EXPECT_FALSE(t.find("Fan0")->getComponent<AudioSource>()->isPlaying());
}

TEST(CharacterAudienceAITest, AnEmptyVictoryListSkipsTheCheerWithALogLine) {
  CharacterWorld t(crowd(1, /*victories=*/false));
  t.runSeconds(1.0);
  const std::string before = CharacterWorld::state(t.find("Fan0"));
  t.gm()->isWin = true;
  t.runSeconds(1.0);
  EXPECT_TRUE(t.log.contains("victoryAnimationsNames is empty", "CONFIG"));
  EXPECT_EQ(CharacterWorld::state(t.find("Fan0")), before);
  EXPECT_EQ(t.world().faultCount(), 0u);
}

}  // namespace
}  // namespace fw::test
