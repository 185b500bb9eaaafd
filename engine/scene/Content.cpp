/*
 * Keeps one process-wide content folder and joins relative paths to it, with a mutex held while
 * the folder is looked up or replaced.
 */
#include "engine/scene/Content.h"

#include <cstdlib>
#include <mutex>

namespace fw {

namespace {
std::mutex gMutex;
std::filesystem::path& rootPath() {
  static std::filesystem::path root = [] {
    // Read once, at the first use of the root; an empty variable counts as unset.
    if (const char* env = std::getenv("FREEWHEEL_CONTENT_DIR"); env && *env) return std::filesystem::path(env);
    return std::filesystem::path(FW_SOURCE_DIR) / "content";
  }();
  return root;
}
}  // namespace

const std::filesystem::path& Content::root() {
  std::lock_guard<std::mutex> lock(gMutex);
  return rootPath();
}

void Content::setRoot(const std::filesystem::path& root) {
  std::lock_guard<std::mutex> lock(gMutex);
  rootPath() = root;
}

std::filesystem::path Content::path(const std::string& relative) { return root() / relative; }

bool Content::exists(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::exists(file, ec) && !ec;
}

}  // namespace fw
