/*
 * Parses and checks the house-ad table, then answers ad requests from it. A request enters through
 * decide(), which loads the default file on first need, rolls for failure and fill, and deals out
 * the unit's creatives in turn. Both ways of loading end in loadText(), whose read helpers throw
 * at the first bad value. The loaded_ flag says that a load was tried or content was set by hand,
 * and from then on the default file is not read by itself.
 */
#include "sdk/houseads/AdInventory.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Content.h"

namespace fw {

namespace {

// Carries a fault from the read helpers up to loadText(), which catches it and turns it into the
// error text; it does not leave this class.
struct Refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Gives messages such as "at /units/a/fillRate: expected a number from 0 to 1".
[[noreturn]] void refuse(const std::string& path, const std::string& expected) {
  throw Refusal(str("at ", path, ": expected ", expected));
}

double readRate(const nlohmann::json& j, const std::string& path) {
  // The type test has to come first: get<double>() on a text throws a JSON type error, which
  // loadText() does not catch. Both 0 and 1 are accepted.
  if (!j.is_number() || !std::isfinite(j.get<double>()) || j.get<double>() < 0.0 || j.get<double>() > 1.0) {
    refuse(path, "a number from 0 to 1");
  }
  return j.get<double>();
}

std::string readText(const nlohmann::json& j, const std::string& path) {
  if (!j.is_string()) refuse(path, "a string");
  return j.get<std::string>();
}

// Reads "#1e5c9e" as 0x1e, 0x5c, 0x9e = 30, 92, 158, which divided by 255 gives about 0.12, 0.36,
// 0.62. Alpha is always 1.
Color readColour(const nlohmann::json& j, const std::string& path) {
  const std::string s = readText(j, path);
  if (s.size() != 7 || s[0] != '#') refuse(path, "a colour \"#rrggbb\"");
  unsigned v = 0;
  for (std::size_t i = 1; i < 7; ++i) {
    const char c = s[i];
    int d = (c >= '0' && c <= '9')   ? c - '0'
            : (c >= 'a' && c <= 'f') ? c - 'a' + 10
            : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                     : -1;
    if (d < 0) refuse(path, "a colour \"#rrggbb\"");
    // Each hex digit moves the earlier ones up four bits, so red ends in bits 16 to 23, green in 8
    // to 15 and blue in 0 to 7.
    v = v * 16 + static_cast<unsigned>(d);
  }
  return Color{((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1.0f};
}

}  // namespace

AdInventory& AdInventory::instance() {
  static AdInventory inventory;
  return inventory;
}

bool AdInventory::loadFile(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    clear();
    // An unreadable file counts as loaded too, so ensureLoaded() does not try it again on every
    // request.
    loaded_ = true;
    error = str(file.string(), ": cannot be read");
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return loadText(text.str(), file.string(), error);
}

// The old inventory is dropped before parsing, so a refused text leaves the tables empty rather
// than stale.
bool AdInventory::loadText(const std::string& text, const std::string& fileName, std::string& error) {
  clear();
  loaded_ = true;
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    error = str(fileName, ": byte ", e.byte, ": ", e.what());
    return false;
  }
  // Filled aside and moved into the members only after the last check, so a fault in a late unit
  // leaves no half-read inventory behind.
  std::map<std::string, AdCreative> creatives;
  std::map<std::string, AdUnitSpec> units;
  try {
    if (!doc.is_object()) refuse("/", "an object with \"creatives\" and \"units\"");
    const auto cs = doc.find("creatives");
    if (cs == doc.end() || !cs->is_object()) refuse("/creatives", "an object of creatives by id");
    for (const auto& [id, c] : cs->items()) {
      const std::string at = "/creatives/" + id;
      if (!c.is_object()) refuse(at, "an object");
      AdCreative creative;
      creative.id = id;
      // A key that is absent keeps the default from AdCreative; keys not asked for here are
      // ignored.
      if (c.contains("title")) creative.title = readText(c["title"], at + "/title");
      if (c.contains("text")) creative.text = readText(c["text"], at + "/text");
      if (c.contains("image")) {
        const std::string image = readText(c["image"], at + "/image");
        // Pictures live below content/: a relative path without "..".
        if (image.empty() || image.find("..") != std::string::npos || image.front() == '/' ||
            image.find(':') != std::string::npos) {
          refuse(at + "/image", "a picture path below content/, such as \"ads/cards/card.png\"");
        }
        creative.image = Content::path(image).string();
      }
      if (c.contains("colour")) creative.colour = readColour(c["colour"], at + "/colour");
      creatives[id] = creative;
    }
    const auto us = doc.find("units");
    if (us == doc.end() || !us->is_object()) refuse("/units", "an object of units by identifier");
    for (const auto& [id, u] : us->items()) {
      const std::string at = "/units/" + id;
      if (!u.is_object()) refuse(at, "an object");
      AdUnitSpec spec;
      const auto list = u.find("creatives");
      if (list == u.end() || !list->is_array() || list->empty()) refuse(at + "/creatives", "a list of creative ids");
      for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string cid = readText((*list)[i], str(at, "/creatives/", i));
        // Works because the creatives were read first, wherever they stand in the text. A unit
        // that passes can only name creatives that exist.
        if (!creatives.count(cid))
          refuse(str(at, "/creatives/", i), str("a creative id of /creatives, not \"", cid, "\""));
        spec.creatives.push_back(cid);
      }
      if (u.contains("fillRate")) spec.fillRate = readRate(u["fillRate"], at + "/fillRate");
      if (u.contains("failureRate")) spec.failureRate = readRate(u["failureRate"], at + "/failureRate");
      if (u.contains("latencySeconds")) {
        const auto& l = u["latencySeconds"];
        // There is no lower limit, because a negative latency has a meaning of its own; exactly
        // 3600 still passes.
        if (!l.is_number() || !std::isfinite(l.get<double>()) || l.get<double>() > 3600.0) {
          refuse(at + "/latencySeconds", "a number of seconds up to 3600 (negative: never answers)");
        }
        spec.latencySeconds = l.get<double>();
      }
      if (u.contains("closeAfterSeconds")) {
        const auto& c = u["closeAfterSeconds"];
        if (!c.is_number() || !std::isfinite(c.get<double>()) || c.get<double>() < 0.0 || c.get<double>() > 60.0) {
          refuse(at + "/closeAfterSeconds", "a number of seconds from 0 to 60");
        }
        spec.closeAfterSeconds = c.get<double>();
      }
      if (u.contains("video")) {
        const std::string video = readText(u["video"], at + "/video");
        if (video.empty() || video.front() == '/' || video.find("..") != std::string::npos ||
            video.find(':') != std::string::npos) {
          refuse(at + "/video", "a video path below content/, such as \"video/reward.ogv\"");
        }
        spec.video = Content::path(video).string();
      }
      units[id] = spec;
    }
  } catch (const Refusal& r) {
    error = str(fileName, ": ", r.what());
    return false;
  }
  creatives_ = std::move(creatives);
  units_ = std::move(units);
  return true;
}

void AdInventory::ensureLoaded() {
  // Also true after setUnit() or setCreative(), so content set by hand is not replaced by the
  // default file.
  if (loaded_) return;
  std::string error;
  if (!loadFile(Content::path(kDefaultFile), error)) {
    Log::error("ADS", str("house-ad inventory refused, no ads this run: ", error));
  } else {
    Log::info("ADS", str("house-ad inventory: ", units_.size(), " units, ", creatives_.size(), " creatives"));
  }
}

// Leaves loaded_ as it is: after a load, a cleared inventory stays empty instead of reading the
// default file again.
void AdInventory::clear() {
  creatives_.clear();
  units_.clear();
  nextCreative_.clear();
}

// The creative ids are not checked here as they are in loadText(); decide() copes with one that is
// missing.
void AdInventory::setUnit(const std::string& unitId, const AdUnitSpec& spec) {
  loaded_ = true;
  units_[unitId] = spec;
}

void AdInventory::setCreative(const AdCreative& creative) {
  loaded_ = true;
  creatives_[creative.id] = creative;
}

// The pointer is into the map: it stays good while other units are added, but not past clear() or
// a new load.
const AdUnitSpec* AdInventory::unit(const std::string& unitId) const {
  auto it = units_.find(unitId);
  return it == units_.end() ? nullptr : &it->second;
}

const AdCreative* AdInventory::creative(const std::string& creativeId) const {
  auto it = creatives_.find(creativeId);
  return it == creatives_.end() ? nullptr : &it->second;
}

// Failure is rolled first and fill only for requests that did not fail. With failureRate 0.2 and
// fillRate 0.5, about 20% end in an error, 40% are filled and 40% get no fill.
AdInventory::Decision AdInventory::decide(const std::string& unitId) {
  ensureLoaded();
  Decision d;
  const AdUnitSpec* spec = unit(unitId);
  if (spec == nullptr) {
    d.outcome = Decision::Outcome::UnknownUnit;
    d.latencySeconds = 0.0;
    d.message = str("no ad unit \"", unitId, "\" in the inventory");
    return d;
  }
  // Set before the rolls, so a failed or unfilled answer takes as long as a filled one.
  d.latencySeconds = spec->latencySeconds;
  d.closeAfterSeconds = spec->closeAfterSeconds;
  d.video = spec->video;
  std::uniform_real_distribution<double> roll(0.0, 1.0);
  // Rolls only for rates strictly between 0 and 1, so 0 and 1 are certain.
  auto hit = [&](double rate) { return rate >= 1.0 || (rate > 0.0 && roll(random_) < rate); };
  if (hit(spec->failureRate)) {
    d.outcome = Decision::Outcome::NetworkError;
    d.message = "network error";
    return d;
  }
  // The empty test also keeps the modulo below from dividing by zero, since setUnit() accepts a
  // unit without creatives.
  if (!hit(spec->fillRate) || spec->creatives.empty()) {
    d.outcome = Decision::Outcome::NoFill;
    d.message = "no fill";
    return d;
  }
  // A new unit starts at 0 and three creatives go 0, 1, 2, 0. Only requests that pass both rolls
  // move the turn on.
  std::size_t& next = nextCreative_[unitId];
  const AdCreative* c = creative(spec->creatives[next % spec->creatives.size()]);
  // Moved on before the null check, so a missing creative costs one request and the next one tries
  // its neighbour.
  ++next;
  if (c == nullptr) {
    d.outcome = Decision::Outcome::NoFill;
    d.message = "the unit's creative is missing";
    return d;
  }
  d.outcome = Decision::Outcome::Filled;
  d.creative = *c;
  return d;
}

}  // namespace fw
