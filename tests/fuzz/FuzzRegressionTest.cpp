// Replays what fuzzing found: every file of fuzz/regressions/<target>/ goes
// through the same reader entry the fuzz target drives, and hostile inputs
// (deep nesting, huge, empty, binary) go through every reader. Each must be
// accepted or refused with the reader's documented error, never crash or
// throw anything else.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/FuzzReaders.h"

namespace fw::test {
namespace {

std::vector<std::uint8_t> bytesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void feed(const FuzzReaders::Target& t, const std::string& bytes) {
  t.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(FuzzRegressionTest, EveryRegressionFileIsReadOrRefused) {
  FuzzReaders::setUp();
  const std::filesystem::path root = FW_REGRESSIONS_DIR;
  int files = 0;
  for (const auto& dir : std::filesystem::directory_iterator(root)) {
    if (!dir.is_directory()) continue;
    const FuzzReaders::Target* t = FuzzReaders::find(dir.path().filename().string());
    ASSERT_NE(t, nullptr) << dir.path() << " names no fuzz target";
    for (const auto& f : std::filesystem::directory_iterator(dir.path())) {
      if (!f.is_regular_file() || f.path().filename() == "README.md") continue;
      std::vector<std::uint8_t> bytes = bytesOf(f.path());
      SCOPED_TRACE(f.path().string());
      EXPECT_NO_THROW(t->run(bytes.data(), bytes.size()));
      ++files;
    }
  }
  EXPECT_GT(files, 0) << "no regression files under " << root;
}

TEST(FuzzRegressionTest, HostileInputsAreRefusedByEveryReader) {
  FuzzReaders::setUp();
  const std::size_t kDeep = 100000;
  const std::vector<std::pair<const char*, std::string>> inputs = {
      {"empty", ""},
      {"binary", std::string("\x00\xff\x89PNG\r\n\x1a\n\x00\x01RIFF\x10\x00\x00\x00WAVEOggS", 28)},
      {"deep arrays", std::string(kDeep, '[') + std::string(kDeep, ']')},
      {"deep objects",
       [&] {
         std::string s;
         for (std::size_t i = 0; i < kDeep; ++i) s += "{\"children\":[";
         return s;
       }()},
      {"huge numbers",
       R"({"timeLimit": 1e308, "track": [{"length": -1e308}], "objects": [{"position": [1e308, 0, 0]}]})"},
      {"100 MB", "{\"objects\": [" + std::string(100u << 20, ' ') + "]}"},
  };
  for (const FuzzReaders::Target& t : FuzzReaders::targets()) {
    for (const auto& [what, bytes] : inputs) {
      if (t.name == "prefs" && bytes.size() > (1u << 20)) continue;  // it writes each input to a file
      SCOPED_TRACE(t.name + ": " + what);
      EXPECT_NO_THROW(feed(t, bytes));
    }
  }
}

}  // namespace
}  // namespace fw::test
