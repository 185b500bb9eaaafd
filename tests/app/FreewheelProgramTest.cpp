// Runs the built freewheel program as a child process and checks its exit
// status and what it prints.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "app/AppOptions.h"
#include "app/Application.h"
#include "engine/platform/SdlPlatform.h"

// POSIX leaves it to the program to declare this. runFreewheel copies the list from here to build
// the child's environment.
extern char** environ;

namespace fw {
namespace {

namespace fs = std::filesystem;

struct RunResult {
  int exitCode = -1;        // -1: killed or did not finish
  bool terminated = false;  // SIGTERM was sent
  std::string out;
  std::string err;
};

// Returns the file's bytes unchanged, or an empty string when it can't be opened.
std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A fresh folder under the system temp folder, removed at the end of the test.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and the
    // finished name is then read back from that same string.
    std::string pattern = (fs::temp_directory_path() / "freewheel-app-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Runs freewheel with `args`; `unset` names variables removed from the child's
// environment, `set` adds or replaces variables. Kills it after 60 s. With
// `terminateOn`, sends SIGTERM once its stderr shows that text.
RunResult runFreewheel(const std::vector<std::string>& args, const std::vector<std::string>& unset = {},
                       const std::map<std::string, std::string>& set = {}, const std::string& terminateOn = {}) {
  TempDir io;
  fs::path outFile = io.path() / "stdout.txt";
  fs::path errFile = io.path() / "stderr.txt";

  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    bool drop = set.count(name) > 0;
    for (const std::string& u : unset) drop = drop || u == name;
    if (!drop) env.push_back(entry);
  }
  for (const auto& [name, value] : set) env.push_back(name + "=" + value);

  std::string program = std::string(FW_BINARY_DIR) + "/freewheel";
  std::vector<char*> argv{program.data()};
  std::vector<std::string> argsCopy = args;
  for (std::string& a : argsCopy) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  RunResult result;
  if (pid < 0) {
    ADD_FAILURE() << "fork failed";
    return result;
  }
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (!terminateOn.empty() && !result.terminated && contains(readFile(errFile), terminateOn)) {
      kill(pid, SIGTERM);
      result.terminated = true;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "freewheel did not finish within 60 s";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.out = readFile(outFile);
  result.err = readFile(errFile);
  return result;
}

TEST(FreewheelProgram, HeadlessRunEndsCleanlyAndOpensTheStore) {
  TempDir data;
  RunResult r = runFreewheel({"--headless", "--frames", "100", "--data-dir", data.path().string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(contains(r.err, "APP: Freewheel starting, data in " + data.path().string())) << r.err;
  EXPECT_TRUE(contains(r.err, "stopped after 100 frames")) << r.err;
  EXPECT_TRUE(fs::exists(data.path() / "prefs.sqlite3"));
}

TEST(FreewheelProgram, DataDirFromEnvironment) {
  TempDir data;
  // The test doesn't create this folder, so the program has to make it before it can open the
  // store.
  fs::path dir = data.path() / "from-env";
  RunResult r =
      runFreewheel({"--headless", "--frames", "1", "--fixed-dt", "0.02"}, {}, {{"FREEWHEEL_DATA_DIR", dir.string()}});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "prefs.sqlite3")) << r.err;
}

TEST(FreewheelProgram, EveryBuildListSceneStarts) {
  TempDir data;
  for (int index = 0; index < 8; ++index) {
    RunResult r = runFreewheel({"--headless", "--frames", "2", "--fixed-dt", "0.02", "--scene", std::to_string(index),
                                "--data-dir", data.path().string()});
    EXPECT_EQ(r.exitCode, 0) << "scene " << index << ": " << r.err;
  }
}

TEST(FreewheelProgram, ATimeTrialRidesWithTheAutopilotAndCountsItsRespawns) {
  TempDir data;
  RunResult r = runFreewheel({"--headless", "--ride", "3", "1", "--autopilot", "--seed", "1", "--bicycle", "2",
                              "--data-dir", data.path().string()});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(contains(r.out, "ride: mode=3 level=1 outcome=Complete reason=finish")) << r.out;
  EXPECT_TRUE(contains(r.out, " respawns=0")) << r.out;
}

TEST(FreewheelProgram, BadCommandLinesExitWithUsage) {
  TempDir data;
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--bogus"}, {"--frames", "abc"}, {"--headless", "--frames", "2", "--screenshot", "x.png"}}) {
    std::vector<std::string> full = args;
    full.insert(full.end(), {"--data-dir", data.path().string()});
    // The data folder comes after the faulty arguments, and each line must still be refused.
    // Errors and usage belong on stderr, with stdout left empty.
    RunResult r = runFreewheel(full);
    EXPECT_EQ(r.exitCode, 2) << args[0];
    EXPECT_TRUE(contains(r.err, AppOptions::usageLine())) << r.err;
    EXPECT_TRUE(contains(r.err, "freewheel: ")) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

TEST(FreewheelProgram, HelpGoesToStdout) {
  RunResult r = runFreewheel({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(contains(r.out, AppOptions::usageLine())) << r.out;
  EXPECT_TRUE(contains(r.out, "--fixed-dt S")) << r.out;
}

TEST(FreewheelProgram, UnknownStartSceneIsAStartupError) {
  TempDir data;
  RunResult r =
      runFreewheel({"--headless", "--scene", "NoSuchScene", "--frames", "1", "--data-dir", data.path().string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(contains(r.err, "freewheel: cannot start: ")) << r.err;
  EXPECT_TRUE(contains(r.err, "NoSuchScene")) << r.err;
  // "99" is a well-formed index, so the command line itself is accepted. The failure comes while
  // starting, which is why the status is 1 and not the 2 of a bad command line.
  r = runFreewheel({"--headless", "--scene", "99", "--frames", "1", "--data-dir", data.path().string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(contains(r.err, "99")) << r.err;
}

TEST(FreewheelProgram, BrokenContentIsAStartupError) {
  TempDir data;
  fs::path content = data.path() / "content";
  fs::create_directories(content / "scenes");
  fs::copy_file(fs::path(FW_SOURCE_DIR) / "content" / "input.json", content / "input.json");
  // The start scene without --scene.
  std::ofstream(content / "scenes" / "Splash.json") << "{ \"objects\": [ { \"name\": 3 } ] }";
  RunResult r = runFreewheel({"--headless", "--frames", "1", "--data-dir", data.path().string()}, {},
                             {{"FREEWHEEL_CONTENT_DIR", content.string()}});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(contains(r.err, "freewheel: cannot start: ")) << r.err;
  EXPECT_TRUE(contains(r.err, "Splash")) << r.err;

  std::ofstream(content / "input.json")
      << R"({ "axes": [ { "name": "Horizontal", "positive": "lefft" } ], "buttons": [] })";
  r = runFreewheel({"--headless", "--frames", "1", "--data-dir", data.path().string()}, {},
                   {{"FREEWHEEL_CONTENT_DIR", content.string()}});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(contains(r.err, "freewheel: cannot start: ")) << r.err;
  EXPECT_TRUE(contains(r.err, "Horizontal")) << r.err;
}

// A terminate request during a long start-up (a start scene of a million
// objects) stops the loading and exits cleanly, without running a frame.
TEST(FreewheelProgram, TerminateDuringStartUpStopsLoadingAndExitsCleanly) {
  TempDir data;
  fs::path content = data.path() / "content";
  fs::create_directories(content / "scenes");
  fs::copy_file(fs::path(FW_SOURCE_DIR) / "content" / "input.json", content / "input.json");
  {
    std::ofstream scene(content / "scenes" / "MainMenu.json");
    scene << "{\"objects\": [";
    for (int i = 0; i < 1000000; ++i) scene << (i ? "," : "") << "{\"name\":\"o\"}";
    scene << "]}";
  }
  RunResult r = runFreewheel({"--headless", "--frames", "1000", "--data-dir", data.path().string()}, {},
                             {{"FREEWHEEL_CONTENT_DIR", content.string()}}, "Freewheel starting");
  ASSERT_TRUE(r.terminated) << r.err;
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(contains(r.err, "start-up stopped by SIGTERM during ")) << r.err;
  EXPECT_FALSE(contains(r.err, "Freewheel stopped after")) << r.err;
}

TEST(FreewheelProgram, NoDisplayWithoutHeadlessExplainsItself) {
  TempDir data;
  // Both variables are removed from the child only, so the result is the same on a desktop and on
  // a machine without a screen.
  RunResult r = runFreewheel({"--frames", "1", "--data-dir", data.path().string()}, {"DISPLAY", "WAYLAND_DISPLAY"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(contains(r.err, Application::kNoDisplayMessage)) << r.err;
}

TEST(FreewheelProgram, ScreenshotOfTheLastFrameShowsTheSky) {
  std::string why;
  if (!SdlPlatform::displayAvailable(why)) GTEST_SKIP() << "no display: " << why;
  TempDir data;
  fs::path shot = data.path() / "shot.png";
  // "Splash" has no camera: on a first start its consent panel's backdrop
  // (#0b1118, alpha 0xf0) covers the window over the platform's own sky clear.
  RunResult r = runFreewheel(
      {"--scene", "Splash", "--frames", "30", "--screenshot", shot.string(), "--data-dir", data.path().string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_TRUE(fs::exists(shot)) << r.err;
  EXPECT_FALSE(fs::exists(shot.string() + ".partial"));

  int width = 0;
  int height = 0;
  int channels = 0;
  unsigned char* pixels = stbi_load(shot.c_str(), &width, &height, &channels, 3);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 720);
  constexpr float kAlpha = 0xf0 / 255.0f;
  auto expect = [](float backdrop, float sky) {
    return static_cast<int>(backdrop * kAlpha + sky * 255.0f * (1.0f - kAlpha) + 0.5f);
  };
  for (auto [x, y] : {std::pair{0, 0}, std::pair{width - 1, height - 1}}) {
    const unsigned char* p = pixels + (static_cast<std::size_t>(y) * width + x) * 3;
    EXPECT_NEAR(p[0], expect(0x0b, SdlPlatform::kSkyColor.r), 2) << x << "," << y;
    EXPECT_NEAR(p[1], expect(0x11, SdlPlatform::kSkyColor.g), 2) << x << "," << y;
    EXPECT_NEAR(p[2], expect(0x18, SdlPlatform::kSkyColor.b), 2) << x << "," << y;
  }
  stbi_image_free(pixels);
}

TEST(FreewheelProgram, UnwritableScreenshotIsAFailure) {
  std::string why;
  if (!SdlPlatform::displayAvailable(why)) GTEST_SKIP() << "no display: " << why;
  TempDir data;
  fs::path shot = data.path() / "missing-folder" / "shot.png";
  RunResult r = runFreewheel({"--frames", "2", "--screenshot", shot.string(), "--data-dir", data.path().string()});
  // The frames themselves can run, but a picture that was asked for and not saved must still make
  // the program fail.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(contains(r.err, "screenshot not saved")) << r.err;
  EXPECT_FALSE(fs::exists(shot));
}

}  // namespace
}  // namespace fw
