// Panels that fire placements and progression events, and panels that lay
// out the banners, remote positions included.
#include <gtest/gtest.h>

#include "ads/BannerTransformer.h"
#include "ads/PanelAdsController.h"
#include "engine/prefs/Prefs.h"
#include "sdk/mobileads/BannerView.h"
#include "sdk/mobileads/InterstitialAd.h"
#include "tests/ads/AdsFixture.h"

namespace fw::test {
namespace {

class PanelAdsTest : public AdsFixture {
 protected:
  // The singletons plus `panels` (objects, inactive), with the fail and pause placements on.
  void load(const std::string& panels, const std::string& fields = "") {
    std::string f = R"("FailAdsOnOff":true,"PauseAdsOnOff":true,"SmallBannerAdsOnOff":true,"LargeBannerAdsOnOff":true,
                      "smallBannerPosition":0,"largeBannerPosition":0)";
    // The guard avoids a trailing comma, which would break the JSON the fields are placed in.
    if (!fields.empty()) f += "," + fields;
    ASSERT_TRUE(loadServices(f, "," + panels));
    w().frame(3);
    // A failed assertion here leaves only load(), not the calling test. A loaded interstitial is
    // the precondition for the tests that expect an ad on screen.
    ASSERT_TRUE(record().interstitialAd && record().interstitialAd->isLoaded());
  }
  // As the tests use it, type 0 is a fail panel, 1 pause and 2 complete; status 0 fires when the
  // panel opens and 1 when it closes.
  static std::string panel(const char* name, int type, int status) {
    return std::string(R"({"name":")") + name +
           R"(","active":false,"components":[{"type":"PanelAdsController","panelType":)" + std::to_string(type) +
           R"(,"showStatus":)" + std::to_string(status) + "}]}";
  }
  // Target 0 is the small banner and 2 the large one; position 1 comes out as Bottom and 6 as
  // Center.
  static std::string bannerPanel(const char* name, int target, int position) {
    return std::string(R"({"name":")") + name +
           R"(","active":false,"components":[{"type":"BannerTransformer","targetBanner":)" + std::to_string(target) +
           R"(,"adPosition":)" + std::to_string(position) + "}]}";
  }
  GameObject* object(const std::string& name) {
    // The final true lets the search reach inactive objects, which every panel is until its first
    // show().
    GameObject* o = w().world().findFirstObject([&](GameObject& g) { return g.name() == name; }, true);
    EXPECT_NE(o, nullptr) << name;
    return o;
  }
  void show(const char* name, bool active) {
    if (GameObject* o = object(name)) o->setActive(active);
  }
  // Keeps only the names sent by the "events" client, in log order. Progression entries are left
  // out, so tests read those from the log directly.
  std::vector<std::string> events() {
    std::vector<std::string> out;
    for (const auto& line : AnalyticsLog::instance().recent()) {
      if (line.contains("event") && line["client"] == "events") out.push_back(line["event"]);
    }
    return out;
  }
};

TEST_F(PanelAdsTest, PausePanelOnHiddenShowsItsAdWhenItCloses) {
  load(panel("Pause", 1, 1));
  show("Pause", true);
  EXPECT_FALSE(interstitialUp());
  show("Pause", false);
  EXPECT_TRUE(interstitialUp());
}

TEST_F(PanelAdsTest, FailPanelShowsItsAdAndSendsEventsOnlyWhenAsked) {
  Prefs::setInt("Level", 4);
  Prefs::setString("GameMode", "SeaTracks");
  load(panel("Fail", 0, 0), R"("AutoAnalyticsForProgression":false)");
  show("Fail", true);
  EXPECT_TRUE(interstitialUp());
  EXPECT_TRUE(events().empty());
  closeAd();
  record().AutoAnalyticsForProgression = true;
  // The panel fires on opening, so it must be closed before it can fire again.
  show("Fail", false);
  show("Fail", true);
  ASSERT_EQ(events().size(), 1u);
  EXPECT_EQ(events()[0], "LevelFailed4");
  // With more than one mode the mode name is appended: level 4 in SeaTracks turns "LevelFailed4"
  // into "LevelFailed4SeaTracks".
  record().MorethanOneMode = true;
  show("Fail", false);
  show("Fail", true);
  EXPECT_EQ(events().back(), "LevelFailed4SeaTracks");
  // The progression entry follows the event entry of the same showing, so it is the last in the
  // log.
  const auto& last = AnalyticsLog::instance().recent().back();
  EXPECT_EQ(last["client"], "progression");
  EXPECT_EQ(last["status"], "fail");
  EXPECT_EQ(last["progression01"], "SeaTracks");
  EXPECT_EQ(last["score"], 4);
}

TEST_F(PanelAdsTest, EventsAreSentWithoutTheAdControllerAndGameStandsInForAnAbsentModeKey) {
  Prefs::setInt("Level", 7);
  load(panel("Complete", 2, 0), R"("AutoAnalyticsForProgression":true,"ModeString":null)");
  // Only the component is removed; its object and the settings record stay, so analytics can still
  // be sent.
  w().world().destroy(AdsController::Instance()->gameObject()->getComponent<AdsController>());
  w().frame();
  show("Complete", true);
  EXPECT_TRUE(w().log.contains("AdsController.Instance is missing"));
  ASSERT_FALSE(events().empty());
  EXPECT_EQ(events().back(), "LevelCompleted7");
  EXPECT_EQ(AnalyticsLog::instance().recent().back()["progression01"], "Game");
}

TEST_F(PanelAdsTest, BannerPanelsShowTheirSizeAndTheLastShownWins) {
  load(bannerPanel("Menu", 0, 1) + "," + bannerPanel("Shop", 2, 6));
  w().frame(2);
  auto small = record().smallBanner;
  auto large = record().largeBanner;
  ASSERT_TRUE(small && large);
  EXPECT_FALSE(small->onScreen());
  show("Menu", true);
  EXPECT_TRUE(small->onScreen());
  EXPECT_EQ(small->position(), AdPosition::Bottom);
  show("Menu", false);
  EXPECT_TRUE(small->onScreen());  // hiding a panel does not hide its banner
  show("Shop", true);
  EXPECT_FALSE(small->onScreen());
  EXPECT_TRUE(large->onScreen());
  EXPECT_EQ(large->position(), AdPosition::Center);
  // Showing the large banner replaced the small one, so the two are never counted together here.
  EXPECT_EQ(stage()->visibleBannerCount(), 1);
}

// The ride's play panel carries a BannerHider: riding, no banner covers the course.
TEST_F(PanelAdsTest, TheRidesPlayPanelHidesWhateverBannerIsUp) {
  load(bannerPanel("Menu", 0, 1) + "," + bannerPanel("Shop", 2, 6) +
       R"(,{"name":"Play","active":false,"components":[{"type":"BannerHider"}]})");
  w().frame(2);
  show("Menu", true);
  ASSERT_TRUE(record().smallBanner->onScreen());
  show("Play", true);
  EXPECT_FALSE(record().smallBanner->onScreen());
  show("Play", false);
  show("Shop", true);
  ASSERT_TRUE(record().largeBanner->onScreen());
  show("Play", true);  // shown again: hides again
  EXPECT_FALSE(record().largeBanner->onScreen());
  EXPECT_EQ(stage()->visibleBannerCount(), 0);
}

TEST_F(PanelAdsTest, RemotePositionsPerPanel) {
  load(bannerPanel("Menu", 0, 6));
  w().frame(2);
  auto* menu = object("Menu")->getComponent<BannerTransformer>();
  // Matching is case-sensitive: "bottomCenter" moves the banner to Bottom, while "BottomCenter" is
  // not recognised and the panel's own center stays.
  const std::pair<const char*, AdPosition> cases[] = {{"bottomCenter", AdPosition::Bottom},
                                                      {"topLeft", AdPosition::TopLeft},
                                                      {"BottomCenter", AdPosition::Center},
                                                      {"", AdPosition::Center}};
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    std::string error;
    // The key ends in the panel object's name, so "smallBannerPosMenu" addresses the object
    // "Menu".
    ASSERT_TRUE(RemoteSettings::instance().applyDocument(std::string(R"({"smallBannerPosMenu":")") + text + "\"}",
                                                         "test", true, 200, error));
    // Resets the fallback each round, so that TopLeft from the second case cannot carry over into
    // the third, which expects Center.
    menu->adPosition = BannerPosition::center;
    // The remote position is taken up when the panel opens, hence the close and reopen.
    show("Menu", false);
    show("Menu", true);
    EXPECT_EQ(record().smallBanner->position(), expected);
    EXPECT_EQ(menu->smallBannerPos, text);
  }
}

TEST_F(PanelAdsTest, SwitchedOffSizeLeavesTheScreenAndARemoteSwitchHidesIt) {
  load(bannerPanel("Menu", 0, 1) + "," + bannerPanel("Shop", 2, 6));
  w().frame(2);
  show("Menu", true);
  record().LargeBannerAdsOnOff = false;
  show("Shop", true);
  EXPECT_TRUE(record().smallBanner->onScreen());  // the off size changes nothing
  std::string error;
  // The small banner goes as soon as the document is applied, with no frame run and no panel
  // toggled in between.
  ASSERT_TRUE(RemoteSettings::instance().applyDocument(R"({"SmallBannerAdsOnOff":false})", "test", true, 200, error));
  EXPECT_FALSE(record().smallBanner->onScreen());
}

}  // namespace
}  // namespace fw::test
