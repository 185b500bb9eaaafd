#pragma once
// The fingers on the screen through a frame. Each finger the platform
// reports (a device and a finger id) gets a small game id, the lowest one no
// other finger holds, for as long as it stays down; a finger that went up is
// still seen, Ended, during its frame and gone the frame after.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/Touch.h"

namespace fw {

class TouchScreen {
 public:
  using DeviceId = std::int64_t;  // the platform's touch device
  using FingerId = std::int64_t;  // the platform's finger on that device

  struct Record {
    DeviceId device = 0;
    FingerId finger = 0;
    Touch touch;
    bool began = false;
    bool moved = false;
    bool ended = false;
  };

  void beginFrame();  // drops last frame's ended fingers; the rest are Stationary until they move
  void fingerDown(DeviceId device, FingerId finger, glm::vec2 positionPx);
  void fingerMove(DeviceId device, FingerId finger, glm::vec2 positionPx);
  void fingerUp(DeviceId device, FingerId finger, glm::vec2 positionPx);

  // Rebuilds touches() from the records.
  void rebuildList();
  const std::vector<Touch>& touches() const { return list_; }
  const std::vector<Record>& records() const { return records_; }

 private:
  Record* findLive(DeviceId device, FingerId finger);

  std::vector<Record> records_;
  std::vector<Touch> list_;
};

}  // namespace fw
