#pragma once
// The house-ad inventory both stand-in ad networks fill from
// (content/ads/inventory.json): the creatives and, per unit identifier, the
// fill rate, load latency and failure rate. Unit and placement identifiers
// are opaque keys into this table, never paths or addresses: an identifier
// that names no unit simply gets no ad.
//
// File format:
//   { "creatives": { "<id>": { "title": "...", "text": "...",
//                              "image": "ads/cards/x.png", "colour": "#1e5c9e" } },
//     "units": { "<unit id>": { "creatives": ["<id>", ...], "fillRate": 1.0,
//                               "latencySeconds": 0.5, "failureRate": 0.0,
//                               "closeAfterSeconds": 3,
//                               "video": "video/reward.ogv" } } }
// A unit with a video (a rewarded unit) plays it full screen; its
// closeAfterSeconds is then when the skip button shows.
// A file that does not parse, or holds a value of the wrong kind or out of
// range, is refused as a whole with the file and position (or JSON path) of
// the fault; the inventory is then empty and the game runs on with no ads.
//
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "sdk/houseads/AdCreative.h"
#include "sdk/houseads/AdUnitSpec.h"

namespace fw {

class AdInventory {
 public:
  static constexpr const char* kDefaultFile = "ads/inventory.json";  // below content/

  static AdInventory& instance();

  // Replaces the inventory with the file's; false (inventory empty, `error`
  // names file and position) when it is refused.
  bool loadFile(const std::filesystem::path& file, std::string& error);
  bool loadText(const std::string& text, const std::string& fileName, std::string& error);
  // Loads content/ads/inventory.json the first time it is needed; a refused
  // file is logged once.
  void ensureLoaded();
  void clear();

  // Tests and tools set units and creatives directly.
  void setUnit(const std::string& unitId, const AdUnitSpec& spec);
  void setCreative(const AdCreative& creative);
  const AdUnitSpec* unit(const std::string& unitId) const;
  const AdCreative* creative(const std::string& creativeId) const;
  std::size_t unitCount() const { return units_.size(); }

  // The answer to one load request of `unitId`.
  struct Decision {
    enum class Outcome { Filled, NoFill, NetworkError, UnknownUnit };
    Outcome outcome = Outcome::UnknownUnit;
    double latencySeconds = 0.0;      // negative: the request never answers
    AdCreative creative;              // when filled
    double closeAfterSeconds = -1.0;  // the unit's count-down; negative: the network's own
    std::string video;                // full path of the unit's video; empty: a card
    std::string message;              // why not, when not filled
  };
  Decision decide(const std::string& unitId);

  void seed(std::uint32_t seed) { random_.seed(seed); }

 private:
  std::map<std::string, AdCreative> creatives_;
  std::map<std::string, AdUnitSpec> units_;
  std::map<std::string, std::size_t> nextCreative_;
  // Its own generator: ad fill never moves the game's seeded random stream.
  std::mt19937 random_{20240521u};
  bool loaded_ = false;
};

}  // namespace fw
