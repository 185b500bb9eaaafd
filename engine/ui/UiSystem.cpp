/*
 * Keeps raw pointers to registered canvases and graphics, derives one back-to-front order from
 * them, and turns that order and the queued GUI commands into two batches for the backend.
 * Registry changes and frame boundaries only mark the order dirty; ensureOrder rebuilds it at the
 * next query, so drawing, sort keys and hit tests agree. Batches are drawn from drawFrame and
 * drawOverlay when attached to a window, or from render and present when not. beginFrame must run
 * first, since it empties the GUI queue and picks the attachment.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/GlUiBackend.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/NullUiBackend.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"

namespace fw {

namespace {

UiSystem* gCurrent = nullptr;

// The largest index that fits below the 65536 step between two canvas orders.
constexpr int kMaxIndexInCanvas = 65535;
constexpr float kGuiTextPadding = 6.0f;  // pixels between a box's edge and its text

glm::ivec2 screenPixels() {
  glm::vec2 s = Canvas::screenSize();
  return {static_cast<int>(s.x), static_cast<int>(s.y)};
}

}  // namespace

UiSystem::UiSystem(std::unique_ptr<UiBackend> backend) : backend_(std::move(backend)) { gCurrent = this; }

std::unique_ptr<UiSystem> UiSystem::create(bool headless) {
  if (headless) return std::make_unique<UiSystem>(std::make_unique<NullUiBackend>());
  return std::make_unique<UiSystem>(std::make_unique<GlUiBackend>());
}

UiSystem::~UiSystem() {
  // Canvases and graphics may outlive this system, so their back pointers are cleared to keep them
  // from reaching a destroyed one.
  for (CanvasEntry& e : canvases_) e.canvas->ui_ = nullptr;
  for (Graphic* g : graphics_) g->ui_ = nullptr;
  // The platform is not touched here: it may already be gone (systems end
  // with their World), and it never calls a drawer after the frame loop.
  if (gCurrent == this) gCurrent = nullptr;
}

UiSystem* UiSystem::current() { return gCurrent; }

UiSystem* UiSystem::of(World* world) { return world ? world->system<UiSystem>() : nullptr; }

// ---- frame ---------------------------------------------------------------------

void UiSystem::beginFrame(World& world, float unscaledDeltaTime) {
  (void)unscaledDeltaTime;
  // With several worlds, the one whose frame starts last is current.
  gCurrent = this;
  // Drops the previous frame's commands; those queued from here on are drawn at this frame's
  // overlay or present.
  gui_.clear();
  orderDirty_ = true;
  // A renderer that draws into the window calls its screen drawers after
  // the cameras; without one the UI joins the window's drawer chain itself.
  if (Renderer* renderer = Renderer::of(&world); renderer != nullptr && renderer->drawsPixels()) {
    if (renderer_ != renderer) {
      renderer->addScreenDrawer(this);
      renderer_ = renderer;
      // Leave a drawer chain joined before the renderer came (the renderer
      // took the window's slot itself).
      if (platform_ != nullptr && platform_->drawer() == this) platform_->setDrawer(previous_);
      // attached() stays true through renderer_, so render and present still leave the drawing to
      // the drawer callbacks.
      platform_ = nullptr;
      previous_ = nullptr;
    }
  } else if (platform_ == nullptr) {
    if (SdlPlatform* platform = world.system<SdlPlatform>()) attachTo(*platform);
  } else {
    chainIntoPlatform();
  }
  if (Input* input = Input::current()) {
    // Latches: once a click or movement is seen, the flag stays set for the life of the system.
    for (int b = 0; b < Input::kMouseButtons; ++b) mouseSeen_ = mouseSeen_ || input->mouseWentDown(b);
    mouseSeen_ = mouseSeen_ || input->mouseDelta() != glm::vec2(0.0f);
  }
}

void UiSystem::attachTo(SdlPlatform& platform) {
  platform_ = &platform;
  chainIntoPlatform();
}

void UiSystem::chainIntoPlatform() {
  // Without the second test, previous_ would become this very drawer and the one found earlier
  // would be lost from the chain.
  if (platform_ == nullptr || platform_->drawer() == this) return;
  previous_ = platform_->drawer();
  platform_->setDrawer(this);
}

void UiSystem::render(World& world) {
  (void)world;
  if (attached()) return;  // drawn from drawFrame
  if (backend_->drawsPixels()) {
    if (!warnedNoWindow_) Log::warn("UI", "the GL UI backend has no window to draw in; the UI is not drawn");
    // Set after the first warning, so a missing window is logged once and not every frame.
    warnedNoWindow_ = true;
    return;
  }
  drawCanvases(screenPixels());
}

void UiSystem::present(World& world) {
  (void)world;
  if (attached() || backend_->drawsPixels()) return;  // drawn from drawOverlay
  drawGui(screenPixels());
}

void UiSystem::endFrame(World& world) {
  (void)world;
  // Destroys and scene swaps happened: the order is rebuilt when next asked.
  orderDirty_ = true;
}

void UiSystem::drawFrame(World& world, glm::ivec2 drawablePx) {
  // If a later drawer took the slot and calls the one it found there, previous_ leads to it and it
  // leads back here. The flag ends that loop, and the canvases are drawn once per outer call.
  if (drawing_) return;
  drawing_ = true;
  if (previous_ != nullptr) previous_->drawFrame(world, drawablePx);
  drawCanvases(drawablePx);
  drawing_ = false;
}

void UiSystem::drawOverlay(World& world, glm::ivec2 drawablePx) {
  if (drawing_) return;
  drawing_ = true;
  if (previous_ != nullptr) previous_->drawOverlay(world, drawablePx);
  drawGui(drawablePx);
  drawing_ = false;
}

void UiSystem::drawCanvases(glm::ivec2 drawablePx) {
  buildCanvasBatch(canvasBatch_);
  // Vertices are in window pixels while the target is measured in drawable pixels, so the backend
  // gets both sizes.
  backend_->draw(canvasBatch_, screenPixels(), drawablePx);
}

void UiSystem::drawGui(glm::ivec2 drawablePx) {
  buildGuiBatch(guiBatch_);
  backend_->draw(guiBatch_, screenPixels(), drawablePx);
}

// ---- registry ------------------------------------------------------------------

void UiSystem::addCanvas(Canvas* canvas) {
  if (canvas->ui_ == this) return;
  // A canvas belongs to one system at a time; it leaves the old one before joining this one.
  if (canvas->ui_ != nullptr) canvas->ui_->removeCanvas(canvas);
  // The number keeps growing and is not reused, so a canvas removed and added again counts as the
  // newest.
  canvases_.push_back({canvas, nextCanvasOrder_++});
  canvas->ui_ = this;
  orderDirty_ = true;
}

void UiSystem::removeCanvas(Canvas* canvas) {
  if (canvas->ui_ != this) return;
  std::erase_if(canvases_, [canvas](const CanvasEntry& e) { return e.canvas == canvas; });
  canvas->ui_ = nullptr;
  orderDirty_ = true;
}

void UiSystem::addGraphic(Graphic* graphic) {
  if (graphic->ui_ == this) return;
  if (graphic->ui_ != nullptr) graphic->ui_->removeGraphic(graphic);
  graphics_.push_back(graphic);
  graphic->ui_ = this;
  orderDirty_ = true;
}

void UiSystem::removeGraphic(Graphic* graphic) {
  if (graphic->ui_ != this) return;
  std::erase(graphics_, graphic);
  keys_.erase(graphic);
  // Erased at once and not left to the next rebuild, so the cached order holds no pointer to a
  // graphic that may be about to be destroyed.
  std::erase(drawOrder_, graphic);
  graphic->ui_ = nullptr;
  orderDirty_ = true;
}

// ---- order ---------------------------------------------------------------------

void UiSystem::collect(GameObject* object, int canvasOrder, int& index) {
  // An inactive object cuts off its whole subtree. The walk is depth first, parent before
  // children, so children draw over their parent and later siblings over earlier ones. Canvases
  // nested below the root are walked as part of it and share its index.
  if (!object->activeInHierarchy()) return;
  for (const auto& c : object->components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (g == nullptr || !g->isActiveAndEnabled()) continue;
    drawOrder_.push_back(g);
    // Canvas order 2 and index 5 give 2 × 65536 + 5 = 131077. Graphics past index 65535 share the
    // last key, so they cannot spill into the next canvas order; drawOrder_ still keeps them
    // apart.
    keys_[g] = canvasOrder * 65536 + std::min(index, kMaxIndexInCanvas);
    ++index;
  }
  for (Transform* child : object->transform()->children()) collect(child->gameObject(), canvasOrder, index);
}

void UiSystem::ensureOrder() {
  if (!orderDirty_) return;
  orderDirty_ = false;
  drawOrder_.clear();
  keys_.clear();
  std::vector<CanvasEntry> roots;
  for (const CanvasEntry& e : canvases_) {
    if (e.canvas->isActiveAndEnabled() && e.canvas->isRootCanvas()) roots.push_back(e);
  }
  // Equal sorting orders fall back to the registration number, so the canvas added later is drawn
  // in front.
  std::stable_sort(roots.begin(), roots.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
    int oa = a.canvas->clampedSortingOrder(), ob = b.canvas->clampedSortingOrder();
    return oa != ob ? oa < ob : a.order < b.order;
  });
  for (const CanvasEntry& e : roots) {
    // The index restarts for each root canvas, so two canvases with the same sorting order can
    // hand out equal keys; drawOrder_ still separates them.
    int index = 0;
    collect(e.canvas->gameObject(), e.canvas->clampedSortingOrder(), index);
  }
}

int UiSystem::sortKey(const Graphic* graphic) {
  ensureOrder();
  auto it = keys_.find(graphic);
  return it == keys_.end() ? Graphic::kNoSortKey : it->second;
}

const std::vector<Graphic*>& UiSystem::drawOrder() {
  ensureOrder();
  return drawOrder_;
}

Graphic* UiSystem::raycast(glm::vec2 screenPx) {
  ensureOrder();
  // Walks the draw order backwards, so the first hit is the graphic drawn last, on top.
  for (auto it = drawOrder_.rbegin(); it != drawOrder_.rend(); ++it) {
    if ((*it)->raycastHit(screenPx)) return *it;
  }
  return nullptr;
}

glm::vec2 UiSystem::mousePosition() const {
  Input* input = Input::current();
  // Without input the result is (-1, -1), just outside the window's lower-left corner.
  return input ? input->mousePixels() : glm::vec2(-1.0f);
}

bool UiSystem::mouseHovering() const {
  Input* input = Input::current();
  return mouseSeen_ && input != nullptr && input->touches().empty();
}

// ---- GUI -----------------------------------------------------------------------

void UiSystem::queueGui(GUI::Command command) { gui_.push_back(std::move(command)); }

// ---- batches -------------------------------------------------------------------

void UiSystem::buildCanvasBatch(UiBatch& out) {
  out.clear();
  // A copy: a graphic's populate never changes the order, but stay safe.
  const std::vector<Graphic*> order = drawOrder();
  for (Graphic* g : order) {
    RectTransform::Placement p;
    // A graphic with no placement is left out of this frame's batch.
    if (!RectTransform::placementOf(g->gameObject(), p)) continue;
    try {
      g->populate(out, p, *this);
    } catch (const std::exception& e) {
      // A standard exception is reported against the graphic that threw, and the loop goes on with
      // the rest. Vertices it had already added stay in the batch.
      if (World* w = g->world()) w->reportFault(g, "draw", e.what());
    }
  }
}

void UiSystem::buildGuiBatch(UiBatch& out) {
  out.clear();
  const float screenH = Canvas::screenSize().y;
  for (const GUI::Command& c : gui_) {
    if (!(c.rect.width > 0.0f) || !(c.rect.height > 0.0f)) continue;
    // GUI rectangles count y down from the top, batches count up from the bottom. In a window 600
    // high, y 10 and height 30 give a lower edge of 600 - 10 - 30 = 560 and an upper edge of 590.
    Rect area(c.rect.x, screenH - c.rect.y - c.rect.height, c.rect.width, c.rect.height);
    // An empty texture reference means plain colour. The fill goes in before the text so that the
    // text lies on top.
    if (c.fill.a > 0.0f) out.addQuad(area, {0.0f, 0.0f}, {1.0f, 1.0f}, c.fill, UiTextureRef{}, nullptr);
    if (c.text.empty()) continue;
    const float pad = c.kind == GUI::Command::Kind::Label ? 0.0f : kGuiTextPadding;
    const int px = c.style.effectiveFontSize();
    TextLayoutSettings s;
    s.pixelSize = static_cast<float>(px);
    // Padding comes off both sides; a box 10 wide with padding 6 would give -2, so it is held at
    // 0.
    s.width = std::max(0.0f, area.width - 2.0f * pad);
    s.height = std::max(0.0f, area.height - 2.0f * pad);
    s.wrap = c.style.wordWrap;
    s.dropOverflowLines = c.style.clipping;
    s.anchor = c.style.alignment;
    FontCache& fonts = FontCache::instance();
    TextLayout layout = TextLayout::build(fonts.font(c.style.bold), c.text, s);
    // The atlas is asked for the same pixel size as the layout, so the text is placed at scale 1.
    // Its origin is the upper-left corner of the padded box.
    layout.appendTo(out, fonts.atlas(c.style.bold, px), {area.x + pad, area.yMax() - pad}, glm::vec2(1.0f),
                    c.style.color, c.style.clipping ? &area : nullptr);
  }
}

}  // namespace fw
