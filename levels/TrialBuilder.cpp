/*
 * Describes a level's trial objects as a JSON scene tree and hands that tree to SceneBuilder to
 * make the game objects. Writer holds the level and builds one group node per sort of object;
 * document gathers the groups under a single root. The groups find their heights and forward
 * positions by passing track distances to LevelSpec::surfaceAt. Child positions are relative to
 * their parent, so several heights below are differences from a parent's centre rather than
 * heights in the level.
 */
#include "levels/TrialBuilder.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneBuilder.h"
#include "levels/LevelBuilder.h"

namespace fw {

namespace {

using json = nlohmann::json;

constexpr float kGroundSize = 1200.0f;  // m, as the meadow
constexpr float kPineSpacing = 14.0f;   // m along the track
constexpr float kZoneMargin = 1.0f;     // m beyond the track's edges

json vec(float x, float y, float z) { return json::array({x, y, z}); }

json object(const std::string& name, float x, float y, float z, float pitch = 0.0f) {
  json o = {{"name", name}, {"position", vec(x, y, z)}, {"components", json::array()}, {"children", json::array()}};
  // Callers pass pitch as a slope, up positive; the sign flips here as in Surface::euler. A zero
  // pitch leaves the key out.
  if (pitch != 0.0f) o["rotation"] = vec(-pitch, 0, 0);
  return o;
}

json box(float x, float y, float z) { return {{"shape", "box"}, {"size", vec(x, y, z)}}; }

json renderer(json mesh, const char* colour, float gloss = 0.2f) {
  return {
      {"type", "MeshRenderer"}, {"mesh", std::move(mesh)}, {"material", {{"color", colour}, {"glossiness", gloss}}}};
}

json trigger(float x, float y, float z) {
  return {{"type", "BoxCollider"}, {"size", vec(x, y, z)}, {"isTrigger", true}};
}

// Keeps references to the level and to its trial part, so the level must outlive the writer. The
// methods are const apart from document and return fresh JSON.
class Writer {
 public:
  explicit Writer(const LevelSpec& level) : spec_(level), trial_(level.trial) {}

  json document() {
    json objects = json::array();
    // The objects key is present even without a trial, so callers can read the list without
    // testing for it.
    if (!trial_.present) return {{"objects", objects}};
    json root = object("Trial", 0, 0, 0);
    root["children"].push_back(checkpoints());
    root["children"].push_back(zones("FailZones", trial_.failZones, true));
    root["children"].push_back(zones("BrakeZones", trial_.brakeZones, false));
    root["children"].push_back(pickups());
    root["children"].push_back(finishTags());
    if (trial_.snow) root["children"].push_back(snow());
    objects.push_back(root);
    return {{"comment", str("trial objects of ", spec_.file)}, {"objects", objects}};
  }

 private:
  json gateAt(const std::string& name, float at, const char* tag) const {
    const LevelSpec::Surface s = spec_.surfaceAt(at);
    json gate = object(name, 0, s.point.y, s.point.z);
    // The gate's origin lies on the surface, so the zone is raised by half its height to stand the
    // trigger box on the ground.
    json zone = object("Zone", 0, TrialBuilder::kGateHeight / 2, 0);
    zone["tag"] = tag;
    // 0.2 m wider than the track on each side: a 6 m track gets a 6.4 m trigger.
    zone["components"].push_back(trigger(s.width + 0.4f, TrialBuilder::kGateHeight, 1.0f));
    gate["children"].push_back(zone);
    return gate;
  }

  json checkpoints() const {
    json root = object("Checkpoints", 0, 0, 0);
    for (std::size_t i = 0; i < trial_.checkpoints.size(); ++i) {
      const float at = trial_.checkpoints[i];
      const LevelSpec::Surface s = spec_.surfaceAt(at);
      // The CheckPoint switches its own object off: the trigger and the gate together.
      json gate = object(str("CheckPoint", i + 1), 0, s.point.y, s.point.z);
      gate["components"].push_back(trigger(s.width + 0.4f, TrialBuilder::kGateHeight, 1.0f));
      gate["components"].push_back({{"type", "CheckPoint"}});
      // The trigger sits TrialBuilder::kGateHeight/2 up: its collider centre is the object's origin.
      gate["position"] = vec(0, s.point.y + TrialBuilder::kGateHeight / 2, s.point.z);
      for (float side : {-1.0f, 1.0f}) {
        // A 3.5 m post centred 0.25 m above the raised origin has its middle 1.75 m up, so its
        // foot meets the surface.
        json post = object(side < 0 ? "PostLeft" : "PostRight", side * (s.width / 2 + 0.3f), 0.25f, 0);
        post["components"].push_back(renderer(box(0.25f, 3.5f, 0.25f), "#3d8bf2", 0.4f));
        gate["children"].push_back(post);
      }
      // Centred 3.3 m above the surface and 0.4 m tall, the banner ends at 3.5 m, level with the
      // post tops.
      json banner = object("Banner", 0, 1.8f, 0);
      banner["components"].push_back(renderer(box(s.width + 0.8f, 0.4f, 0.1f), "#3d8bf2", 0.4f));
      gate["children"].push_back(banner);
      root["children"].push_back(gate);
    }
    return root;
  }

