#pragma once
// Builds the objects of a scene or template file, detached from any World:
//
//   { "objects": [ { "name": "Canvas", "tag": "Untagged", "layer": "UI",
//       "active": true, "position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1],
//       "template": "Bicycle",            // optional: start from a copy of a template
//       "components": [ { "type": "GameManager", "healthBar": "Canvas/Play/Health#Image" } ],
//       "children": [ ... ] } ] }
//
// Component entries hold "type", optional "enabled", and field values by
// name. On a template copy, an entry whose type the copy already has sets
// that component's fields instead of adding one. References are paths from a
// root of the same file ("Canvas/Fail/Retry"), optionally with "#Type" for a
// component, "template:Name" for a template, "asset:path" for content files.
// Building is all or nothing: any error throws SceneError naming the file,
// the line/column or JSON path, and what was expected.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace fw {

class GameObject;
class TemplateLibrary;

class SceneBuilder {
 public:
  using Progress = std::function<void(std::size_t built, std::size_t total)>;

  explicit SceneBuilder(TemplateLibrary& templates) : templates_(templates) {}

  std::vector<std::unique_ptr<GameObject>> buildFile(const std::filesystem::path& file, const Progress& progress = {});
  // `displayName` names the source in errors.
  std::vector<std::unique_ptr<GameObject>> buildText(const std::string& text, const std::string& displayName,
                                                     const Progress& progress = {});
  std::vector<std::unique_ptr<GameObject>> buildJson(const nlohmann::json& doc, const std::string& displayName,
                                                     const Progress& progress = {});

  // Reads a JSON file, turning a syntax error into "file:line:column: ..." .
  static nlohmann::json parseFile(const std::filesystem::path& file);
  static nlohmann::json parseText(const std::string& text, const std::string& displayName);

 private:
  TemplateLibrary& templates_;
};

}  // namespace fw
