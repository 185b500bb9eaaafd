/*
 * Each key gets a PressState with its first event and keeps it from then on; events write these
 * states and queries read them. beginFrame has to come before a frame's events, or it would wipe
 * their edges.
 */
#include "engine/input/Keyboard.h"

#include "engine/input/InputNames.h"

namespace fw {

void Keyboard::beginFrame() {
  for (auto& [key, state] : keys_) state.clearEdges();
}

void Keyboard::onKey(KeyCode key, bool down) { keys_[key].set(down); }

void Keyboard::releaseAll() {
  for (auto& [key, state] : keys_) state.set(false);
}

const PressState* Keyboard::find(KeyCode key) const {
  auto it = keys_.find(key);
  return it == keys_.end() ? nullptr : &it->second;
}

std::vector<KeyCode> Keyboard::wentDown() const {
  std::vector<KeyCode> keys;
  for (const auto& [key, state] : keys_) {
    if (state.down) keys.push_back(key);
  }
  return keys;
}

bool Keyboard::held(KeyCode key) const {
  const PressState* state = find(key);
  return state != nullptr && state->held;
}

KeyCode Keyboard::codeFor(std::string_view keyName) const {
  auto it = nameCache_.find(keyName);
  // Names that are no key are cached too, so a wrong name is looked up once.
  if (it == nameCache_.end()) it = nameCache_.emplace(std::string(keyName), InputNames::keyFromName(keyName)).first;
  return it->second;
}

}  // namespace fw
