// The ride start of the real "GamePlay" scene: which level and bicycle ride,
// where the bicycle stands, the opening panel and caption, and what happens
// to stored choices the scene cannot honour.
#include <string>

#include <gtest/gtest.h>

#include "bike/camSwitcher.h"
#include "engine/core/Time.h"
#include "engine/math/Euler.h"
#include "engine/ui/Button.h"
#include "levels/LevelCourse.h"
#include "tests/ride/ContentCopy.h"
#include "tests/ride/RideTestKit.h"

namespace fw::test {
namespace {

float angleBetween(const glm::quat& a, const glm::quat& b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b)))));
}

TEST(GameManagerStartTest, RidesTheChosenLevelOfTheChosenSetWithTheChosenBicycle) {
  struct Case {
    RideChoice choice;
    const char* levelPath;
    float timeLimit;
    bool oldSet;
  };
  for (const Case& c :
       {Case{{1, 3, 1}, "Levels/SeaTracks/03", 110.0f, true}, Case{{2, 2, 0}, "Levels/FunMode/02", 95.0f, false},
        Case{{3, 3, 1}, "Levels/FunMode/03", 100.0f, false}}) {
    SCOPED_TRACE(c.levelPath);
    RideWorld t(c.choice, [] { Prefs::setInt(PrefKeys::kTotalCash, 95); });
    GameManager& gm = *t.gm;
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(gm.coinText->text, "95");
    EXPECT_EQ(gm.levelText->text, "Level: " + std::to_string(c.choice.level));
    // The level's own name, from its file, beside the number.
    ASSERT_TRUE(gm.levelNameText);
    const LevelCourse* course = t.world().findObject(c.levelPath)->getComponent<LevelCourse>();
    ASSERT_TRUE(course != nullptr && course->spec);
    EXPECT_FALSE(course->spec->name.empty());
    EXPECT_EQ(gm.levelNameText->text, course->spec->name);
    EXPECT_EQ(gm.levelTime, c.timeLimit);
    EXPECT_EQ(gm.playerCam.get(), t.world().findObject("CamSwitch"));
    // Exactly the chosen level is switched on, in the chosen set.
    int active = 0;
    for (auto* list : {&gm.oldLevels, &gm.newLevels}) {
      ASSERT_EQ(list->size(), 15u);
      for (const LevelData& l : *list) active += l.levelObj && l.levelObj->activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(active, 1);
    GameObject* level = t.world().findObject(c.levelPath);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->activeSelf());
    // The chosen bicycle alone, standing on the start point.
    for (std::size_t i = 0; i < gm.playerCycles.size(); ++i) {
      EXPECT_EQ(gm.playerCycles[i]->activeSelf(), static_cast<int>(i) == c.choice.player);
    }
    GameObject* bike = gm.playerCycles[static_cast<std::size_t>(c.choice.player)].get();
    Transform* startPoint = level->transform()->find("StartPoint");
    ASSERT_NE(startPoint, nullptr);
    EXPECT_LT(glm::distance(bike->transform()->position(), startPoint->position()), 0.05f);
    EXPECT_LT(angleBetween(bike->transform()->rotation(), startPoint->rotation()), 1.0f);
    // Air resistance 0.5 in the old set only; the template's own value otherwise.
    EXPECT_EQ(bike->getComponent<bicycle_code>()->airRes, c.oldSet ? 0.5f : 0.85f);
    // The rig follows the bicycle.
    auto* rig = gm.playerCam->getComponent<camSwitcher>();
    ASSERT_NE(rig, nullptr);
    EXPECT_TRUE(rig->enabled());
    EXPECT_EQ(rig->cameraTarget.get(), bike->transform());
    EXPECT_TRUE(t.onlyPanel("Play"));
  }
}

