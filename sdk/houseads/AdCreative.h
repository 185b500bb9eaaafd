#pragma once
// One house ad: a card the stand-in ad networks show in the game window.
#include <string>

#include "engine/math/Color.h"

namespace fw {

struct AdCreative {
  std::string id;
  std::string title;                        // the card's headline
  std::string text;                         // one line under the headline
  std::string image;                        // full path of the card picture (PNG), empty for a plain card
  Color colour{0.12f, 0.36f, 0.62f, 1.0f};  // card background behind the picture
};

}  // namespace fw
