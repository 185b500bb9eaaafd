/*
 * Keeps one shared copy of each loaded clip and controller, and fills the two maps on demand
 * through AnimationLoader. controller() and clip() both go through cached(), which looks up under
 * the mutex, loads without it, then stores under it again. clipReference() checks a clip's name,
 * turns it into a content path and ends in clip(), so a controller that names clip files comes
 * back into this cache while it is still being loaded. The field reader at the end gives scene
 * fields their controller by the same path.
 */
#include "engine/animation/AnimationAssets.h"

#include <mutex>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationAssetError.h"
#include "engine/animation/AnimationLoader.h"
#include "engine/core/Log.h"
#include "engine/scene/Content.h"

namespace fw {

namespace {

struct Cache {
  std::mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<AnimatorController>> controllers;
  std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> clips;
};

// A function-local static is built at the first call, and the language makes that first call
// thread-safe, so no start-up order matters.
Cache& cache() {
  static Cache c;
  return c;
}

std::string keyOf(const std::filesystem::path& file) {
  // The error_code overload does not throw when the current directory cannot be read; the path as
  // given then becomes the key. Normalizing is textual: "a/./b" and "a/b" share an entry, while a
  // symbolic link and its target do not.
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(file, ec);
  return (ec ? file : abs).lexically_normal().string();
}

// Looks `key` up in `map`, else loads it outside the lock and keeps the first
// copy stored (another thread may have loaded the same file meanwhile).
template <typename T, typename Load>
std::shared_ptr<T> cached(std::unordered_map<std::string, std::shared_ptr<T>>& map, const std::string& key, Load load) {
  Cache& c = cache();
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    auto it = map.find(key);
    if (it != map.end()) return it->second;
  }
  // The lock must be free here: std::mutex is not recursive, and loading a controller can call
  // clip() on this thread. If load() throws, nothing has been stored.
  std::shared_ptr<T> loaded = load();
  std::lock_guard<std::mutex> lock(c.mutex);
  // try_emplace leaves an existing entry alone, so a thread that loaded second drops its own copy
  // and returns the first one.
  auto [it, added] = map.try_emplace(key, loaded);
  return it->second;
}

}  // namespace

std::shared_ptr<AnimatorController> AnimationAssets::controller(const std::filesystem::path& file) {
  return cached(cache().controllers, keyOf(file), [&] { return AnimationLoader::controllerFromFile(file); });
}

std::shared_ptr<const AnimationClip> AnimationAssets::clip(const std::filesystem::path& file) {
  return cached(cache().clips, keyOf(file),
                [&] { return std::shared_ptr<const AnimationClip>(AnimationLoader::clipFromFile(file)); });
}

std::shared_ptr<const AnimationClip> AnimationAssets::clipReference(const std::string& reference) {
  std::string rel = reference.rfind("asset:", 0) == 0 ? reference.substr(6) : reference;
  // The ".." test looks at the whole text, so a name such as "a..b.clip.json" is refused too.
  if (rel.empty() || rel.find("..") != std::string::npos || rel[0] == '/') {
    throw AnimationAssetError(str("clip \"", reference, "\": expected a path inside content/"));
  }
  std::filesystem::path p = Content::path(rel);
  if (!Content::exists(p)) throw AnimationAssetError(str(p.string(), ": the clip file is missing"));
  return clip(p);
}

void AnimationAssets::clearCache() {
  Cache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.controllers.clear();
  c.clips.clear();
}

void FieldTraits<std::shared_ptr<AnimatorController>>::read(std::shared_ptr<AnimatorController>& v,
                                                            const nlohmann::json& j, FieldContext& ctx) {
  // Null and the empty string both mean "no controller" and clear the field.
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
    v.reset();
    return;
  }
  if (!j.is_string()) ctx.fail("an animator controller asset (\"asset:animation/name.controller.json\") or null");
  std::string file = ctx.assetPath(j.get<std::string>());
  try {
    v = AnimationAssets::controller(file);
  } catch (const AnimationAssetError& e) {
    ctx.fail(str("an animator controller that loads (", e.what(), ")"));
  }
}

}  // namespace fw
