// The remote settings download against a loopback HTTP server: a good
// document, a 404, garbage and a server that does not answer. Only a good
// document changes the settings and raises a report; the caller never waits
// for the network.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/MainThreadQueue.h"
#include "sdk/remotesettings/RemoteSettings.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

// Runs a real HTTP server on its own thread and counts the reports that the shared RemoteSettings
// instance raises. A test calls fetch with one of the server's paths, runs frames through finish
// until the download has ended, then reads the report fields and the settings. The mutex guards
// only the release flag, which lets the hanging handler go.
class RemoteSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoteSettings::instance().reset();
    MainThreadQueue::instance().clear();
    server.Get("/good", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"FailAdsOnOff": false, "FailAds": "UA", "memeoryLimit": 2048})", "application/json");
    });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server.Get("/garbage",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("{{ not json", "text/plain"); });
    // Holds the request for up to 5 s, well past the 0.5 s timeout its test passes to fetch. The
    // wait gives up the mutex while it sleeps, so TearDown can take it to set the flag.
    server.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(mutex);
      released.wait_for(lock, std::chrono::seconds(5), [this] { return release; });
      res.set_content(R"({"late": true})", "application/json");
    });
    // Any free port will do, which keeps parallel runs from clashing. Binding comes before the
    // thread starts, so the port is known by the time a test builds a URL.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    RemoteSettings::instance().addCompletedListener([this](bool fromServer, bool changed, int status) {
      ++reports;
      lastFromServer = fromServer;
      lastChanged = changed;
      lastStatus = status;
    });
  }
  void TearDown() override {
    {
      // Changing the flag under the lock means the handler cannot miss it between testing the
      // condition and going to sleep.
      std::lock_guard<std::mutex> lock(mutex);
      release = true;
    }
    // Must come before the join: a handler still waiting would otherwise keep the server thread
    // busy until its 5 s are over.
    released.notify_all();
    RemoteSettings::instance().reset();
    server.stop();
    thread.join();
  }
  std::string url(const char* path) { return "http://127.0.0.1:" + std::to_string(port) + path; }
  // Frames until the download ended (its report, if any, has run).
  void finish(test::TestWorld& t) {
    // The 2000 rounds sleep at least 2 ms each, so the loop allows 4 s or more, longer than the 2
    // s timeout the tests use, yet a stuck download cannot hang the run.
    for (int i = 0; i < 2000 && RemoteSettings::instance().fetching(); ++i) {
      t.frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The download may end after the loop's last frame, so one more frame lets a report still
    // queued run.
    t.frame();
  }

  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  int reports = 0;
  bool lastFromServer = false, lastChanged = false;
  int lastStatus = 0;
};

TEST_F(RemoteSettingsTest, GoodDocumentIsAppliedReportedAndCached) {
  test::TestWorld t;
  const auto cache = t.dataDir() / RemoteSettings::kCacheFileName;
  RemoteSettings::instance().fetch(url("/good"), cache, 2.0);
  finish(t);
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(lastFromServer);
  EXPECT_TRUE(lastChanged);
  EXPECT_EQ(lastStatus, 200);
  // The default is the opposite of the expected value, so a missing key fails the check too.
  EXPECT_FALSE(RemoteSettings::instance().getBool("FailAdsOnOff", true));
  EXPECT_EQ(RemoteSettings::instance().getString("FailAds", ""), "UA");
  EXPECT_EQ(RemoteSettings::instance().getInt("memeoryLimit", 0), 2048);
  EXPECT_TRUE(std::filesystem::exists(cache));
  // The next start uses the cache at once, before its own download answers.
  RemoteSettings::instance().reset();
  RemoteSettings::instance().addCompletedListener([this](bool, bool, int) { ++reports; });
  // This path answers 404, so the value read on the next line, before any frame has run, can only
  // come from the cache file.
  RemoteSettings::instance().fetch(url("/missing"), cache, 2.0);
  EXPECT_EQ(RemoteSettings::instance().getString("FailAds", ""), "UA");
  finish(t);
  EXPECT_EQ(RemoteSettings::instance().getString("FailAds", ""), "UA");
}

TEST_F(RemoteSettingsTest, FailedDownloadsChangeNothing) {
  test::TestWorld t;
  std::string error;
  ASSERT_TRUE(RemoteSettings::instance().applyDocument(R"({"FailAds": "A"})", "before", false, 0, error));
  // Applying the seed document may itself raise a report; from here on only the downloads count.
  reports = 0;
  for (const char* path : {"/missing", "/garbage"}) {
    SCOPED_TRACE(path);
    // The empty cache path keeps stored settings out of it: the "A" checked below is the value
    // applied above.
    RemoteSettings::instance().fetch(url(path), {}, 2.0);
    finish(t);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(RemoteSettings::instance().getString("FailAds", ""), "A");
  }
  EXPECT_TRUE(t.log.contains("HTTP status 404"));
  EXPECT_TRUE(t.log.contains("/garbage: byte"));
}

TEST_F(RemoteSettingsTest, AServerThatNeverAnswersDoesNotHoldTheGame) {
  test::TestWorld t;
  RemoteSettings::instance().fetch(url("/hang"), {}, 0.5);
  // fetch returned while the server still holds the request; frames run on.
  t.frame(5);
  EXPECT_TRUE(RemoteSettings::instance().fetching());
  EXPECT_EQ(reports, 0);
  finish(t);  // the bounded timeout ends it
  EXPECT_FALSE(RemoteSettings::instance().fetching());
  EXPECT_EQ(reports, 0);
  EXPECT_FALSE(RemoteSettings::instance().hasKey("late"));
  EXPECT_TRUE(t.log.contains("settings not loaded"));
}

TEST_F(RemoteSettingsTest, ShippedFileLoadsWithoutNetwork) {
  test::TestWorld t;
  // A plain file path instead of a URL; the report still comes, but with fromServer false.
  RemoteSettings::instance().fetch(std::string(FW_SOURCE_DIR) + "/content/remote/settings.json");
  finish(t);
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(lastFromServer);
  EXPECT_TRUE(RemoteSettings::instance().getBool("FailAdsOnOff", false));
  EXPECT_TRUE(RemoteSettings::instance().getBool("CompleteAdsOnOff", false));
  EXPECT_EQ(RemoteSettings::instance().getInt("interstitialCooldownSeconds", 0), 60);
}

}  // namespace
}  // namespace fw
