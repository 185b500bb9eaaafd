/*
 * Turns a press into a share request, a screenshot, clipboard text and a passing notice.
 * shareText() gathers the texts, picks a file name and keeps the built request in last_;
 * showNotice() then runs as a routine over later frames and reads last_ to learn whether the
 * picture file appeared. The screenshot is only requested during the press, so the old notice is
 * hidden before the request and the new one waits until the picture is no longer pending. The
 * clipboard is one function shared by the whole process.
 */
#include "frontend/ShareAppLink.h"

#include <SDL.h>

#include <cstdlib>
#include <ctime>
#include <system_error>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"

namespace fw {

namespace {

constexpr const char* kTag = "SHARE";
constexpr int kMaxNameTries = 1000;  // freewheel-…-2.png up to -1000 in one second

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

bool isFolder(const std::filesystem::path& p) {
  // With an error code the check does not throw; a path that cannot be examined counts as no
  // folder.
  std::error_code ec;
  return !p.empty() && std::filesystem::is_directory(p, ec);
}

// Without a newline find() gives npos, and substr() then takes the whole text.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

bool sdlClipboard(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) == 0) return true;
  Log::warn(kTag, str("could not copy to the clipboard: ", SDL_GetError()));
  return false;
}

}  // namespace

ShareAppLink::Clipboard& ShareAppLink::clipboard() {
  static Clipboard c = sdlClipboard;
  return c;
}

// Calling an empty std::function throws, so SDL's function takes its place here and shareText()
// can call the clipboard without a check.
void ShareAppLink::setClipboard(Clipboard c) { clipboard() = c ? std::move(c) : Clipboard(sdlClipboard); }

ShareRequest ShareAppLink::buildRequest(std::string_view subject, std::string_view body,
                                        const std::vector<std::string>& detailLines,
                                        const std::filesystem::path& image) {
  ShareRequest r;
  r.subject = std::string(subject);
  r.body = std::string(body);
  std::string details;
  for (const std::string& line : detailLines) {
    if (line.empty()) continue;
    // The separator goes in front of every line but the first one kept, so "Level 3", "" and
    // "0:42" give "Level 3  0:42" with no gap for the empty one.
    details += (details.empty() ? "" : "  ") + line;
  }
  // The newline is added only after a body, so details on their own do not begin with a blank
  // line.
  if (!details.empty()) r.body += (r.body.empty() ? "" : "\n") + details;
  r.imagePath = image;
  return r;
}

std::filesystem::path ShareAppLink::picturesFolder() {
  const std::string xdg = environment("XDG_PICTURES_DIR");
  if (!xdg.empty()) {
    if (isFolder(xdg)) return xdg;
    Log::info(kTag, str("XDG_PICTURES_DIR (", xdg, ") is not a folder; trying ~/Pictures"));
  }
  const std::string home = environment("HOME");
  if (!home.empty()) {
    const std::filesystem::path pictures = std::filesystem::path(home) / "Pictures";
    if (isFolder(pictures)) return pictures;
    Log::info(kTag, str("no pictures folder at ", pictures.string(), "; pictures go to the data folder"));
  }
  const PrefStore* store = PrefStore::current();
  // The folder of the current preference store comes before the default one, so pictures land
  // beside the preferences in use.
  std::filesystem::path data =
      store != nullptr && !store->filePath().empty() ? store->filePath().parent_path() : PrefStore::defaultDataDir();
  std::error_code ec;
  // The result is not used, since create_directories() also returns false for a folder that
  // already exists; the check below decides.
  std::filesystem::create_directories(data, ec);
  if (isFolder(data)) return data;
  Log::warn(kTag, str("the data folder ", data.string(), " cannot be made: no picture"));
  return {};
}

