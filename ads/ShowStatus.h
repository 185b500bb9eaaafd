#pragma once
// When a PanelAdsController acts: as its panel is shown, or as it is hidden.
namespace fw {

enum class ShowStatus { OnShown = 0, OnHidden = 1 };

}  // namespace fw
