/*
 * Opens the game window with an OpenGL 3.3 core context and carries each frame through it: pump
 * takes events in, render clears and draws, present finishes the picture and swaps. The frame
 * counter that present raises is what lets a later pump start the controllers. A screenshot
 * request waits in a stored path until present writes it. The GL calls here rely on the context
 * that create made current.
 */
#include "engine/platform/SdlPlatform.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/FrameDrawer.h"
#include "engine/platform/GlDriverPin.h"
#include "engine/platform/SdlInputTranslator.h"

namespace fw {

namespace {

// At most this many flags are read per frame: a lost context can answer
// GL_CONTEXT_LOST for ever.
constexpr int kMaxGlErrorsPerFrame = 8;

const char* glErrorName(GLenum error) {
  switch (error) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_CONTEXT_LOST: return "GL_CONTEXT_LOST";
    default: return "unknown";
  }
}

// A variable set to an empty string counts as unset.
bool envSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

// Tries video for real, then gives it back. SDL counts subsystem starts, so the quit here does not
// shut down video that a live platform is using. `why` is filled on failure and cleared on
// success.
bool SdlPlatform::displayAvailable(std::string& why) {
  if (!envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
    why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = str("SDL video start failed: ", SDL_GetError());
    return false;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  why.clear();
  return true;
}

// Returns null with the reason in `why` on failure. `noDisplay`, which may be null, turns true
// only when the display variables are missing or SDL video does not start; a failed window or
// context leaves it false, so a caller can tell the cases apart.
std::unique_ptr<SdlPlatform> SdlPlatform::create(const SdlPlatformSettings& settings, std::string& why,
                                                 bool* noDisplay) {
  if (noDisplay != nullptr) *noDisplay = false;
  if (!envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
    why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    if (noDisplay != nullptr) *noDisplay = true;
    return nullptr;
  }
  // This start pairs with the one SDL_QuitSubSystem in the destructor, so the object is made only
  // after it succeeds.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = str("SDL video start failed: ", SDL_GetError());
    if (noDisplay != nullptr) *noDisplay = true;
    return nullptr;
  }
  // From here the destructor undoes whatever was set up.
  std::unique_ptr<SdlPlatform> platform(new SdlPlatform());

  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  // Each side falls back by itself: a request of 0x600 opens at 1280x600.
  int width = settings.width > 0 ? settings.width : 1280;
  int height = settings.height > 0 ? settings.height : 720;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  platform->window_ =
      SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (platform->window_ == nullptr) {
    why = str("cannot open a window: ", SDL_GetError());
    return nullptr;
  }
  platform->context_ = SDL_GL_CreateContext(platform->window_);
  if (platform->context_ == nullptr) {
    why = str("cannot create an OpenGL 3.3 core context: ", SDL_GetError());
    return nullptr;
  }
  // Done before the make-current check, so the driver is also pinned when that check fails and the
  // destructor deletes the context.
  GlDriverPin::pinForLeakReports();
  if (SDL_GL_MakeCurrent(platform->window_, platform->context_) != 0) {
    why = str("cannot make the OpenGL context current: ", SDL_GetError());
    return nullptr;
  }

  // Adaptive vsync first (late frames tear instead of waiting a whole
  // refresh), then plain vsync, else none.
  if (settings.vsync) {
    // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
    // Interval 1 is tried only if -1 is refused.
    platform->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    if (!platform->vsync_) Log::info("PLATFORM", str("vsync unavailable (", SDL_GetError(), "); frames are not paced"));
  } else {
    SDL_GL_SetSwapInterval(0);
  }

  glm::ivec2 drawable = platform->drawableSize();
  Log::info("PLATFORM", str("window ", width, "x", height, ", drawable ", drawable.x, "x", drawable.y, ", OpenGL ",
                            reinterpret_cast<const char*>(glGetString(GL_VERSION)), " on ",
                            reinterpret_cast<const char*>(glGetString(GL_RENDERER))));
  why.clear();
  return platform;
}

// Also runs on a half-built platform when create gives up, hence the null checks. The context goes
// before its window, and video stops last.
SdlPlatform::~SdlPlatform() {
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// ---------------------------------------------------------------- events

bool SdlPlatform::isFullscreenShortcut(const SDL_Event& event) const {
  // Only key-downs match, so the release of F11 or Enter still reaches Input through the
  // translator.
  if (event.type != SDL_KEYDOWN) return false;
  SDL_Keycode key = event.key.keysym.sym;
  if (key == SDLK_F11) return true;
  bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
  return enter && (event.key.keysym.mod & KMOD_ALT) != 0;
}

void SdlPlatform::pump(Input& input, World& world) {
  // Input otherwise learns the size only from size-changed events, so the starting size is sent by
  // hand. A window without an area yet is asked again at the next pump.
  if (!screenSizeSent_) {
    glm::ivec2 size = windowSize();
    if (size.x > 0 && size.y > 0) {
      input.setScreenSize(size.x, size.y);
      screenSizeSent_ = true;
    }
  }
  // The first frame is on screen: now the controllers may take their time.
  if (presentedFrames_ > 0 && !input.gamepadsStarted()) input.startGamepads();

  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT) {
      world.requestQuit();
      continue;
    }
    // SDL adds an SDL_QUIT of its own when the last window closes, so one click on the close
    // button can request the quit twice. The rest of the queue is still drained.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
      world.requestQuit();
      continue;
    }
    if (isFullscreenShortcut(event)) {
      // Only the first press toggles; held-key repeats are swallowed too.
      if (event.key.repeat == 0) setFullscreen(!fullscreen());
      continue;
    }
    SdlInputTranslator::translate(event, input);
  }
}

