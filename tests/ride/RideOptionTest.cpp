// `freewheel --ride MODE LEVEL`: the choices stored as the level screen
// stores them, and the run starting in "GamePlay".
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppOptions.h"
#include "app/Application.h"
#include "common/PrefKeys.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "tests/ride/ContentCopy.h"
#include "tests/support/TempDir.h"

namespace fw {
namespace {

TEST(RideOptionTest, ParsesModeAndLevelAndRefusesWhatTheMenuCouldNotChoose) {
  AppOptions::ParseResult good = AppOptions::parse({"--ride", "1", "15"});
  ASSERT_TRUE(good.ok()) << good.error;
  ASSERT_TRUE(good.options.ride);
  EXPECT_EQ(good.options.ride->mode, 1);
  EXPECT_EQ(good.options.ride->level, 15);
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // 0 and 16 lie just outside the accepted levels 1 to 15. The mode is refused here for not being
  // a whole number; the next test rides with mode 7.
  for (const Case& c : {Case{{"--ride", "1", "0"}, "--ride needs a level from 1 to 15, not \"0\""},
                        Case{{"--ride", "1", "16"}, "--ride needs a level from 1 to 15, not \"16\""},
                        Case{{"--ride", "sea", "2"}, "--ride needs a whole-number mode, not \"sea\""},
                        Case{{"--ride", "1"}, "--ride needs a value: --ride MODE LEVEL"},
                        Case{{"--ride", "2", "3", "--scene", "MainMenu"}, "--ride starts in GamePlay"},
                        Case{{"--autopilot"}, "--autopilot needs --ride MODE LEVEL"},
                        Case{{"--ride", "2", "3", "--autopilot", "--drive", "x.txt"}, "give one"}}) {
    AppOptions::ParseResult r = AppOptions::parse(c.args);
    EXPECT_FALSE(r.ok());
    // The expected texts are fragments looked up with find(), so the message around them may
    // change without breaking the test.
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
  EXPECT_NE(AppOptions::helpText().find("--ride MODE LEVEL"), std::string::npos);
}

TEST(RideOptionTest, StoresTheChoicesAndStartsTheRide) {
  struct Case {
    int mode, level;
    const char* gameMode;
    std::optional<int> bicycle;  // --bicycle N; none keeps the stored choice (0)
  };
  for (const Case& c : {Case{1, 2, "SeaTracks", {}}, Case{2, 3, "FunMode", 3}, Case{7, 1, "FunMode", 1}}) {
    SCOPED_TRACE(c.gameMode);
    test::TempDir data;
    AppOptions options;
    options.headless = true;
    options.frames = 3;
    options.dataDir = data.path();
    options.ride = AppOptions::Ride{c.mode, c.level};
    options.bicycle = c.bicycle;
    LogCapture log;
    {
      Application app(options);
      EXPECT_EQ(app.run(), AppOptions::kExitOk);
    }
    EXPECT_TRUE(log.contains("loaded \"GamePlay\"", "SCENE"));
    auto store = PrefStore::open(data.path());
    EXPECT_EQ(store->getInt(PrefKeys::kMode), c.mode);
    EXPECT_EQ(store->getString(PrefKeys::kGameMode), c.gameMode);
    EXPECT_EQ(store->getInt(PrefKeys::kLevel), c.level);
    EXPECT_EQ(store->getInt(PrefKeys::kPlayer), c.bicycle.value_or(0));
    EXPECT_FALSE(log.contains("stored \"Level\"", "CONFIG"));
    EXPECT_FALSE(log.contains("stored \"Player\"", "CONFIG")) << "the ride has every bicycle of the shop";
  }
}

// `--ride M L --autopilot`: one result line on stdout and the outcome as the exit status.
TEST(RideOptionTest, AutopilotRidesAndExitsWithTheOutcome) {
  struct Case {
    const char* level;  // FunMode/02 as written, or null for the game's own
    int exitStatus;
    const char* line;
  };
  for (const Case& c : {Case{nullptr, AppOptions::kExitRideComplete,
                             R"(ride: mode=2 level=2 outcome=Complete reason=finish time=\d+\.\d coins=\d+\n)"},
                        Case{R"({"timeLimit": 3, "track": [{"length": 90}]})", AppOptions::kExitRideFailed,
                             R"(ride: mode=2 level=2 outcome=Fail reason=time time=\d\.\d coins=0\n)"}}) {
    SCOPED_TRACE(c.exitStatus);
    test::ContentCopy content;
    if (c.level != nullptr) content.writeLevel("FunMode", 2, c.level);
    test::TempDir data;
    AppOptions options;
    options.headless = true;
    options.dataDir = data.path();
    options.ride = AppOptions::Ride{2, 2};
    options.autopilot = true;
    testing::internal::CaptureStdout();
    int status = -1;
    {
      Application app(options);
      status = app.run();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, c.exitStatus);
    EXPECT_TRUE(std::regex_match(out, std::regex(c.line))) << out;
  }
}

// `--repeat N`: N rides in one process, each scene reloaded as Retry does;
// with --cycle each ride takes the next level, across the two sets. The run
// ends with the soak line and exits with the worst outcome.
TEST(RideOptionTest, RepeatRidesAgainAndCycleWalksOnAcrossTheSets) {
  struct Case {
    bool cycle;
    const char* lastFunModeLevel;  // FunMode/01 as written
    int exitStatus;
    std::vector<std::string> rides;  // "mode level outcome" in order
  };
  const char* kShort = R"({"timeLimit": 40, "track": [{"length": 40}]})";
  const char* kTooShortClock = R"({"timeLimit": 2, "track": [{"length": 90}]})";
  for (const Case& c :
       {Case{true, kShort, AppOptions::kExitRideComplete, {"1 15 Complete", "2 1 Complete", "2 2 Complete"}},
        Case{true, kTooShortClock, AppOptions::kExitRideFailed, {"1 15 Complete", "2 1 Fail", "2 2 Complete"}},
        Case{false, kShort, AppOptions::kExitRideComplete, {"1 15 Complete", "1 15 Complete", "1 15 Complete"}}}) {
    SCOPED_TRACE(c.exitStatus);
    test::ContentCopy content;
    content.writeLevel("SeaTracks", 15, kShort);
    content.writeLevel("FunMode", 1, c.lastFunModeLevel);
    content.writeLevel("FunMode", 2, kShort);
    test::TempDir data;
    AppOptions options;
    options.headless = true;
    options.dataDir = data.path();
    options.ride = AppOptions::Ride{1, 15};
    options.autopilot = true;
    options.repeat = 3;
    options.cycleLevels = c.cycle;
    testing::internal::CaptureStdout();
    int status = -1;
    {
      Application app(options);
      status = app.run();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, c.exitStatus) << out;
    std::vector<std::string> rides;
    const std::regex ride(R"(ride: mode=(\d) level=(\d+) outcome=(\w+))");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), ride); it != std::sregex_iterator(); ++it) {
      rides.push_back(str((*it)[1].str(), " ", (*it)[2].str(), " ", (*it)[3].str()));
    }
    EXPECT_EQ(rides, c.rides) << out;
    // Every ride starts from the same scene: the first ride's objects and the last one's match.
    std::smatch soak;
    ASSERT_TRUE(std::regex_search(
        out, soak, std::regex(R"(soak: rides=3 .* objects_first=(\d+) objects_warm=\d+ objects_last=(\d+) )")))
        << out;
    EXPECT_EQ(soak[1].str(), soak[2].str()) << out;
  }
}

