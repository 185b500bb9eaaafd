#pragma once
// Where the game's data lives: content/ in the source tree by default,
// overridden with FREEWHEEL_CONTENT_DIR or by the program.
#include <filesystem>
#include <string>

namespace fw {

class Content {
 public:
  static const std::filesystem::path& root();
  static void setRoot(const std::filesystem::path& root);
  // root() / relative
  static std::filesystem::path path(const std::string& relative);
  // Whether `file` exists. A name the system cannot look up (too long, a
  // folder it may not read) counts as missing instead of throwing: file
  // names come from data files and the command line.
  static bool exists(const std::filesystem::path& file);
};

}  // namespace fw
