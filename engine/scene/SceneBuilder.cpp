/*
 * Turns a JSON document into a list of root GameObjects, or throws a SceneError that names the
 * file. Text is checked by JsonGuard and parsed, then a Build works in two passes: buildObject()
 * creates objects, components and hierarchy and queues each component entry, and applyFields()
 * fills the fields once all objects exist. Field readers get the Build as their FieldContext, to
 * resolve references and asset paths and to report errors. The queue points into the document,
 * which must therefore outlive run().
 */
#include "engine/scene/SceneBuilder.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonText.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectCloner.h"
#include "engine/core/StopRequest.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Euler.h"
#include "engine/reflect/FieldContext.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/scene/Content.h"
#include "engine/scene/JsonGuard.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/TemplateLibrary.h"

namespace fw {

namespace {

using json = nlohmann::json;

// Gives the total for the progress callback. It runs before the document is checked, so it must
// accept any shape: a non-list counts 0, a malformed entry 1. Two roots, one with three children,
// give 5. Objects that come with a template are left out, as built_ does not count them either.
std::size_t countObjects(const json& list) {
  std::size_t n = 0;
  if (!list.is_array()) return 0;
  for (const json& o : list) {
    ++n;
    if (o.is_object() && o.contains("children")) n += countObjects(o["children"]);
  }
  return n;
}

// Builds one file's objects; knows the file's roots for path references.
class Build : public FieldContext {
 public:
  // progress is kept by reference, so the caller's callback must live as long as the Build.
  Build(TemplateLibrary& templates, std::string file, const SceneBuilder::Progress& progress, std::size_t total)
      : templates_(templates), file_(std::move(file)), progress_(progress), total_(total) {}

  // Usable once: it fills roots_ and pending_ and gives the roots away. If an entry throws, the
  // roots finished before it are destroyed with roots_.
  std::vector<std::unique_ptr<GameObject>> run(const json& doc) {
    if (!doc.is_object()) failAt("", "a JSON object with an \"objects\" list", doc);
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      if (it.key() != "objects" && it.key() != "name" && it.key() != "comment") {
        failAt("/" + it.key(), "one of \"objects\", \"name\", \"comment\"", it.value());
      }
    }
    if (!doc.contains("objects") || !doc["objects"].is_array()) failAt("/objects", "a list of objects", doc);
    const json& objects = doc["objects"];
    for (std::size_t i = 0; i < objects.size(); ++i) {
      roots_.push_back(std::unique_ptr<GameObject>(buildObject(objects[i], str("/objects/", i))));
    }
    // Fields last: every path in the file can be resolved now.
    for (const Pending& p : pending_) applyFields(p);
    // A member is not moved implicitly on return, and unique_ptrs cannot be copied.
    return std::move(roots_);
  }

  // For "Car/Body/Door" the root is "Car" and "Body/Door" is looked up below it. Root names may
  // repeat: a bare name gives the first match, while a path goes on to the next root of that name
  // if the first lacks it.
  GameObject* resolveObject(const std::string& reference) override {
    if (reference.rfind("template:", 0) == 0) {
      std::string name = reference.substr(9);
      try {
        GameObject* t = templates_.get(name);
        if (t) return t;
      } catch (const SceneError& e) {
        // Thrown again through fail(), so the message names the field that asked for the template
        // and carries the template's own error inside.
        fail(str("a template that builds (", e.what(), ")"));
      }
      fail(str("an existing template (content/templates/", name, ".json)"));
    }
    std::size_t slash = reference.find('/');
    std::string first = reference.substr(0, slash);
    for (const auto& r : roots_) {
      if (r->name() != first) continue;
      if (slash == std::string::npos) return r.get();
      if (Transform* t = r->transform()->find(reference.substr(slash + 1))) return t->gameObject();
    }
    // Called as Build::fail, not through the virtual: GCC honours [[noreturn]]
    // only on a direct call, and at -O0 would warn that control reaches the end.
    Build::fail(str("a path to an object of this file (\"", reference, "\" does not exist)"));
  }

