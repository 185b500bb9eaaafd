// AnalyticsSender: the four events of each status, in order, with the data
// map, the start counter across modes, the level-0 and mode cases, a panel
// that sends each time it is shown, and a failing client that loses no
// other client's event.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "sdk/analytics/AnalyticsLog.h"
#include "services/AnalyticsSender.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

using Json = nlohmann::ordered_json;

// Loads a small scene with an active sender and a hidden panel, then compares what AnalyticsLog
// recorded with the lines built by set. The log is one shared instance, so SetUp and TearDown put
// its folder, failing client and recent lines back to a known state. Each call of sent takes the
// lines since the previous call and empties the list, so a test must call it once per step it
// wants to check.
class AnalyticsSenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AnalyticsLog::instance().setFolder({});
    AnalyticsLog::instance().failClient("");
    AnalyticsLog::instance().clearRecent();
    // The panel starts inactive and so sends nothing at load; its levelStatus 1 is a fail, which
    // the panel test relies on.
    ASSERT_TRUE(t.loadSceneText(R"({"objects":[
      {"name":"Panel","active":false,"components":[{"type":"AnalyticsSender","levelStatus":1}]},
      {"name":"Sender","components":[{"type":"AnalyticsSender","levelStatus":0}]}]})"));
    AnalyticsLog::instance().clearRecent();  // the active Sender's own start at load
    // The start sent at load found no stored level and so counted as a try of level 0. Without
    // this the case with an unwritten level could start from 1.
    Prefs::setInt("Tries0", 0);
    sender = t.find("Sender")->getComponent<AnalyticsSender>();
  }
  void TearDown() override { AnalyticsLog::instance().failClient(""); }

  // The lines sent so far, without the time stamps.
  static std::vector<Json> sent() {
    std::vector<Json> out;
    // Each line is copied, since the erasures below must not touch the log's own list.
    for (Json line : AnalyticsLog::instance().recent()) {
      line.erase("t");
      line.erase("ts");
      out.push_back(line);
    }
    AnalyticsLog::instance().clearRecent();
    return out;
  }
  // Builds the expected lines for one status. For a start of level 3 the second event is
  // "LevelStarted__3", the third line carries the level as the number 3 and the fourth as the text
  // "3". Ordered JSON compares its keys in order as well, so the order written here is part of the
  // check.
  static std::vector<Json> set(const char* engine, const char* event, const char* status, int level, Json data) {
    return {Json{{"event", engine}, {"data", std::move(data)}, {"client", "engine"}},
            Json{{"event", event + std::to_string(level)}, {"client", "events"}},
            Json{{"status", status}, {"progression01", "Game"}, {"score", level}, {"client", "progression"}},
            Json{{"status", status}, {"progression01", std::to_string(level)}, {"client", "progression"}}};
  }

  test::TestWorld t;
  AnalyticsSender* sender = nullptr;
};

TEST_F(AnalyticsSenderTest, EachStatusSendsItsFourEventsInOrder) {
  Prefs::setInt("Mode", 1);
  Prefs::setInt("Level", 3);
  sender->AnalyticsSend(LevelStatusCheck::Start);
  sender->AnalyticsSend(LevelStatusCheck::Start);
  EXPECT_EQ(Prefs::getInt("Tries3"), 2);
  // A start's data has no "Tries", although the counter goes up; only the complete event below
  // reports it.
  auto start = set("LevelStart", "LevelStarted__", "start", 3, {{"Mode", "OldLevels"}, {"Level", 3}});
  auto twice = start;
  twice.insert(twice.end(), start.begin(), start.end());
  EXPECT_EQ(sent(), twice);

  sender->AnalyticsSend(LevelStatusCheck::Fail);
  EXPECT_EQ(sent(), set("LevelFailed", "LevelFailed__", "fail", 3, {{"Mode", "OldLevels"}, {"Level", 3}}));
  EXPECT_EQ(Prefs::getInt("Tries3"), 2) << "a fail leaves the counter";

  sender->AnalyticsSend(LevelStatusCheck::Complete);
  EXPECT_EQ(sent(), set("LevelCompleted", "LevelCompleted__", "complete", 3,
                        {{"Mode", "OldLevels"}, {"Level", 3}, {"Tries", 2}}));

  // A value outside the three statuses must send nothing at all, not a partial set.
  sender->AnalyticsSend(static_cast<LevelStatusCheck>(7));
  EXPECT_TRUE(sent().empty());
}