TEST(GameManagerStartTest, LevelOneOpensWithTheLastPanelUnlessMockUpIsSet) {
  {
    RideWorld t({2, 1, 0});
    EXPECT_TRUE(t.onlyPanel(t.gm->panelObjs.back()->name()));
    EXPECT_EQ(t.gm->panelObjs.back()->name(), "Tutorial");
    // The welcome card holds the ride until its button is pressed.
    EXPECT_EQ(Time::timeScale(), GameManager::kPausedTimeScale);
    const float limit = t.gm->levelTime;
    t.frame(180);
    EXPECT_EQ(t.gm->levelTime, limit);
    t.world().findObject("Canvas/Tutorial/Card/Go")->getComponent<Button>()->press();
    EXPECT_TRUE(t.onlyPanel("Play"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    t.frame(61);
    EXPECT_EQ(t.gm->levelTime, limit - 1.0f);
  }
  {
    RideWorld t({2, 1, 0}, [] { Prefs::setInt(PrefKeys::kMockUp, 1); });
    EXPECT_TRUE(t.onlyPanel("Play"));
  }
}

TEST(GameManagerStartTest, StoredChoicesOutOfRangeRideTheNearestEntryWithAConfigurationError) {
  struct Case {
    int level, player;
    int ridden, bike;  // level number and bicycle position that ride
    const char* logged;
  };
  // Three levels per set are present; slots 4 to 15 are empty.
  ContentCopy content;
  content.keepFirstLevels(3);
  for (const Case& c : {Case{0, 0, 1, 0, "stored \"Level\" is 0"}, Case{20, 0, 3, 0, "stored \"Level\" is 20"},
                        Case{7, 0, 3, 0, "stored \"Level\" is 7"}, Case{-4, 0, 1, 0, "stored \"Level\" is -4"},
                        Case{2, 5, 2, 3, "stored \"Player\" is 5"}, Case{2, -1, 2, 0, "stored \"Player\" is -1"}}) {
    SCOPED_TRACE(c.logged);
    RideWorld t({2, c.level, c.player});
    EXPECT_TRUE(t.log.contains(c.logged, "CONFIG"));
    GameObject* level = t.world().findObject(str("Levels/FunMode/0", c.ridden));
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->activeSelf());
    EXPECT_TRUE(t.gm->playerCycles[static_cast<std::size_t>(c.bike)]->activeSelf());
    // The level that rides is the one stored, so caption, unlock and next level agree with it.
    EXPECT_EQ(Prefs::getInt(PrefKeys::kLevel), c.ridden);
    EXPECT_EQ(t.gm->levelText->text, str("Level: ", c.ridden));
    // The bicycle choice is the bicycle screen's: left as it was.
    EXPECT_EQ(Prefs::getInt(PrefKeys::kPlayer), c.player);
  }
}

TEST(GameManagerStartTest, FirstStartRidesLevelOneOfTheNewSet) {
  RideWorld t({}, {}, /*storeChoice=*/false);  // nothing stored: mode 0, level 0, bicycle 0
  EXPECT_TRUE(t.log.contains("stored \"Level\" is 0", "CONFIG"));
  EXPECT_TRUE(t.world().findObject("Levels/FunMode/01")->activeSelf());
  EXPECT_TRUE(t.onlyPanel("Tutorial"));
}

TEST(GameManagerStartTest, InstanceAnswersTheScenesManagerOrOneInertNewOne) {
  {
    RideWorld t;
    EXPECT_EQ(GameManager::Instance(), t.gm);
    EXPECT_EQ(GameManager::Instance(), t.gm);
  }
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Empty"}]})"));
  Prefs::setInt(PrefKeys::kTotalCash, 95);
  GameManager* made = GameManager::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(GameManager::Instance(), made);
  EXPECT_EQ(made->name(), "GameManager");
  EXPECT_EQ(t.world().findObjectsOfType<GameManager>().size(), 1u);
  t.frame(3);
  // Inert: no ride start, no routines.
  EXPECT_TRUE(made->isInert());
  EXPECT_EQ(t.world().routines().count(), 0u);
  // AddCoins through it still pays.
  made->AddCoins(5);
  EXPECT_EQ(Prefs::getInt(PrefKeys::kTotalCash), 100);
}

TEST(GameManagerStartTest, TheCatalogueKeepsFifteenSlotsPerSetAndNamesTheMissingOnes) {
  ContentCopy content;
  content.keepFirstLevels(3);
  RideWorld t;
  for (auto* list : {&t.gm->oldLevels, &t.gm->newLevels}) {
    ASSERT_EQ(list->size(), 15u);
    for (std::size_t i = 0; i < list->size(); ++i) EXPECT_EQ(static_cast<bool>((*list)[i].levelObj), i < 3) << i;
  }
  EXPECT_TRUE(t.log.contains("SeaTracks: no level file for slots 04, 05", "LEVEL"));
  EXPECT_TRUE(t.log.contains("FunMode: no level file for slots 04, 05", "LEVEL"));
  // Levels that do not ride are not built: their roots stay empty.
  // (StartPoint, Track, Course, Finish, Scenery and, for its wet patches, Puddles.)
  EXPECT_EQ(t.world().findObject("Levels/FunMode/02")->transform()->childCount(), 6);
  GameObject* other = nullptr;
  t.world().forEachObject(
      [&](GameObject& o) {
        if (o.path() == "Levels/FunMode/03") other = &o;
      },
      true);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->transform()->childCount(), 0);
}

}  // namespace
}  // namespace fw::test
