#pragma once
// The UI as a frame system: keeps the enabled canvases and graphics, their
// draw and hit order, the immediate-mode GUI queue, and draws both.
//
// Frame order (World step 8): the 3D scene, then the canvases, then onGUI,
// then the GUI labels, then the picture is shown.
//   With a window, the UI is a FrameDrawer called after the cameras: on its
//   first frame (whatever order the systems were added in) it registers as
//   a screen drawer of the world's GL Renderer; without a renderer it joins
//   the platform's drawer chain instead (drawFrame runs the drawer that was
//   there before, then draws the canvases; drawOverlay, after onGUI and
//   before the swap, does the same for the GUI queue; if another drawer
//   later takes the platform's slot, the UI chains in again next frame).
//   Headless (no platform in the world), render() builds the canvas batch
//   and present() the GUI batch and hand them to the backend (the null
//   backend counts them); layout, hit tests, pointer events and GUI::button
//   work the same.
//
// Coordinates: window pixels, origin bottom-left (the pointers' and the
// layout's); the backend maps them onto the frame buffer. UI colours are
// written to the screen as given ("#3366cc" shows as that colour).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/WorldSystem.h"
#include "engine/platform/FrameDrawer.h"
#include "engine/ui/GUI.h"
#include "engine/ui/SpriteCache.h"
#include "engine/ui/UiBackend.h"
#include "engine/ui/UiBatch.h"

namespace fw {

class Canvas;
class Graphic;
class Renderer;
class SdlPlatform;

class UiSystem : public WorldSystem, public FrameDrawer {
 public:
  explicit UiSystem(std::unique_ptr<UiBackend> backend);
  // With the GL backend, or the null backend when headless.
  static std::unique_ptr<UiSystem> create(bool headless);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The UI system of the frame being run (or the last one created).
  static UiSystem* current();
  // `world`'s UI system, or null.
  static UiSystem* of(World* world);

  const char* systemName() const override { return "UI"; }
  void beginFrame(World& world, float unscaledDeltaTime) override;
  void render(World& world) override;
  void present(World& world) override;
  void endFrame(World& world) override;
  void drawFrame(World& world, glm::ivec2 drawablePx) override;
  void drawOverlay(World& world, glm::ivec2 drawablePx) override;

  // Joins `platform`'s drawer chain now (normally done on the first frame).
  void attachTo(SdlPlatform& platform);
  bool attached() const { return platform_ != nullptr || renderer_ != nullptr; }

  UiBackend& backend() { return *backend_; }
  SpriteCache& sprites() { return sprites_; }

  // ---- Registry (called by Canvas and Graphic from onEnable/onDisable) ----
  void addCanvas(Canvas* canvas);
  void removeCanvas(Canvas* canvas);
  void addGraphic(Graphic* graphic);
  void removeGraphic(Graphic* graphic);
  int canvasCount() const { return static_cast<int>(canvases_.size()); }
  int graphicCount() const { return static_cast<int>(graphics_.size()); }

  // ---- Order and hit tests ----
  // Higher is in front: canvas order × 65536 + position in the canvas's draw
  // order; Graphic::kNoSortKey for a graphic under no enabled root canvas.
  int sortKey(const Graphic* graphic);
  // Enabled graphics under enabled root canvases, back to front.
  const std::vector<Graphic*>& drawOrder();
  // The front-most graphic with raycastTarget under the point, or null.
  Graphic* raycast(glm::vec2 screenPx);

  // The mouse for hover effects: its position, and whether it is a real
  // mouse seen in this window (moved or clicked) with no finger down.
  glm::vec2 mousePosition() const;
  bool mouseHovering() const;
  // Whether the menus' focus follows the pointer (true) or belongs to the
  // pad and keys since their last use (FocusNavigator); one answer for every
  // screen of this world, so a screen shown next keeps the player's device.
  bool focusFollowsPointer() const { return focusFollowsPointer_; }
  void setFocusFollowsPointer(bool on) { focusFollowsPointer_ = on; }

  // ---- Immediate-mode GUI ----
  void queueGui(GUI::Command command);
  const std::vector<GUI::Command>& guiCommands() const { return gui_; }

  // ---- Batches (rebuilt every frame; readable for tests and tools) ----
  void buildCanvasBatch(UiBatch& out);
  void buildGuiBatch(UiBatch& out);
  const UiBatch& canvasBatch() const { return canvasBatch_; }
  const UiBatch& guiBatch() const { return guiBatch_; }

 private:
  struct CanvasEntry {
    Canvas* canvas;
    std::uint64_t order;
  };
  void ensureOrder();
  void collect(class GameObject* object, int canvasOrder, int& index);
  void drawCanvases(glm::ivec2 drawablePx);
  void drawGui(glm::ivec2 drawablePx);
  void chainIntoPlatform();

  std::unique_ptr<UiBackend> backend_;
  SpriteCache sprites_;
  std::vector<CanvasEntry> canvases_;
  std::uint64_t nextCanvasOrder_ = 0;
  std::vector<Graphic*> graphics_;
  bool orderDirty_ = true;
  std::vector<Graphic*> drawOrder_;
  std::unordered_map<const Graphic*, int> keys_;
  std::vector<GUI::Command> gui_;
  UiBatch canvasBatch_;
  UiBatch guiBatch_;
  Renderer* renderer_ = nullptr;     // the window's renderer we draw after, if any
  SdlPlatform* platform_ = nullptr;  // the window whose drawer chain we joined, if no renderer
  FrameDrawer* previous_ = nullptr;
  bool drawing_ = false;  // guards against a drawer chain that loops back here
  bool mouseSeen_ = false;
  bool focusFollowsPointer_ = true;
  bool warnedNoWindow_ = false;
};

}  // namespace fw
