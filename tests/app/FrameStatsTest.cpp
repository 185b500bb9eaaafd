#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppOptions.h"
#include "app/FrameStats.h"
#include "engine/core/Log.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// The folder name ends in the steady clock's tick count to keep runs apart. Removal uses the
// error_code overload, so a failed clean-up doesn't throw from the destructor.
class TempFolder {
 public:
  TempFolder() {
    path_ = fs::temp_directory_path() /
            ("fw-framestats-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::vector<std::string> lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Splits a data row into numbers: "1,250,40,12.5" gives four values. std::stod throws on a cell
// that doesn't start with a number, so this is for data rows and not the header.
std::vector<double> fields(const std::string& row) {
  std::vector<double> out;
  std::stringstream in(row);
  for (std::string cell; std::getline(in, cell, ',');) out.push_back(std::stod(cell));
  return out;
}

TEST(FrameStats, WritesHeaderAndOneRowPerFrameInMilliseconds) {
  TempFolder dir;
  const fs::path file = dir.path() / "frames.csv";
  const auto start = FrameStats::Clock::now();
  FrameStats stats;
  std::string why;
  ASSERT_TRUE(stats.open(file, start, why)) << why;
  FrameTimers timers;
  timers.add(FrameTimers::kPhysics, std::chrono::milliseconds(3));
  timers.add(FrameTimers::kPresent, std::chrono::milliseconds(20));
  timers.move(FrameTimers::kPresent, FrameTimers::kDrawing, std::chrono::milliseconds(8));
  timers.drawCalls = 212;
  timers.shadowCasters = 96;
  timers.gpuDraws = 41;
  stats.add(1, start + std::chrono::milliseconds(250), 0.040, 0.0125, &timers);
  stats.add(2, start + std::chrono::milliseconds(266), 0.016, 0.0);
  ASSERT_TRUE(stats.close());

  const std::vector<std::string> text = lines(file);
  ASSERT_EQ(text.size(), 4u);
  const auto startNs = std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
  EXPECT_NE(text[0].find("main_steady_ns=" + std::to_string(startNs)), std::string::npos) << text[0];
  EXPECT_EQ(text[1],
            "frame,end_ms,frame_ms,present_ms,game_ms,animation_ms,physics_ms,culling_ms,drawing_ms,draw_calls,"
            "shadow_casters,gpu_draws");
  const std::vector<double> first = fields(text[2]);
  ASSERT_EQ(first.size(), 12u);
  const std::vector<double> want{1.0, 250.0, 40.0, 12.5, 0.0, 0.0, 3.0, 0.0, 8.0, 212.0, 96.0, 41.0};
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(first[i], want[i], 1e-3) << "column " << i;
  const std::vector<double> second = fields(text[3]);
  ASSERT_EQ(second.size(), 12u);
  EXPECT_NEAR(second[1], 266.0, 1e-3);
  EXPECT_EQ(second[8], 0.0) << "a frame without timers has zeros";
}

TEST(FrameStats, UnwritableFileIsRefusedWithItsName) {
  TempFolder dir;
  // The parent folder is never created, so the file can't be opened.
  const fs::path file = dir.path() / "missing-folder" / "frames.csv";
  FrameStats stats;
  std::string why;
  EXPECT_FALSE(stats.open(file, FrameStats::Clock::now(), why));
  EXPECT_NE(why.find(file.string()), std::string::npos) << why;
  // Frames added to a stats file that never opened go nowhere, quietly.
  stats.add(1, FrameStats::Clock::now(), 0.01, 0.0);
  EXPECT_TRUE(stats.close());
}

TEST(FrameStats, OptionTakesAFile) {
  AppOptions::ParseResult r = AppOptions::parse({"--frame-stats", "f.csv"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.frameStats, fs::path("f.csv"));
  EXPECT_FALSE(AppOptions::parse({"--frame-stats"}).ok());
  EXPECT_NE(AppOptions::helpText().find("--frame-stats FILE"), std::string::npos);
}

// The program writes a row for every frame it ran, headless too (no swap).
TEST(FrameStats, ProgramWritesEveryFrame) {
  TempFolder dir;
  const fs::path file = dir.path() / "frames.csv";
  const std::string command = std::string(FW_BINARY_DIR) + "/freewheel --headless --frames 3 --frame-stats " +
                              file.string() + " --data-dir " + (dir.path() / "data").string() + " 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::vector<std::string> text = lines(file);
  ASSERT_EQ(text.size(), 5u);
  double previousEnd = 0.0;
  for (std::size_t i = 2; i < text.size(); ++i) {
    const std::vector<double> row = fields(text[i]);
    ASSERT_EQ(row.size(), 12u) << text[i];
    EXPECT_EQ(row[0], static_cast<double>(i - 1));
    EXPECT_GT(row[1], previousEnd);
    EXPECT_GE(row[2], 0.0);
    EXPECT_EQ(row[3], 0.0) << "headless frames have no swap";
    double parts = 0.0;
    for (std::size_t k = 4; k < row.size(); ++k) {
      EXPECT_GE(row[k], 0.0) << text[i];
      parts += row[k];
    }
    EXPECT_LE(parts, row[2] + 0.01) << "the phases are parts of the frame: " << text[i];
    previousEnd = row[1];
  }
}

TEST(FrameStats, ProgramRefusesAnUnwritableStatsFile) {
  TempFolder dir;
  const std::string command = std::string(FW_BINARY_DIR) + "/freewheel --headless --frames 1 --frame-stats " +
                              (dir.path() / "no" / "f.csv").string() + " --data-dir " + (dir.path() / "data").string() +
                              " 2>/dev/null";
  // The result is a wait status, not an exit code; WEXITSTATUS has a meaning only once WIFEXITED
  // holds.
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), AppOptions::kExitStartupError);
}

}  // namespace
}  // namespace fw
