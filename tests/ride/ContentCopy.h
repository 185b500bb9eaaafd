#pragma once
// A copy of the game's content/ folder in a temporary directory, made the
// content root while alive (create it before the TestWorld that should see
// it). Tests add or break level files in the copy.
#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

namespace fw::test {

class ContentCopy {
 public:
  ContentCopy();
  ~ContentCopy();
  ContentCopy(const ContentCopy&) = delete;
  ContentCopy& operator=(const ContentCopy&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // Writes `text` to levels/<set>/<NN>.json of the copy.
  void writeLevel(const std::string& set, int number, const std::string& text) const;
  // Copies levels/<set>/<from>.json to <to>.json in the copy.
  void copyLevel(const std::string& set, int from, int to) const;
  void removeLevel(const std::string& set, int number) const;
  // Leaves only levels 1..count of both sets (the short lists some cases need).
  void keepFirstLevels(int count) const;
  std::filesystem::path levelFile(const std::string& set, int number) const;

 private:
  TempDir dir_;
  std::filesystem::path root_;
  std::filesystem::path previous_;
};

}  // namespace fw::test
