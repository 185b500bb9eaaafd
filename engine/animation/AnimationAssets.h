#pragma once
// The shared cache of loaded clips and controllers, keyed by file path: every
// field and controller that names the same file shares one object. Safe to
// use from any thread (scene loads parse on a worker thread); files are read
// outside the lock, so a long load does not hold up another thread.
//
// A file that does not load throws AnimationAssetError with the file, the
// JSON position and what was expected; it is not cached, so a fixed file
// loads on the next try.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"

namespace fw {

class AnimationAssets {
 public:
  static std::shared_ptr<AnimatorController> controller(const std::filesystem::path& file);
  static std::shared_ptr<const AnimationClip> clip(const std::filesystem::path& file);
  // A clip named by its path below content/ ("animation/clips/ride.clip.json",
  // "asset:" prefix optional); refuses paths that leave content/.
  static std::shared_ptr<const AnimationClip> clipReference(const std::string& reference);
  // Forgets every cached asset (tests, content reloads); holders keep theirs.
  static void clearCache();
};

}  // namespace fw
