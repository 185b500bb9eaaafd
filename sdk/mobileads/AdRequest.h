#pragma once
// An ad request of the first ad network. The game sends every request empty:
// no keywords, targeting or extras.
#include <string>
#include <vector>

namespace fw {

struct AdRequest {
  std::vector<std::string> keywords;
};

}  // namespace fw
