// The remote configuration values through FirebaseRemote, against a loopback
// HTTP server and the shipped file: unreachable, throttled (by the server and
// by the client's window), invalid, a good document, a component gone before
// the answer, a second copy, and scene-set defaults.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/World.h"
#include "services/FirebaseRemote.h"
#include "services/FirebaseStarter.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

class FirebaseRemoteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoteConfig::instance().reset();
    MainThreadQueue::instance().clear();
    server.Get("/good", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content(R"({"isShortLevels": false, "isNameOld": "false", "isRespawnOnRewarded": true})",
                      "application/json");
    });
    server.Get("/partial", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content(R"({"isShortLevels": false})", "application/json");
    });
    server.Get("/busy", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.status = 429;
      res.set_header("Retry-After", "120");
    });
    server.Get("/broken", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.status = 500;
    });
    server.Get("/garbage", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content(R"({"isShortLevels": [1, 2]})", "application/json");
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
  }
  void TearDown() override {
    RemoteConfig::instance().reset();
    server.stop();
    thread.join();
  }
  std::string url(const char* path) { return "http://127.0.0.1:" + std::to_string(port) + path; }

  // A scene with a FirebaseRemote (fields as given), run until its fetch ended.
  FirebaseRemote* start(TestWorld& t, const std::string& fields = "") {
    EXPECT_TRUE(
        t.loadSceneText(R"({"objects":[{"name":"Remote","components":[{"type":"FirebaseRemote")" + fields + "}]}]}"));
    settle(t);
    return FirebaseRemote::Instance();
  }
  // Frames until the fetch's outcome is logged (or, for a component that is
  // gone, until its answers had time to arrive).
  void settle(TestWorld& t, int atMostFrames = 2000) {
    for (int i = 0; i < atMostFrames && !outcomeLogged(t); ++i) {
      t.frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    t.frame(3);
  }
  static bool outcomeLogged(TestWorld& t) {
    return t.log.contains("Fetch encountered an error.") || t.log.contains("Fetch completed successfully!") ||
           t.log.contains("Fetch canceled.") || t.log.contains("Could not resolve");
  }
  static void expectDefaults(const FirebaseRemote* r) {
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->isShortLevels);
    EXPECT_TRUE(r->isNameOld);
    EXPECT_FALSE(r->isRespawnOnRewarded);
    EXPECT_FALSE(FirebaseRemote::respawnOnRewarded());
  }

  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::atomic<int> hits{0};
};

TEST_F(FirebaseRemoteTest, GoodDocumentIsActivatedAndCopied) {
  TestWorld t;
  RemoteConfig::instance().setSource(url("/good"));
  FirebaseRemote* r = start(t);
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(r->isShortLevels);
  EXPECT_FALSE(r->isNameOld);  // the text "false" reads as false
  EXPECT_TRUE(r->isRespawnOnRewarded);
  EXPECT_TRUE(FirebaseRemote::respawnOnRewarded());
  EXPECT_EQ(r->app, RemoteConfig::kDefaultApp);
  EXPECT_TRUE(t.log.contains("It is safe to use FireBase"));
  EXPECT_TRUE(t.log.contains("Fetch completed successfully!"));
  EXPECT_TRUE(t.log.contains("Remote data loaded and ready (last fetch time "));
  EXPECT_EQ(RemoteConfig::instance().info().status, LastFetchStatus::Success);
}

