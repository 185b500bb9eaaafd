/*
 * Turns finger events into records that last from the down until the first beginFrame after the
 * up. Events change only records_; the list behind touches() is a copy, so rebuildList has to run
 * after the events for readers to see them.
 */
#include "engine/input/TouchScreen.h"

namespace fw {

void TouchScreen::beginFrame() {
  std::erase_if(records_, [](const Record& r) { return r.ended; });
  for (Record& record : records_) {
    record.began = record.moved = false;
    record.touch.deltaPosition = glm::vec2(0.0f);
    record.touch.phase = TouchPhase::Stationary;
  }
  rebuildList();
}

TouchScreen::Record* TouchScreen::findLive(DeviceId device, FingerId finger) {
  for (Record& record : records_) {
    if (record.device == device && record.finger == finger && !record.ended) return &record;
  }
  return nullptr;
}

void TouchScreen::fingerDown(DeviceId device, FingerId finger, glm::vec2 positionPx) {
  if (findLive(device, finger) != nullptr) {
    // A second down for a finger we hold: treat it as a move.
    fingerMove(device, finger, positionPx);
    return;
  }
  int id = 0;
  // The scan restarts after each clash: with ids 1 and 0 stored in that order, 0 clashes, then 1
  // clashes, and 2 is taken. Ended records count too, so an id is not reused within the frame its
  // finger went up.
  for (bool taken = true; taken;) {
    taken = false;
    for (const Record& record : records_) {
      if (record.touch.fingerId == id) {
        taken = true;
        ++id;
        break;
      }
    }
  }
  Record record;
  record.device = device;
  record.finger = finger;
  record.touch.fingerId = id;
  record.touch.position = positionPx;
  record.touch.pressPosition = positionPx;
  record.touch.phase = TouchPhase::Began;
  record.began = true;
  records_.push_back(record);
}

void TouchScreen::fingerMove(DeviceId device, FingerId finger, glm::vec2 positionPx) {
  Record* record = findLive(device, finger);
  if (record == nullptr) return;  // a finger that went down before we listened
  glm::vec2 delta = positionPx - record->touch.position;
  if (delta == glm::vec2(0.0f)) return;
  record->touch.deltaPosition += delta;
  record->touch.position = positionPx;
  record->moved = true;
  // A finger that went down this frame stays Began even if it moves; its delta still adds up.
  if (!record->began) record->touch.phase = TouchPhase::Moved;
}

void TouchScreen::fingerUp(DeviceId device, FingerId finger, glm::vec2 positionPx) {
  Record* record = findLive(device, finger);
  if (record == nullptr) return;
  // The last movement goes in before ended is set, because findLive skips ended records.
  fingerMove(device, finger, positionPx);
  record->ended = true;
  record->touch.phase = TouchPhase::Ended;
}

void TouchScreen::rebuildList() {
  list_.clear();
  for (const Record& record : records_) list_.push_back(record.touch);
}

}  // namespace fw
