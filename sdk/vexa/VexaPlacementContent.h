#pragma once
// What the Vexa network answers when asked for a placement's content
// (VexaAds::getPlacementContent): showable ad content when the placement is
// ready, otherwise content that is not showable. Showing it plays the
// placement (a video placement plays its video with a skip button) and calls
// `onFinished` once with Finished (watched to its end), Skipped or Failed,
// besides the network's finish listeners.
#include <functional>
#include <string>

#include "sdk/vexa/VexaShowResult.h"

namespace fw {

class VexaPlacementContent {
 public:
  enum class Type { NoFill, ShowableAd };

  VexaPlacementContent() = default;
  VexaPlacementContent(std::string placementId, Type type) : placementId_(std::move(placementId)), type_(type) {}

  const std::string& placementId() const { return placementId_; }
  Type type() const { return type_; }
  bool isShowableAd() const { return type_ == Type::ShowableAd; }
  // False (onFinished called with Failed) when the placement cannot show now.
  bool show(std::function<void(VexaShowResult)> onFinished) const;

 private:
  std::string placementId_;
  Type type_ = Type::NoFill;
};

}  // namespace fw