// ---------------------------------------------------------------- window

bool SdlPlatform::setVsync(bool on) {
  if (on) {
    vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_) Log::info("PLATFORM", str("vsync unavailable (", SDL_GetError(), "); frames are not paced"));
  } else {
    SDL_GL_SetSwapInterval(0);
    vsync_ = false;
  }
  return vsync_;
}

std::vector<glm::ivec2> SdlPlatform::displaySizes() const {
  std::vector<glm::ivec2> sizes;
  // SDL answers a negative index on failure; the first display is used then.
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  // A negative count, SDL's error answer, skips the loop and gives an empty list.
  const int count = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode{};
    if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
    const glm::ivec2 size{mode.w, mode.h};
    // SDL lists a mode for each refresh rate, so 1920x1080 at 144 Hz and at 60 Hz would appear
    // twice; the first is kept and SDL's order stays.
    if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
  }
  return sizes;
}

// Takes window units, as windowSize gives them, not drawable pixels. A size without an area is
// ignored.
void SdlPlatform::setWindowSize(glm::ivec2 size) {
  if (size.x <= 0 || size.y <= 0) return;
  SDL_SetWindowSize(window_, size.x, size.y);
}

glm::ivec2 SdlPlatform::windowSize() const {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

// Pixels for GL calls. On a high-DPI display this can exceed windowSize: a 1280x720 window at
// scale 2 has a 2560x1440 drawable. Input is given window units instead.
glm::ivec2 SdlPlatform::drawableSize() const {
  int w = 0;
  int h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

float SdlPlatform::aspect() const {
  glm::ivec2 size = drawableSize();
  // A minimised window can report a zero height; keep the aspect finite.
  if (size.x <= 0 || size.y <= 0) return 16.0f / 9.0f;
  return static_cast<float>(size.x) / static_cast<float>(size.y);
}

bool SdlPlatform::fullscreen() const {
  // The desktop flag is made of two bits, one of them shared with exclusive fullscreen, so the
  // whole mask is compared; a non-zero test would accept both modes.
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// A failure is only logged. fullscreen() asks SDL each time, so it still tells the real state.
void SdlPlatform::setFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::warn("PLATFORM", str("cannot ", on ? "enter" : "leave", " fullscreen: ", SDL_GetError()));
  }
}

// ---------------------------------------------------------------- frame

void SdlPlatform::render(World& world) {
  glm::ivec2 size = drawableSize();
  // Set every frame, so the viewport follows a resize and undoes what a drawer left.
  glViewport(0, 0, size.x, size.y);
  glClearColor(kSkyColor.r, kSkyColor.g, kSkyColor.b, kSkyColor.a);
  glClearDepth(1.0);
  // glClear obeys the colour and depth masks and the scissor test, so a drawer must restore them
  // by the end of its frame. Stencil is not cleared here.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (drawer_ != nullptr) drawer_->drawFrame(world, size);
}

void SdlPlatform::present(World& world) {
  if (drawer_ != nullptr) drawer_->drawOverlay(world, drawableSize());
  // Runs after both drawer calls, so it covers the errors of the whole frame.
  checkGlErrors();
  // Must come before the swap, after which the back buffer's contents are undefined.
  if (screenshotPending()) writeScreenshot();
  const auto swapStart = std::chrono::steady_clock::now();
  SDL_GL_SwapWindow(window_);
  // With vsync the swap can block until the refresh, so this time may be mostly waiting.
  lastSwapSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - swapStart).count();
  ++presentedFrames_;
}