  // Builds both kinds of zone from the same box arithmetic. `fail` picks between a tag with an
  // optional painted pit and a BrakeZone component with mud.
  json zones(const char* name, const std::vector<TrialSpec::Zone>& list, bool fail) const {
    json root = object(name, 0, 0, 0);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const TrialSpec::Zone& z = list[i];
      // A box is placed by its centre, so the surface at the middle of the zone decides height,
      // width and gap for the whole of it. The clamp keeps that centre on the track when a zone
      // runs past the end.
      const float mid = std::min(z.at + z.length / 2, spec_.length());
      const LevelSpec::Surface s = spec_.surfaceAt(mid);
      const float width = z.width > 0.0f ? z.width : s.width + 2 * kZoneMargin;
      // Positive `below` sinks the box and negative raises it. With the surface at 0, below 0.3
      // and depth 2 fill -2.3 to -0.3, while below -3 and depth 3 fill 0 to 3.
      const float top = s.point.y - z.below;
      json zone = object(str(fail ? "FailZone" : "BrakeZone", i + 1), z.offset, top - z.depth / 2, s.point.z);
      if (fail) zone["tag"] = "LevelFail";
      zone["components"].push_back(trigger(width, z.depth, z.length));
      if (!fail) {
        zone["components"].push_back({{"type", "BrakeZone"}});
        // Mud on the surface (brake zones reach above the track: below < 0).
        json mud = object("Mud", 0, z.below + z.depth / 2 + 0.012f, 0, s.slope);
        mud["components"].push_back(renderer(box(s.width - 0.6f, 0.02f, z.length), "#6b4a2b", 0.05f));
        zone["children"].push_back(mud);
      } else if (s.gap) {
        // The pit's floor is the meadow under the track: painted dark there.
        const float floor = spec_.lowestSurface() - LevelBuilder::kTrackThickness + 0.01f;
        // Subtracting the zone's centre height turns the floor's level height into one relative to
        // the zone.
        json pit = object("Pit", 0, floor - (top - z.depth / 2), 0);
        pit["components"].push_back(renderer(box(width, 0.05f, z.length), "#1c1712", 0.0f));
        zone["children"].push_back(pit);
      }
      root["children"].push_back(zone);
    }
    return root;
  }

  json pickups() const {
    json root = object("Pickups", 0, 0, 0);
    for (std::size_t i = 0; i < trial_.pickups.size(); ++i) {
      const TrialSpec::Pickup& p = trial_.pickups[i];
      const LevelSpec::Surface s = spec_.surfaceAt(p.at);
      // The number is the place in the whole list, not a count per kind: an oil followed by
      // bullets gives oil1 and bullets2.
      json pickup = object(str(p.tag, i + 1), p.offset, s.point.y + p.height, s.point.z);
      pickup["tag"] = p.tag;
      // The trigger and tag sit on the outer object and the Rotation on the bottle inside it, so
      // body and cap spin together. The 0.6 m sphere reaches well beyond the 0.12 m bottle, which
      // makes it easy to hit.
      pickup["components"].push_back({{"type", "SphereCollider"}, {"radius", 0.6}, {"isTrigger", true}});
      json bottle = object("Bottle", 0, 0, 0);
      bottle["components"].push_back({{"type", "Rotation"}, {"speed", 120}, {"axis", "Y"}});
      const char* colour = p.tag == "oil" ? "#35b0e8" : p.tag == "bullets" ? "#c9a227" : "#8a8f96";
      json body = object("Body", 0, 0, 0);
      body["components"].push_back(
          renderer({{"shape", "cylinder"}, {"radius", 0.12}, {"height", 0.4}, {"segments", 16}}, colour, 0.7f));
      bottle["children"].push_back(body);
      // The body is 0.4 m tall about its centre, so a 0.1 m cap at 0.25 rests on its top at 0.2.
      json cap = object("Cap", 0, 0.25f, 0);
      cap["components"].push_back(
          renderer({{"shape", "cylinder"}, {"radius", 0.05}, {"height", 0.1}, {"segments", 12}}, "#f4f1ea", 0.5f));
      bottle["children"].push_back(cap);
      pickup["children"].push_back(bottle);
      root["children"].push_back(pickup);
    }
    return root;
  }

