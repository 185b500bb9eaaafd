#pragma once
namespace fw {
// Registers the advertising components (ads/) with the type registry.
void registerAdsComponents();
}  // namespace fw
