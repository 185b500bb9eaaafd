/*
 * Copies the whole content folder into a temporary directory and makes it the global content root,
 * so level edits stay in the copy, until the destructor puts the previous root back.
 */
#include "tests/ride/ContentCopy.h"

#include <cstdio>
#include <fstream>

#include "engine/scene/Content.h"

namespace fw::test {

namespace fs = std::filesystem;

ContentCopy::ContentCopy() : root_(dir_.path() / "content"), previous_(Content::root()) {
  fs::copy(previous_, root_, fs::copy_options::recursive);
  Content::setRoot(root_);
}

ContentCopy::~ContentCopy() { Content::setRoot(previous_); }

fs::path ContentCopy::levelFile(const std::string& set, int number) const {
  char name[16];
  std::snprintf(name, sizeof name, "%02d.json", number);
  return root_ / "levels" / set / name;
}

void ContentCopy::writeLevel(const std::string& set, int number, const std::string& text) const {
  fs::create_directories(levelFile(set, number).parent_path());
  std::ofstream(levelFile(set, number), std::ios::binary) << text;
}

void ContentCopy::copyLevel(const std::string& set, int from, int to) const {
  fs::copy_file(levelFile(set, from), levelFile(set, to), fs::copy_options::overwrite_existing);
}

void ContentCopy::removeLevel(const std::string& set, int number) const { fs::remove(levelFile(set, number)); }

// With a count of 3, levels 4 to 15 of both sets go. A number with no file is no error, since
// fs::remove then just returns false.
void ContentCopy::keepFirstLevels(int count) const {
  for (const char* set : {"SeaTracks", "FunMode"}) {
    for (int n = count + 1; n <= 15; ++n) removeLevel(set, n);
  }
}

}  // namespace fw::test
