#pragma once
// The banner size a BannerTransformer shows.
namespace fw {

enum class TargetBanner { smallBanner = 0, mediumBanner = 1, largeBanner = 2, adaptiveBanner = 3 };

}  // namespace fw
