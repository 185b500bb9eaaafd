// The analytics upload against a loopback collector: batches go oldest
// first, a 500 keeps the batch and it is sent again after the back-off, and
// nothing leaves the device while the stored "Privacy" is not 1.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/MainThreadQueue.h"
#include "engine/prefs/Prefs.h"
#include "sdk/analytics/AnalyticsQueue.h"
#include "sdk/analytics/AnalyticsUploader.h"
#include "services/AnalyticsSender.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

using Clock = std::chrono::steady_clock;

class AnalyticsUploadTest : public ::testing::Test {
 protected:
  struct Request {
    std::vector<int> events;  // the "n" of each event, in order
    Clock::time_point at;
  };

  void SetUp() override {
    MainThreadQueue::instance().clear();
    server.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(mutex);
      Request r{{}, Clock::now()};
      const nlohmann::json body = nlohmann::json::parse(req.body);
      for (const auto& e : body.at("events")) r.events.push_back(e.at("n"));
      requests.push_back(r);
      if (hang) released.wait_for(lock, std::chrono::seconds(20), [this] { return !hang; });
      res.status = failuresLeft > 0 ? 500 : 200;
      if (failuresLeft > 0) --failuresLeft;
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    ASSERT_TRUE(queue.open(t.dataDir()));
  }
  void TearDown() override {
    {
      std::lock_guard<std::mutex> lock(mutex);
      hang = false;
    }
    released.notify_all();
    uploader.stop();
    server.stop();
    thread.join();
    MainThreadQueue::instance().clear();
  }
  AnalyticsUploader::Settings settings(std::size_t batch) {
    AnalyticsUploader::Settings s;
    s.url = "http://127.0.0.1:" + std::to_string(port) + "/collect";
    s.batchSize = batch;
    s.firstRetrySeconds = 0.1;
    s.maxRetrySeconds = 0.4;
    s.requestTimeoutSeconds = 5.0;
    s.consentRecheckSeconds = 0.05;
    return s;
  }
  void queueEvents(int from, int to) {
    for (int n = from; n <= to; ++n) ASSERT_TRUE(queue.append(nlohmann::json{{"n", n}}.dump()));
  }
  // Runs frames (the consent answers come from the main thread) until `done`
  // or 10 s of wall time.
  template <typename Done>
  void runUntil(Done done) {
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (!done() && Clock::now() < end) {
      t.frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  std::vector<Request> received() {
    std::lock_guard<std::mutex> lock(mutex);
    return requests;
  }

  test::TestWorld t;
  AnalyticsQueue queue;
  AnalyticsUploader uploader;
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::mutex mutex;
  std::vector<Request> requests;
  int failuresLeft = 0;
  bool hang = false;  // the collector takes the request and never answers
  std::condition_variable released;
};

TEST_F(AnalyticsUploadTest, AFailedBatchIsSentAgainAfterABackOffThenTheRestFollowOldestFirst) {
  Prefs::setInt("Privacy", 1);
  failuresLeft = 3;
  queueEvents(1, 5);
  ASSERT_TRUE(uploader.start(queue, settings(2), &AnalyticsSender::consentGiven));
  // The worker empties the queue before it counts the batch as sent: wait for both.
  runUntil([&] { return queue.count() == 0 && uploader.batchesSent() == 3; });
  const std::vector<Request> got = received();
  ASSERT_EQ(got.size(), 6u);
  const std::vector<std::vector<int>> batches = {{1, 2}, {1, 2}, {1, 2}, {1, 2}, {3, 4}, {5}};
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].events, batches[i]) << "request " << i;
  EXPECT_EQ(uploader.failedTries(), 3);
  EXPECT_EQ(uploader.batchesSent(), 3);
  // Each wait after a failure is at least the back-off: 0.1, 0.2, then 0.4 s (the cap).
  const double waits[] = {0.1, 0.2, 0.4};
  for (int i = 0; i < 3; ++i) {
    const double gap = std::chrono::duration<double>(got[i + 1].at - got[i].at).count();
    EXPECT_GE(gap, waits[i] * 0.95) << "after failure " << i + 1;
  }
  EXPECT_TRUE(t.log.contains("failed (HTTP 500)"));
}

TEST_F(AnalyticsUploadTest, NothingLeavesTheDeviceWhilePrivacyIsNotOne) {
  queueEvents(1, 3);
  ASSERT_TRUE(uploader.start(queue, settings(10), &AnalyticsSender::consentGiven));
  for (int privacy : {-1, 0, 2}) {
    SCOPED_TRACE(privacy);
    if (privacy >= 0) Prefs::setInt("Privacy", privacy);
    const int asked = uploader.consentRefusals();
    runUntil([&] { return uploader.consentRefusals() > asked; });
    EXPECT_GT(uploader.consentRefusals(), asked);
    EXPECT_TRUE(received().empty());
    EXPECT_EQ(queue.count(), 3);
  }
  Prefs::setInt("Privacy", 1);
  runUntil([&] { return queue.count() == 0; });
  ASSERT_EQ(received().size(), 1u);
  EXPECT_EQ(received()[0].events, (std::vector<int>{1, 2, 3}));
}

TEST_F(AnalyticsUploadTest, AStopDuringAnUnansweredUploadEndsAndKeepsTheBatch) {
  Prefs::setInt("Privacy", 1);
  hang = true;
  queueEvents(1, 3);
  ASSERT_TRUE(uploader.start(queue, settings(10), &AnalyticsSender::consentGiven));
  runUntil([&] { return !received().empty(); });
  ASSERT_EQ(received().size(), 1u);
  uploader.stop();  // returns after the grace, with no answer yet
  EXPECT_FALSE(uploader.running());
  EXPECT_EQ(queue.count(), 3) << "an unanswered batch stays queued for the next start";
}

TEST_F(AnalyticsUploadTest, OnlyHttpAddressesAreUsed) {
  for (const char* url : {"", "file:///etc/passwd", "ftp://127.0.0.1/x", "127.0.0.1:80"}) {
    AnalyticsUploader::Settings s = settings(1);
    s.url = url;
    EXPECT_FALSE(uploader.start(queue, s, [] { return true; })) << url;
    EXPECT_FALSE(uploader.running());
  }
}

}  // namespace
}  // namespace fw