  Component* resolveComponent(const std::string& reference, const std::type_info& wanted,
                              Component* (*cast)(Component*)) override {
    // With a '#', as in "Car/Door#Hinge", the named component must exist and pass the cast to the
    // wanted type; without one, the first component that passes is taken.
    std::size_t hash = reference.find('#');
    GameObject* go = resolveObject(reference.substr(0, hash));
    std::string wantedName = typeNameOf(wanted);
    if (hash != std::string::npos) {
      std::string typeName = reference.substr(hash + 1);
      Component* c = go->getComponent(typeName);
      if (!c) fail(str("a ", typeName, " on ", go->path()));
      if (!cast(c)) fail(str("a ", wantedName, " (", go->path(), "#", typeName, " is a ", c->typeName(), ")"));
      return c;
    }
    for (const auto& c : go->components()) {
      if (cast(c.get())) return c.get();
    }
    Build::fail(str("an object with a ", wantedName, " (", go->path(), " has none)"));
  }

  std::string assetPath(const std::string& reference) override {
    std::string rel = reference.rfind("asset:", 0) == 0 ? reference.substr(6) : reference;
    // Two dots are refused anywhere, even inside a name such as a..b.png. A leading slash is
    // refused because joining an absolute path to the root would replace the root.
    if (rel.find("..") != std::string::npos || (!rel.empty() && rel[0] == '/')) {
      fail("an asset path inside content/");
    }
    std::filesystem::path p = Content::path(rel);
    if (!Content::exists(p)) fail(str("an existing asset (", p.string(), " is missing)"));
    return p.string();
  }

  [[noreturn]] void fail(const std::string& expected) override {
    failAt(pointer_, expected, current_ ? *current_ : json());
  }

 private:
  // One component entry waiting for the field pass. The component belongs to its object and the
  // entry to the document, so neither may go away before run() ends.
  struct Pending {
    Component* component;
    const json* entry;
    std::string pointer;
  };

  [[noreturn]] void failAt(const std::string& pointer, const std::string& expected, const json& got) {
    throw SceneError(str(file_, ": at ", pointer.empty() ? "/" : pointer, ": expected ", expected, ", got ",
                         JsonText::shortDump(got)));
  }

  static std::string typeNameOf(const std::type_info& t) {
    if (const ComponentType* ct = TypeRegistry::instance().find(std::type_index(t))) return ct->name;
    return t.name();
  }

