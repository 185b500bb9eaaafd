#pragma once
// A metadata record for the Vexa ad network: a category ("gdpr") and text
// entries ("consent" = "true" / "false"). VexaAds::setMetaData hands one to
// the network, which keeps the last value of each entry per category (our
// house-ad stand-in serves nothing personalised and sends nothing, whatever
// the record says). Main thread only.
#include <map>
#include <optional>
#include <string>

namespace fw {

class VexaMetaData {
 public:
  explicit VexaMetaData(std::string category) : category_(std::move(category)) {}

  void set(const std::string& key, const std::string& value) { entries_[key] = value; }
  const std::string& category() const { return category_; }
  const std::map<std::string, std::string>& entries() const { return entries_; }

  // The last value the network received under `category` / `key`, if any.
  static std::optional<std::string> received(const std::string& category, const std::string& key);
  // Keeps `metaData` as the network's record of its category (VexaAds::setMetaData).
  static void keep(const VexaMetaData& metaData);
  // Forgets every record received (tests).
  static void clearReceived();

 private:
  std::string category_;
  std::map<std::string, std::string> entries_;
};

}  // namespace fw
