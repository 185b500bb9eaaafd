#pragma once
// Which placement a PanelAdsController fires.
namespace fw {

enum class PanelType { Fail = 0, Pause = 1, Complete = 2, Level_Loading = 3, Splash_Loading = 4 };

}  // namespace fw