// A --ride level that does not ride as asked (missing or refused) ends the
// program with status 2 and the reason, headless with the autopilot and in
// the window alike, and leaves the stored choice alone.
TEST(RideOptionTest, ALevelThatCannotRideAsAskedExitsTwoWithTheReason) {
  struct Case {
    const char* name;
    bool autopilot;
    bool remove;
    const char* level;  // FunMode/04 as written, when not removed
    const char* reason;
  };
  for (const Case& c : {Case{"missing, autopilot", true, true, nullptr, "cannot ride FunMode level 4: no level file"},
                        Case{"missing, plain ride", false, true, nullptr, "cannot ride FunMode level 4: no level file"},
                        Case{"refused, autopilot", true, false, R"({"timeLimit": -3, "track": [{"length": 90}]})",
                             "cannot ride FunMode level 4: "},
                        Case{"not JSON, plain ride", false, false, "{", "cannot ride FunMode level 4: "}}) {
    SCOPED_TRACE(c.name);
    test::ContentCopy content;
    if (c.remove) {
      content.removeLevel("FunMode", 4);
    } else {
      content.writeLevel("FunMode", 4, c.level);
    }
    test::TempDir data;
    {
      auto store = PrefStore::open(data.path());
      store->setInt(PrefKeys::kLevel, 9);
    }
    AppOptions options;
    options.headless = true;
    options.frames = 3;
    options.dataDir = data.path();
    options.ride = AppOptions::Ride{2, 4};
    options.autopilot = c.autopilot;
    testing::internal::CaptureStderr();
    int status = -1;
    {
      Application app(options);
      status = app.run();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, AppOptions::kExitUsage);
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    if (!c.remove) {
      EXPECT_NE(err.find("04.json"), std::string::npos) << err;
    }
    auto store = PrefStore::open(data.path());
    EXPECT_EQ(store->getInt(PrefKeys::kLevel), 9);
  }
}

}  // namespace
}  // namespace fw