std::filesystem::path ShareAppLink::pictureFile(const std::filesystem::path& folder,
                                                std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  // localtime_r fills the caller's own struct, where localtime would use a buffer shared by the
  // whole process.
  localtime_r(&t, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = std::string(kFilePrefix) + stamp;
  std::error_code ec;
  for (int n = 1; n <= kMaxNameTries; ++n) {
    // The first try has no number, so the second is "-2": the suffix counts pictures, not repeats.
    std::filesystem::path file = folder / (n == 1 ? base + ".png" : str(base, "-", n, ".png"));
    if (!std::filesystem::exists(file, ec)) return file;
  }
  return {};
}

void ShareAppLink::shareText() {
  ++requests_;
  std::vector<std::string> lines;
  for (const Ref<Text>& t : details) {
    // The texts are read now, at the press; references that lead to no text are skipped.
    if (const Text* text = t.get()) lines.push_back(firstLine(text->text));
  }

  // The picture of this frame: written by the window once the frame is drawn.
  SdlPlatform* platform = world() != nullptr ? world()->system<SdlPlatform>() : nullptr;
  std::filesystem::path image;
  std::string whyNoPicture;
  // Each condition carries out the next step, and the first that fails leaves its reason. When all
  // pass, image is set and whyNoPicture stays empty.
  if (platform == nullptr) {
    whyNoPicture = "no window to take a picture of";
  } else if (const std::filesystem::path folder = picturesFolder(); folder.empty()) {
    whyNoPicture = "no folder to save it in";
  } else if (image = pictureFile(folder, std::chrono::system_clock::now()); image.empty()) {
    whyNoPicture = "no free file name";
  }
  // The notice of an earlier press must not show in this picture.
  if (noticeRoutine_ != 0) stopRoutine(noticeRoutine_);
  if (GameObject* shown = noticeObject()) shown->setActive(false);
  if (!image.empty()) platform->requestScreenshot(image);

  // The path goes into the request before the file exists; showNotice() checks later whether it
  // was written.
  last_ = buildRequest(subject, body, lines, image);
  const bool copied = clipboard()(last_.clipboardText());
  Log::info(kTag, str("shared \"", last_.subject, "\": text ", copied ? "copied to the clipboard" : "not copied",
                      image.empty() ? str(", no picture (", whyNoPicture, ")") : str(", picture ", image.string())));
  noticeRoutine_ = startRoutine(showNotice(copied, !image.empty(), whyNoPicture));
}

// The reason is taken by value because the routine outlives the press: a reference would point at
// a local of shareText() that is gone when the routine resumes.
Routine ShareAppLink::showNotice(bool copied, bool pictureWanted, std::string whyNoPicture) {
  // The picture is written once the press's frame is drawn.
  co_await nextFrame();
  // The platform is looked up again on each check, and the wait also ends when there is none, so a
  // vanished window cannot hold the notice back for good.
  co_await waitUntil([this] {
    const SdlPlatform* platform = world() != nullptr ? world()->system<SdlPlatform>() : nullptr;
    return platform == nullptr || !platform->screenshotPending();
  });
  Text* n = notice.get();
  if (n == nullptr) co_return;
  std::error_code ec;
  std::string picture;
  // A request that is no longer pending does not prove success, so the file on disk decides which
  // message is shown.
  if (pictureWanted && std::filesystem::exists(last_.imagePath, ec)) {
    picture = str("Picture saved: ", last_.imagePath.string());
  } else {
    picture = pictureWanted ? "The picture could not be saved." : str("No picture: ", whyNoPicture, ".");
  }
  n->text = str(copied ? "Text copied to the clipboard." : "The text could not be copied.", "\n", picture);
  if (GameObject* shown = noticeObject()) shown->setActive(true);
  co_await waitRealtime(noticeSeconds);
  // The object is looked up afresh, since the references may have changed during the wait.
  if (GameObject* shown = noticeObject()) shown->setActive(false);
  // Zero means there is no routine for the next press to stop.
  noticeRoutine_ = 0;
}

// The panel wins over the text's own object; the result is null when neither is set, which callers
// check.
GameObject* ShareAppLink::noticeObject() const {
  if (GameObject* panel = noticePanel.get()) return panel;
  const Text* n = notice.get();
  return n != nullptr ? n->gameObject() : nullptr;
}

void ShareAppLink::describe(Reflect<ShareAppLink>& r) {
  r.field("subject", &ShareAppLink::subject);
  r.field("body", &ShareAppLink::body);
  r.field("details", &ShareAppLink::details);
  r.field("notice", &ShareAppLink::notice);
  r.field("noticePanel", &ShareAppLink::noticePanel);
  r.field("noticeSeconds", &ShareAppLink::noticeSeconds);
  r.method("shareText", &ShareAppLink::shareText);
}

}  // namespace fw
