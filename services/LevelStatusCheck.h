#pragma once
// Which progression an AnalyticsSender reports when its panel is shown.
namespace fw {

enum class LevelStatusCheck { Start = 0, Fail = 1, Complete = 2 };

}  // namespace fw
