#pragma once
// How one ad unit (or Vexa placement) of the inventory fills: which creatives
// it serves, how often a request fills, how long a load takes and how often
// it fails outright.
#include <string>
#include <vector>

namespace fw {

struct AdUnitSpec {
  std::vector<std::string> creatives;  // creative ids, served in turn
  double fillRate = 1.0;               // 0..1: share of requests that get an ad
  double latencySeconds = 0.5;         // real seconds from request to answer; negative: never answers
  double failureRate = 0.0;            // 0..1: share of requests that fail with a network error
  double closeAfterSeconds = -1.0;     // real seconds before the close button; negative: the network's own
  std::string video;                   // full path of the video a rewarded unit plays (Ogg Theora); empty: a card
};

}  // namespace fw
