#pragma once

namespace fw {

void registerVideoComponents();

}  // namespace fw