  json finishTags() const {
    json root = object("FinishTags", 0, 0, 0);
    root["children"].push_back(gateAt("FinishLine", spec_.finishAt, "LevelComplete"));
    // A finish close to the end of the track pulls this gate back to the track's last point.
    const float brakeAt = std::min(spec_.finishAt + TrialBuilder::kBrakeLineAfter, spec_.length());
    root["children"].push_back(gateAt("BrakeLine", brakeAt, "LevelCompleted"));
    // A negative endAt means none was given; the default then stops at least 0.5 m short of the
    // track's end.
    const float endAt =
        trial_.endAt >= 0.0f ? trial_.endAt : std::min(spec_.finishAt + TrialBuilder::kEndAfter, spec_.length() - 0.5f);
    // The end gate may not come before the brake gate. With the finish at 100 on a 102 m track the
    // default is 101.5 and the brake gate is at 102, so the end moves to 102.
    root["children"].push_back(gateAt("End", std::max(endAt, brakeAt), "end"));
    return root;
  }

  json snow() const {
    json root = object("Snow", 0, 0, 0);
    const float groundTop = spec_.lowestSurface() - LevelBuilder::kTrackThickness;
    const float midZ = spec_.length() / 2;
    // Laid 2 cm above the ground so the two planes do not flicker through each other.
    json cover = object("SnowCover", 0, groundTop + 0.02f, midZ);
    cover["components"].push_back(
        renderer({{"shape", "plane"}, {"size", json::array({kGroundSize, kGroundSize})}}, "#f1f5f9", 0.35f));
    root["children"].push_back(cover);
    int n = 0;
    // `z` is a distance along the track. A 40 m track gets pairs at 6, 20 and 34.
    for (float z = 6.0f; z < spec_.length(); z += kPineSpacing) {
      const LevelSpec::Surface s = spec_.surfaceAt(z);
      for (float side : {-1.0f, 1.0f}) {
        // A little spread so the rows do not look planted.
        const float out = s.width / 2 + 5.0f + static_cast<float>((n * 7) % 5);
        ++n;
        json pine = object(str("Pine", n), side * out, groundTop, s.point.z + static_cast<float>((n * 3) % 4));
        json trunk = object("Trunk", 0, 0.6f, 0);
        trunk["components"].push_back(
            renderer({{"shape", "cylinder"}, {"radius", 0.2}, {"height", 1.2}, {"segments", 8}}, "#5a3d26", 0.0f));
        pine["children"].push_back(trunk);
        json crown = object("Crown", 0, 2.8f, 0);
        crown["components"].push_back(
            renderer({{"shape", "cone"}, {"radius", 1.5}, {"height", 3.6}, {"segments", 10}}, "#2f5d46", 0.0f));
        pine["children"].push_back(crown);
        json cap = object("SnowCap", 0, 4.0f, 0);
        cap["components"].push_back(
            renderer({{"shape", "cone"}, {"radius", 0.8}, {"height", 1.3}, {"segments", 10}}, "#f7fafc", 0.3f));
        pine["children"].push_back(cap);
        root["children"].push_back(pine);
      }
    }
    return root;
  }

  const LevelSpec& spec_;
  const TrialSpec& trial_;
};

}  // namespace

nlohmann::json TrialBuilder::sceneFor(const LevelSpec& level) { return Writer(level).document(); }

// Builds from the same JSON that sceneFor returns, so looking at that output shows what is asked
// of SceneBuilder. A level without a trial passes an empty list.
std::vector<std::unique_ptr<GameObject>> TrialBuilder::build(const LevelSpec& level, TemplateLibrary& templates) {
  SceneBuilder builder(templates);
  return builder.buildJson(sceneFor(level), str(level.file, " (built trial objects)"));
}

}  // namespace fw
