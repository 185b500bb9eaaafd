/*
 * Keeps one original object tree per template name, building it from its file on first request and
 * returning the same pointer afterwards. The library owns the trees, and one lock covers every
 * access.
 */
#include "engine/scene/TemplateLibrary.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneError.h"

namespace fw {

TemplateLibrary::TemplateLibrary() : dir_(Content::path("templates")) {}
TemplateLibrary::~TemplateLibrary() = default;

void TemplateLibrary::setDirectory(const std::filesystem::path& dir) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  dir_ = dir;
}

// Reusing a name destroys the tree held before, so pointers to it from earlier calls dangle.
GameObject* TemplateLibrary::add(const std::string& name, std::unique_ptr<GameObject> root) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  GameObject* raw = root.get();
  templates_[name] = std::move(root);
  return raw;
}

// The lock is held through the build and is recursive because building a file can ask for further
// templates on the same thread. If A uses B and B uses A, the second request for A finds it in
// building_ and throws.
GameObject* TemplateLibrary::get(const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = templates_.find(name);
  if (it != templates_.end()) return it->second.get();
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return nullptr;
  std::filesystem::path file = dir_ / (name + ".json");
  if (!Content::exists(file)) return nullptr;
  if (building_.count(name)) throw SceneError(str(file.string(), ": template refers to itself"));
  building_.insert(name);
  std::vector<std::unique_ptr<GameObject>> roots;
  try {
    SceneBuilder builder(*this);
    roots = builder.buildFile(file);
  } catch (...) {
    building_.erase(name);
    throw;
  }
  building_.erase(name);
  if (roots.size() != 1) throw SceneError(str(file.string(), ": a template holds exactly one root object"));
  GameObject* raw = roots[0].get();
  templates_[name] = std::move(roots[0]);
  return raw;
}

}  // namespace fw