TEST_F(AnalyticsSenderTest, ModeLevelAndTriesCases) {
  struct Case {
    int mode;   // -1: never written
    int level;  // -1: never written
    const char* modeText;
    int reportedLevel;
  };
  // Only mode 1 gives "OldLevels"; an unwritten mode and 0, 2 and 3 all give "NewLevels". An
  // unwritten level is reported as 0.
  for (const Case& c : {Case{-1, 5, "NewLevels", 5}, Case{0, 5, "NewLevels", 5}, Case{2, 5, "NewLevels", 5},
                        Case{3, 5, "NewLevels", 5}, Case{1, 5, "OldLevels", 5}, Case{2, -1, "NewLevels", 0}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level);
    // A store of its own per case, so "never written" holds.
    std::unique_ptr<PrefStore> store = PrefStore::openInMemory();
    // Only a raw pointer is handed over, so the world's store must be current again before this
    // one is destroyed at the end of the round. The checks in between are EXPECTs, which do not
    // return early and skip that step.
    PrefStore::setCurrent(store.get());
    if (c.mode >= 0) Prefs::setInt("Mode", c.mode);
    if (c.level >= 0) Prefs::setInt("Level", c.level);
    AnalyticsLog::instance().clearRecent();
    sender->AnalyticsSend(LevelStatusCheck::Start);
    EXPECT_EQ(sent(), set("LevelStart", "LevelStarted__", "start", c.reportedLevel,
                          {{"Mode", c.modeText}, {"Level", c.reportedLevel}}));
    EXPECT_EQ(Prefs::getInt("Tries" + std::to_string(c.reportedLevel)), 1);
    PrefStore::setCurrent(&t.prefs());
  }
}

// The counter's key holds the level number but no mode, so a start in mode 1 and one in mode 2
// both add to "Tries4".
TEST_F(AnalyticsSenderTest, TriesCountStartsOfALevelNumberAcrossModes) {
  Prefs::setInt("Level", 4);
  Prefs::setInt("Mode", 1);
  sender->AnalyticsSend(LevelStatusCheck::Start);
  Prefs::setInt("Mode", 2);
  sender->AnalyticsSend(LevelStatusCheck::Start);
  // Drops the lines of the two starts, so that front() below is the complete event.
  sent();
  sender->AnalyticsSend(LevelStatusCheck::Complete);
  EXPECT_EQ(sent().front()["data"]["Tries"], 2);
  t.reopenPrefs();
  EXPECT_EQ(Prefs::getInt("Tries4"), 2) << "stored, so the count goes on across runs";
}

TEST_F(AnalyticsSenderTest, APanelSendsEachTimeItIsShown) {
  Prefs::setInt("Level", 2);
  GameObject* panel = nullptr;
  // The panel is inactive, so the walk is told by its last argument to include inactive objects.
  t.world().forEachObject(
      [&](GameObject& o) {
        if (o.name() == "Panel") panel = &o;
      },
      true);
  ASSERT_NE(panel, nullptr);
  // The second round matters: a sender that fired only on its first activation would pass the
  // first and fail here.
  for (int showing = 1; showing <= 2; ++showing) {
    panel->setActive(true);
    t.frame();
    const auto lines = sent();
    ASSERT_EQ(lines.size(), 4u) << "showing " << showing;
    EXPECT_EQ(lines[0]["event"], "LevelFailed");
    panel->setActive(false);
    t.frame();
    EXPECT_TRUE(sent().empty()) << "hiding sends nothing";
  }
}

TEST_F(AnalyticsSenderTest, AFailingClientLosesNoOtherClientsEvent) {
  Prefs::setInt("Level", 6);
  AnalyticsLog::instance().setFolder(t.dataDir());
  // The queue is compared by growth, not by total, so events already stored do not disturb the
  // counts. The rounds add 4, 3, 3 and 2 lines, as progression sends two of the four.
  std::int64_t stored = AnalyticsLog::instance().queue().count();
  for (const char* failing : {"", "engine", "events", "progression"}) {
    SCOPED_TRACE(failing);
    AnalyticsLog::instance().failClient(failing);
    sender->AnalyticsSend(LevelStatusCheck::Fail);
    std::vector<std::string> clients;
    for (const Json& line : sent()) clients.push_back(line["client"]);
    std::vector<std::string> expected;
    for (const char* c : {"engine", "events", "progression", "progression"})
      if (std::string(c) != failing) expected.push_back(c);
    EXPECT_EQ(clients, expected);
    const std::int64_t now = AnalyticsLog::instance().queue().count();
    EXPECT_EQ(now - stored, static_cast<std::int64_t>(expected.size())) << "the queue holds what was sent";
    stored = now;
    // The empty name makes no client fail, so that round has no failure to look for in the log.
    if (*failing == '\0') continue;
    // The log message says "event" for the client named "events".
    const std::string name = std::string(failing) == "events" ? "event" : failing;
    EXPECT_TRUE(t.log.contains(name + " analytics failed")) << "the failure is logged";
  }
  // The log outlives this test, so it must not keep this world's data folder.
  AnalyticsLog::instance().setFolder({});
}

TEST(AnalyticsConsentTest, OnlyAStoredOneIsConsent) {
  test::TestWorld t;
  // Has to come before the loop, which writes the key and so ends the never-answered state.
  EXPECT_FALSE(AnalyticsSender::consentGiven()) << "never answered";
  for (const auto& [value, consent] :
       std::vector<std::pair<int, bool>>{{0, false}, {1, true}, {2, false}, {-1, false}}) {
    Prefs::setInt("Privacy", value);
    EXPECT_EQ(AnalyticsSender::consentGiven(), consent) << "Privacy " << value;
  }
}

}  // namespace
}  // namespace fw
