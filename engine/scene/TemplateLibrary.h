#pragma once
// Templates: object trees in content/templates/<Name>.json (a file of the
// scene format with one root object), built once on first use and kept,
// detached and inactive, as the originals that instantiate() copies.
// Safe to use from the scene loader's worker thread.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace fw {

class GameObject;

class TemplateLibrary {
 public:
  TemplateLibrary();
  ~TemplateLibrary();

  // The template's root object, or null when there is no such file. A file
  // that does not build throws SceneError.
  GameObject* get(const std::string& name);
  // Registers a template built in code (tests, tools); the library owns it.
  GameObject* add(const std::string& name, std::unique_ptr<GameObject> root);
  void setDirectory(const std::filesystem::path& dir);

 private:
  std::recursive_mutex mutex_;
  std::filesystem::path dir_;
  std::map<std::string, std::unique_ptr<GameObject>> templates_;
  std::set<std::string> building_;  // for reference cycles between templates
};

}  // namespace fw
