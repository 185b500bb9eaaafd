#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context (loaded
// through libepoxy), its events, fullscreen switching and screenshots.
//
// It is both a WorldSystem and the InputSystem's EventSource:
//   step 1  pump: every SDL event goes to the Input through
//           SdlInputTranslator; window close and
//           SDL_QUIT request quit; F11 and Alt+Enter toggle desktop
//           fullscreen (those two presses are not passed on to the game).
//           From the second frame on, the first pump starts the game
//           controllers (Input::startGamepads), so their slow start-up never
//           delays the first picture.
//   step 8  render: viewport = drawable size, clear colour and depth to the
//           sky colour, then the FrameDrawer's drawFrame (when one is set);
//           present: the drawer's drawOverlay, a GL error check, a
//           requested screenshot, swap.
//
// The GL error check reads glGetError once per frame (a single call when
// nothing went wrong, so release builds keep it) and logs each kind of
// error the first time a frame leaves it behind:
//   "PLATFORM: GL error 0x502 (GL_INVALID_OPERATION) in frame 12; ..."
//
// The renderer slots in as a FrameDrawer (setDrawer): it uses window(),
// glContext(), drawableSize() and aspect(), and never has to care about the
// order the systems were added in. Without a drawer the window shows the sky.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/WorldSystem.h"
#include "engine/input/EventSource.h"
#include "engine/math/Color.h"

namespace fw {

class FrameDrawer;
class Input;

struct SdlPlatformSettings {
  std::string title = "Freewheel";
  int width = 1280;  // window coordinates
  int height = 720;
  bool vsync = true;
  bool fullscreen = false;  // desktop fullscreen at start
};

class SdlPlatform : public WorldSystem, public EventSource {
 public:
  // A pleasant light blue, the colour of an empty frame.
  static constexpr Color kSkyColor{0.53f, 0.74f, 0.92f, 1.0f};

  // False, with the reason, when there is no display to open a window on
  // (neither DISPLAY nor WAYLAND_DISPLAY set, or SDL's video start fails).
  static bool displayAvailable(std::string& why);

  // Opens the window and its GL context; null with the reason on failure.
  // `noDisplay` (when given) tells whether the failure was the one
  // displayAvailable reports: no display to open a window on. A program
  // that only needs the window calls this alone: starting SDL's video once
  // instead of twice shortens its start.
  static std::unique_ptr<SdlPlatform> create(const SdlPlatformSettings& settings, std::string& why,
                                             bool* noDisplay = nullptr);

  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  const char* systemName() const override { return "SdlPlatform"; }
  void pump(Input& input, World& world) override;
  void render(World& world) override;
  void present(World& world) override;

  SDL_Window* window() const { return window_; }
  SDL_GLContext glContext() const { return context_; }
  glm::ivec2 windowSize() const;    // window coordinates (what mouse positions use)
  glm::ivec2 drawableSize() const;  // GL pixels (larger on high-DPI screens)
  float aspect() const;             // drawable width / height
  bool vsync() const { return vsync_; }

  bool fullscreen() const;
  void setFullscreen(bool on);
  // Vsync on (adaptive, else plain) or off; answers whether frames are now
  // paced by the display.
  bool setVsync(bool on);
  // The display's modes as window sizes, largest first, each size once.
  std::vector<glm::ivec2> displaySizes() const;
  // The window's size in window coordinates (a window, not fullscreen).
  void setWindowSize(glm::ivec2 size);

  void setDrawer(FrameDrawer* drawer) { drawer_ = drawer; }  // not owned; null for none
  FrameDrawer* drawer() const { return drawer_; }

  // Saves the next presented frame as a PNG at `file`.
  void requestScreenshot(const std::filesystem::path& file);
  bool screenshotPending() const { return !screenshotFile_.empty(); }
  int screenshotsWritten() const { return screenshotsWritten_; }
  const std::string& lastScreenshotError() const { return screenshotError_; }

  // The back buffer as tightly packed RGB rows, top row first.
  std::vector<unsigned char> readBackBuffer(glm::ivec2& sizePx) const;

  std::uint64_t presentedFrames() const { return presentedFrames_; }
  // Seconds the last buffer swap took. A software GL (llvmpipe) finishes
  // drawing the frame inside the swap, so this is most of its frame time.
  double lastSwapSeconds() const { return lastSwapSeconds_; }
  // Frames that ended with a GL error flag set (each logged kind once).
  std::uint64_t framesWithGlErrors() const { return framesWithGlErrors_; }

 private:
  SdlPlatform() = default;
  void writeScreenshot();
  void checkGlErrors();
  bool isFullscreenShortcut(const SDL_Event& event) const;

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool vsync_ = false;
  bool screenSizeSent_ = false;
  FrameDrawer* drawer_ = nullptr;
  std::filesystem::path screenshotFile_;
  int screenshotsWritten_ = 0;
  std::string screenshotError_;
  std::uint64_t presentedFrames_ = 0;
  double lastSwapSeconds_ = 0.0;
  std::uint64_t framesWithGlErrors_ = 0;
  std::uint32_t glErrorsLogged_ = 0;  // one bit per GL error code 0x500..0x507 (others: bit 8)
};

}  // namespace fw
