#pragma once
namespace fw {
// Registers the remote-settings and analytics components (services/) with the type registry.
void registerServicesComponents();
}  // namespace fw