// Each glGetError call returns one flag and clears it, so the loop reads on until none is left or
// the limit is reached. Each kind is logged once per platform, while framesWithGlErrors_ goes up
// by one for every frame with errors, logged or not.
void SdlPlatform::checkGlErrors() {
  bool any = false;
  for (int i = 0; i < kMaxGlErrorsPerFrame; ++i) {
    GLenum error = glGetError();
    if (error == GL_NO_ERROR) break;
    any = true;
    // One bit per kind: the codes 0x500 to 0x507 take bits 0 to 7, and any other code shares bit
    // 8.
    const std::uint32_t bit = error >= GL_INVALID_ENUM && error <= GL_CONTEXT_LOST
                                  ? 1u << (error - GL_INVALID_ENUM)
                                  : 1u << (GL_CONTEXT_LOST - GL_INVALID_ENUM + 1);
    if ((glErrorsLogged_ & bit) != 0) continue;
    glErrorsLogged_ |= bit;
    const glm::ivec2 size = drawableSize();
    // presentedFrames_ goes up only after the swap, so the frame being checked is one more.
    Log::error("PLATFORM", str("GL error 0x", std::hex, error, std::dec, " (", glErrorName(error), ") in frame ",
                               presentedFrames_ + 1, ", drawable ", size.x, "x", size.y,
                               "; later errors of this kind are not logged"));
  }
  if (any) ++framesWithGlErrors_;
}

// ---------------------------------------------------------------- screenshots

void SdlPlatform::requestScreenshot(const std::filesystem::path& file) { screenshotFile_ = file; }

// Returns tightly packed RGB, top row first, and the size in `sizePx`. Without a drawable area
// both come back empty.
std::vector<unsigned char> SdlPlatform::readBackBuffer(glm::ivec2& sizePx) const {
  sizePx = drawableSize();
  if (sizePx.x <= 0 || sizePx.y <= 0) {
    sizePx = {0, 0};
    return {};
  }
  const std::size_t rowBytes = static_cast<std::size_t>(sizePx.x) * 3;
  std::vector<unsigned char> bottomUp(rowBytes * static_cast<std::size_t>(sizePx.y));
  // The default alignment of 4 pads rows: 1281 pixels take 3843 bytes but would be written as
  // 3844, running past the end of this buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, sizePx.x, sizePx.y, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  // GL rows start at the bottom of the window; images start at the top.
  std::vector<unsigned char> topDown(bottomUp.size());
  // With a height of 3, output rows 0, 1, 2 come from GL rows 2, 1, 0.
  for (int y = 0; y < sizePx.y; ++y) {
    std::memcpy(topDown.data() + static_cast<std::size_t>(y) * rowBytes,
                bottomUp.data() + static_cast<std::size_t>(sizePx.y - 1 - y) * rowBytes, rowBytes);
  }
  return topDown;
}

void SdlPlatform::writeScreenshot() {
  std::filesystem::path file = std::move(screenshotFile_);
  // A moved-from path has unspecified contents, so it is emptied explicitly. The request is
  // dropped before anything can fail, so a failed shot is not tried again each frame.
  screenshotFile_.clear();
  glm::ivec2 size{0, 0};
  std::vector<unsigned char> pixels = readBackBuffer(size);
  if (pixels.empty()) {
    screenshotError_ = str("screenshot ", file.string(), " not written: the window has no drawable area");
    Log::error("PLATFORM", screenshotError_);
    return;
  }
  // Written beside the target and renamed over it, so an interrupted write
  // never leaves a truncated PNG under the requested name.
  std::filesystem::path partial = file;
  // Appends to the whole name, so shot.png becomes shot.png.partial in the same folder, and the
  // rename stays within one file system.
  partial += ".partial";
  int ok = stbi_write_png(partial.string().c_str(), size.x, size.y, 3, pixels.data(), size.x * 3);
  std::error_code ec;
  if (ok != 0) std::filesystem::rename(partial, file, ec);
  // stb returns 0 on failure, and the rename reports through `ec` instead of throwing. The remove
  // reuses `ec`, as its result changes nothing.
  if (ok == 0 || ec) {
    std::filesystem::remove(partial, ec);
    screenshotError_ = str("screenshot ", file.string(), " not written (cannot write there)");
    Log::error("PLATFORM", screenshotError_);
    return;
  }
  ++screenshotsWritten_;
  // The error text thus describes the latest attempt only.
  screenshotError_.clear();
  Log::info("PLATFORM", str("screenshot ", size.x, "x", size.y, " saved to ", file.string()));
}

}  // namespace fw