  // Builds one object and its children, depth first. The result is a raw pointer the caller must
  // take over: run() wraps a root, and a child is attached to its parent. Until the last line `go`
  // owns the object, so a throw destroys it.
  GameObject* buildObject(const json& o, const std::string& ptr) {
    // A terminate request stops a long build here, nothing half-built kept.
    if (StopRequest::requested())
      throw SceneError(str(file_, ": at ", ptr, ": building stopped by a terminate request"));
    if (!o.is_object()) failAt(ptr, "an object entry", o);
    static const char* kKeys[] = {"name",  "tag",      "layer",      "active",   "position", "rotation",
                                  "scale", "template", "components", "children", "comment"};
    for (auto it = o.begin(); it != o.end(); ++it) {
      bool known = false;
      for (const char* k : kKeys) known = known || it.key() == k;
      if (!known) {
        failAt(ptr + "/" + it.key(),
               "an object key (name, tag, layer, active, position, rotation, scale, template, components, children)",
               it.value());
      }
    }
    std::unique_ptr<GameObject> go;
    if (o.contains("template")) {
      const json& t = o["template"];
      if (!t.is_string()) failAt(ptr + "/template", "a template name", t);
      GameObject* tmpl = nullptr;
      try {
        tmpl = templates_.get(t.get<std::string>());
      } catch (const SceneError& e) {
        failAt(ptr + "/template", str("a template that builds (", e.what(), ")"), t);
      }
      if (!tmpl) failAt(ptr + "/template", "an existing template in content/templates/", t);
      // A clone, so the keys applied below override the template's values for this object and
      // leave the template as it is.
      go = ObjectCloner::clone(*tmpl);
    } else {
      go = std::make_unique<GameObject>("GameObject");
    }
    if (o.contains("name")) {
      if (!o["name"].is_string() || o["name"].get<std::string>().empty()) failAt(ptr + "/name", "a name", o["name"]);
      go->setName(o["name"].get<std::string>());
    }
    if (o.contains("tag")) {
      if (!o["tag"].is_string()) failAt(ptr + "/tag", "a tag string", o["tag"]);
      go->setTag(o["tag"].get<std::string>());
    }
    if (o.contains("layer")) {
      const json& l = o["layer"];
      // -1 stays for a value that is neither an integer nor a string, so true or 2.5 fails the
      // range check.
      int layer = -1;
      if (l.is_number_integer()) layer = l.get<int>();
      if (l.is_string()) layer = Layers::nameToLayer(l.get<std::string>());
      if (layer < 0 || layer > 31) failAt(ptr + "/layer", "a layer number 0..31 or a layer name", l);
      go->setLayer(layer);
    }
    if (o.contains("active")) {
      if (!o["active"].is_boolean()) failAt(ptr + "/active", "true or false", o["active"]);
      go->setActive(o["active"].get<bool>());
    }
    Transform* tr = go->transform();
    if (o.contains("position")) tr->setLocalPosition(vec3At(o["position"], ptr + "/position"));
    if (o.contains("rotation")) tr->setLocalRotation(Euler::toQuat(vec3At(o["rotation"], ptr + "/rotation")));
    if (o.contains("scale")) tr->setLocalScale(vec3At(o["scale"], ptr + "/scale"));

    if (o.contains("components")) {
      const json& list = o["components"];
      if (!list.is_array()) failAt(ptr + "/components", "a list of components", list);
      for (std::size_t i = 0; i < list.size(); ++i) {
        std::string cptr = str(ptr, "/components/", i);
        const json& c = list[i];
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
          failAt(cptr, "a component entry with a \"type\"", c);
        }
        std::string typeName = c["type"].get<std::string>();
        const ComponentType* type = TypeRegistry::instance().find(typeName);
        if (!type) failAt(cptr + "/type", "a registered component type", c["type"]);
        // On a template's clone an entry fills the component already there, and fields it does not
        // name keep the template's values; one is added only if none is found. Without a template
        // each entry adds its own, even for a repeated type.
        Component* target = o.contains("template") ? go->getComponent(typeName) : nullptr;
        if (!target) {
          std::unique_ptr<Component> made = type->create();
          // The reference is taken before the move: the order in which arguments are evaluated is
          // not fixed, so typeid(*made) inside the call could meet an emptied pointer.
          const Component& madeRef = *made;
          target = go->addComponent(std::move(made), typeid(madeRef));
        }
        // Queued before the children are built, so a parent's fields are filled before its
        // children's.
        pending_.push_back({target, &c, cptr});
      }
    }
    if (o.contains("children")) {
      const json& children = o["children"];
      if (!children.is_array()) failAt(ptr + "/children", "a list of objects", children);
      for (std::size_t i = 0; i < children.size(); ++i) {
        GameObject* child = buildObject(children[i], str(ptr, "/children/", i));
        child->transform()->setParent(go->transform(), false);
      }
    }
    // Counted after the children, so a parent reports later than they do and the last root brings
    // built_ to total_.
    ++built_;
    if (progress_) progress_(built_, total_);
    return go.release();
  }

  glm::vec3 vec3At(const json& j, const std::string& ptr) {
    // Finite as floats: 1e308 would be an infinity in the transform.
    if (!j.is_array() || j.size() != 3 || !detail::floatFits<float>(j[0]) || !detail::floatFits<float>(j[1]) ||
        !detail::floatFits<float>(j[2])) {
      failAt(ptr, "an array of 3 finite numbers", j);
    }
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
  }

