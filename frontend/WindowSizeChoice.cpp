/*
 * Steps through the display's sizes and keeps the pick as text in the preferences. Next() and
 * onEnable() both start from the stored size when parse() accepts it and fall back to the window's
 * current size; onEnable() only shows the result and resizes nothing.
 */
#include "frontend/WindowSizeChoice.h"

#include <charconv>
#include <vector>

#include "common/PrefKeys.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/prefs/Prefs.h"

namespace fw {

namespace {
constexpr int kMaxSide = 16384;  // window coordinates
}

std::optional<glm::ivec2> WindowSizeChoice::parse(std::string_view text) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  glm::ivec2 size{0, 0};
  const std::string_view w = text.substr(0, x);
  const std::string_view h = text.substr(x + 1);
  const auto a = std::from_chars(w.data(), w.data() + w.size(), size.x);
  const auto b = std::from_chars(h.data(), h.data() + h.size(), size.y);
  // from_chars stops at the first character that is not part of the number, so both ends are
  // checked: "1600x900px" stops before "px" and is refused. An empty side, as in "1600x", gives an
  // error code.
  if (a.ec != std::errc() || a.ptr != w.data() + w.size() || b.ec != std::errc() || b.ptr != h.data() + h.size()) {
    return std::nullopt;
  }
  // from_chars accepts a minus sign, so "-5x900" gets this far and is refused here.
  if (size.x < 1 || size.y < 1 || size.x > kMaxSide || size.y > kMaxSide) return std::nullopt;
  return size;
}

void WindowSizeChoice::onEnable() {
  const SdlPlatform* platform = world()->system<SdlPlatform>();
  const std::optional<glm::ivec2> stored = parse(Prefs::getString(PrefKeys::kWindowSize, ""));
  show(stored ? *stored : platform != nullptr ? platform->windowSize() : glm::ivec2{1280, 720});
}

void WindowSizeChoice::Next() {
  SdlPlatform* platform = world()->system<SdlPlatform>();
  if (platform == nullptr) return;  // no window (headless)
  const std::vector<glm::ivec2> sizes = platform->displaySizes();
  if (sizes.empty()) {
    Log::warn("PLATFORM", "the display reports no modes; the window keeps its size");
    return;
  }
  const std::optional<glm::ivec2> stored = parse(Prefs::getString(PrefKeys::kWindowSize, ""));
  const glm::ivec2 now = stored ? *stored : platform->windowSize();
  // A current size that is not in the list leads to the first entry.
  std::size_t next = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    // With three sizes, index 2 wraps to 0. The loop runs on after a match, so for a size listed
    // twice in a row the last one counts and stepping does not stick on it.
    if (sizes[i] == now) next = (i + 1) % sizes.size();
  }
  const glm::ivec2 size = sizes[next];
  // The size is stored in fullscreen too, where the window is left alone; the next press then
  // steps on from this choice.
  Prefs::setString(PrefKeys::kWindowSize, str(size.x, "x", size.y));
  if (!platform->fullscreen()) platform->setWindowSize(size);
  show(size);
}

void WindowSizeChoice::show(glm::ivec2 size) {
  if (Text* text = caption.get()) text->text = str("Size: ", size.x, "x", size.y);
}

void WindowSizeChoice::describe(Reflect<WindowSizeChoice>& r) {
  r.field("caption", &WindowSizeChoice::caption);
  r.method("Next", &WindowSizeChoice::Next);
}

}  // namespace fw
