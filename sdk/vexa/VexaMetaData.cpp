/*
 * Keeps the metadata handed to the ad network in one process-wide map, by category and then key,
 * for later lookup.
 */
#include "sdk/vexa/VexaMetaData.h"

namespace fw {

namespace {

std::map<std::string, std::map<std::string, std::string>>& records() {
  static std::map<std::string, std::map<std::string, std::string>> r;
  return r;
}

}  // namespace

std::optional<std::string> VexaMetaData::received(const std::string& category, const std::string& key) {
  auto c = records().find(category);
  if (c == records().end()) return std::nullopt;
  auto e = c->second.find(key);
  if (e == c->second.end()) return std::nullopt;
  return e->second;
}

// Merges entry by entry: a key missing from the new record keeps its earlier value.
void VexaMetaData::keep(const VexaMetaData& metaData) {
  auto& entries = records()[metaData.category()];
  for (const auto& [key, value] : metaData.entries()) entries[key] = value;
}

void VexaMetaData::clearReceived() { records().clear(); }

}  // namespace fw