  // Fills one component from its entry. pointer_ and current_ are set before each key because
  // fail() reads them when a value is rejected, for example at "/objects/0/components/1/speed".
  void applyFields(const Pending& p) {
    const ComponentType* type = p.component->type();
    for (auto it = p.entry->begin(); it != p.entry->end(); ++it) {
      const std::string& key = it.key();
      if (key == "type" || key == "comment") continue;
      pointer_ = p.pointer + "/" + key;
      current_ = &it.value();
      if (key == "enabled") {
        if (!it.value().is_boolean()) fail("true or false");
        p.component->setEnabled(it.value().get<bool>());
        continue;
      }
      const FieldInfo* f = type->field(key);
      if (!f) {
        std::string names;
        for (const FieldInfo& fi : type->fields) names += (names.empty() ? "" : ", ") + fi.name;
        fail(str("a field of ", type->name, " (", names.empty() ? "it has none" : names, ")"));
      }
      f->read(*p.component, it.value(), *this);
    }
    current_ = nullptr;
  }

  TemplateLibrary& templates_;
  std::string file_;
  const SceneBuilder::Progress& progress_;
  std::size_t total_;
  std::size_t built_ = 0;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Pending> pending_;
  std::string pointer_;
  const json* current_ = nullptr;
};

}  // namespace

json SceneBuilder::parseText(const std::string& text, const std::string& displayName) {
  // Size and nesting are checked first: the parser and the recursive walks
  // after it never see a document past the limits.
  if (std::string refused = JsonGuard::check(text, displayName); !refused.empty()) throw SceneError(refused);
  // nlohmann's messages start with a tag, "[json.exception.parse_error.101] ";
  // the tag goes, the rest is kept whole.
  auto untagged = [](std::string what) {
    const std::size_t tagEnd = what.find("] ");
    if (what.rfind("[json.exception.", 0) == 0 && tagEnd != std::string::npos) what.erase(0, tagEnd + 2);
    return what;
  };
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    // nlohmann counts bytes from 1 and position() from 0, so 10 becomes 9. A 0 stays 0, since the
    // unsigned subtraction would wrap.
    const std::size_t byte = e.byte > 0 ? e.byte - 1 : 0;
    throw SceneError(
        str(JsonGuard::position(text, byte, displayName), ": malformed JSON at byte ", byte, ": ", untagged(e.what())));
  } catch (const json::exception& e) {
    // A number too large for a double ("1e999") is an out_of_range error with no position of its own.
    throw SceneError(str(displayName, ": malformed JSON: ", untagged(e.what())));
  }
}

// The size is checked before reading, so a file known to be oversized is not loaded. If the size
// cannot be found the check is skipped: a missing file then fails to open, and parseText()
// measures the text itself.
json SceneBuilder::parseFile(const std::filesystem::path& file) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (!ec && size > JsonGuard::kMaxBytes) {
    throw SceneError(
        str(file.string(), ": ", size, " bytes, more than the ", JsonGuard::kMaxBytes, " a data file may hold"));
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SceneError(str(file.string(), ": cannot be read"));
  std::stringstream ss;
  ss << in.rdbuf();
  return parseText(ss.str(), file.string());
}

std::vector<std::unique_ptr<GameObject>> SceneBuilder::buildJson(const nlohmann::json& doc,
                                                                 const std::string& displayName,
                                                                 const Progress& progress) {
  std::size_t total = doc.is_object() && doc.contains("objects") ? countObjects(doc["objects"]) : 0;
  // A new Build for each document, as its roots, queue and error position belong to one run.
  Build build(templates_, displayName, progress, total);
  return build.run(doc);
}

std::vector<std::unique_ptr<GameObject>> SceneBuilder::buildText(const std::string& text,
                                                                 const std::string& displayName,
                                                                 const Progress& progress) {
  // The parsed document is a temporary that lives until buildJson() returns, which covers Build's
  // pointers into it.
  return buildJson(parseText(text, displayName), displayName, progress);
}

std::vector<std::unique_ptr<GameObject>> SceneBuilder::buildFile(const std::filesystem::path& file,
                                                                 const Progress& progress) {
  return buildJson(parseFile(file), file.string(), progress);
}

}  // namespace fw