TEST_F(FirebaseRemoteTest, FailedFetchesKeepTheDefaultsAndSayWhy) {
  struct Case {
    const char* name;
    std::string source;
    FetchFailureReason reason;
    const char* line;  // the outcome line, or empty for none
  };
  const Case cases[] = {
      {"unreachable", "http://127.0.0.1:1/config.json", FetchFailureReason::Error, "Fetch failed for unknown reason"},
      {"server error", url("/broken"), FetchFailureReason::Error, "Fetch failed for unknown reason"},
      {"missing file", "/nonexistent/config.json", FetchFailureReason::Error, "Fetch failed for unknown reason"},
      {"throttled", url("/busy"), FetchFailureReason::Throttled, "Fetch throttled until "},
      {"invalid", url("/garbage"), FetchFailureReason::Invalid, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoteConfig::instance().reset();
    TestWorld t;
    RemoteConfig::instance().setSource(c.source);
    FirebaseRemote* r = start(t);
    expectDefaults(r);
    const ConfigFetchInfo& info = RemoteConfig::instance().info();
    EXPECT_EQ(info.status, LastFetchStatus::Failure);
    EXPECT_EQ(info.reason, c.reason);
    EXPECT_TRUE(t.log.contains("Fetch encountered an error."));
    EXPECT_FALSE(t.log.contains("Fetch completed successfully!"));
    if (*c.line) {
      EXPECT_TRUE(t.log.contains(c.line)) << t.log.joined();
    }
    t.world().destroy(r->gameObject());
    t.frame();
  }
}

TEST_F(FirebaseRemoteTest, ThrottleRefusesFetchesWithoutAskingTheServer) {
  TestWorld t;
  RemoteConfig& config = RemoteConfig::instance();
  double clock = 1.8e9;
  config.setClock([&clock] { return clock; });
  auto fetchOnce = [&](const char* path) {
    config.setSource(url(path));
    bool done = false;
    config.fetch(0.0, [&done](const RemoteConfig::FetchTask&) { done = true; });
    for (int i = 0; i < 2000 && !done; ++i) {
      t.frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(done);
    return config.info();
  };
  // The server's 429: throttled for its Retry-After, and no read until then.
  ConfigFetchInfo info = fetchOnce("/busy");
  EXPECT_EQ(info.reason, FetchFailureReason::Throttled);
  EXPECT_DOUBLE_EQ(info.throttledEndTime, clock + 120.0);
  EXPECT_EQ(fetchOnce("/good").reason, FetchFailureReason::Throttled);
  EXPECT_EQ(hits, 1);
  clock += 121.0;
  EXPECT_EQ(fetchOnce("/good").status, LastFetchStatus::Success);

  // The client's own window: two reads per hour (the 429 and the good read
  // so far), so the third is refused until the first read leaves the window.
  const double firstRead = clock - 121.0;
  config.setThrottle(2, 3600.0);
  clock += 10.0;
  info = fetchOnce("/good");
  EXPECT_EQ(info.reason, FetchFailureReason::Throttled);
  EXPECT_DOUBLE_EQ(info.throttledEndTime, firstRead + 3600.0);
  EXPECT_EQ(hits, 2);
  clock = firstRead + 3601.0;
  EXPECT_EQ(fetchOnce("/good").status, LastFetchStatus::Success);
  EXPECT_EQ(hits, 3);
  // Values fetched before stay readable once activated; a throttled fetch changes nothing.
  EXPECT_TRUE(config.activate());
  EXPECT_TRUE(config.getValue("isRespawnOnRewarded").asBool());
}

TEST_F(FirebaseRemoteTest, ValuesWaitForActivationAndSceneDefaultsAreRegistered) {
  TestWorld t;
  RemoteConfig::instance().setSource(url("/partial"));
  // A scene-set field is the in-app default: the document lacks that key.
  FirebaseRemote* r = start(t, R"(, "isRespawnOnRewarded": true, "isNameOld": false)");
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(r->isShortLevels);       // from the document
  EXPECT_FALSE(r->isNameOld);           // the scene's default
  EXPECT_TRUE(r->isRespawnOnRewarded);  // the scene's default
  EXPECT_EQ(RemoteConfig::instance().getValue("isNameOld").source(), ConfigValue::Source::Default);

  // A fetch that is not activated is not read.
  RemoteConfig& config = RemoteConfig::instance();
  config.setSource(url("/good"));
  bool done = false;
  config.fetch(0.0, [&done](const RemoteConfig::FetchTask&) { done = true; });
  for (int i = 0; i < 2000 && !done; ++i) {
    t.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(config.getValue("isRespawnOnRewarded").source(), ConfigValue::Source::Default);
  EXPECT_TRUE(config.activate());
  EXPECT_EQ(config.getValue("isRespawnOnRewarded").source(), ConfigValue::Source::Remote);
}

TEST_F(FirebaseRemoteTest, ASecondCopyGoesAndAGoneComponentIsNotWritten) {
  TestWorld t;
  RemoteConfig::instance().setSource(url("/good"));
  ASSERT_TRUE(t.loadSceneText(R"({"objects":[{"name":"Remote","components":[{"type":"FirebaseRemote"}]}]})"));
  FirebaseRemote* first = FirebaseRemote::Instance();
  ASSERT_NE(first, nullptr);
  // The same scene again: its copy destroys itself, the first stays (it survives loads).
  ASSERT_TRUE(t.loadSceneText(R"({"objects":[{"name":"Copy","components":[{"type":"FirebaseRemote"}]}]})"));
  t.frame();
  EXPECT_EQ(FirebaseRemote::Instance(), first);
  EXPECT_EQ(t.find("Copy"), nullptr);
  // Gone before its answer: the completion finds nobody and writes nothing.
  t.world().destroy(first->gameObject());
  settle(t, 200);
  EXPECT_EQ(FirebaseRemote::Instance(), nullptr);
  EXPECT_FALSE(FirebaseRemote::respawnOnRewarded());
  EXPECT_FALSE(t.log.contains("Fetch completed successfully!"));
}

TEST_F(FirebaseRemoteTest, ShippedFileAndAStarter) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText(
      R"({"objects":[{"name":"Remote","components":[{"type":"FirebaseStarter"},{"type":"FirebaseRemote"}]}]})"));
  settle(t);
  FirebaseRemote* r = FirebaseRemote::Instance();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(RemoteConfig::instance().info().status, LastFetchStatus::Success) << t.log.joined();
  expectDefaults(r);  // the shipped document holds the in-app values
  EXPECT_EQ(RemoteConfig::instance().getValue("isShortLevels").source(), ConfigValue::Source::Remote);
  EXPECT_EQ(r->gameObject()->getComponent<FirebaseStarter>()->app, RemoteConfig::kDefaultApp);
}

}  // namespace
}  // namespace fw::test
