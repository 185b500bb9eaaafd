#pragma once
// The share button: put on the button's object and bind its click to
// "ShareAppLink.shareText". Each press builds a new request (ShareRequest:
// `subject`, `body` and the picture of the moment) and, on the desktop:
//
//   1. saves a screenshot of this frame as a PNG in the pictures folder:
//      $XDG_PICTURES_DIR when it names a folder, else ~/Pictures when it
//      exists, else the game's data folder (each fall-back logged); the file
//      is freewheel-YYYYMMDD-HHMMSS.png (local time), "-2", "-3", ... added
//      when that name is taken; without a window no picture is taken;
//   2. copies the subject and the body to the clipboard through SDL;
//   3. shows `notice` (a Text, optional; with `noticePanel`, the object
//      around it) for noticeSeconds of real time from
//      the next frame on, so the picture does not hold it, saying what was
//      done: the text copied or not, the picture's path or why there is none.
//
// The body is `body`, then, on a line of its own, the first lines of the
// `details` texts as they read at the press, two spaces apart (the Complete
// panel's level, level name and time). Empty texts are shared as they are.
// Nothing runs through a shell: the clipboard and the screenshot are SDL
// calls and file writes with the path built here. Tests replace the
// clipboard with setClipboard().
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/reflect/Reflect.h"
#include "frontend/ShareRequest.h"

namespace fw {

class GameObject;
class Text;

class ShareAppLink : public Component {
 public:
  static constexpr const char* kFilePrefix = "freewheel-";

  // scene: the message's subject line and text.
  std::string subject = "eg. subject";
  std::string body = "eg. body text";
  // scene, optional: texts whose first lines go after the body.
  std::vector<Ref<Text>> details;
  // scene, optional: the line that says what the press did, and the object
  // shown and hidden with it (default: the line's own object).
  Ref<Text> notice;
  Ref<GameObject> noticePanel;
  // scene: how long the notice shows, seconds of real time.
  float noticeSeconds = 4.0f;

  // Bound to the share button.
  void shareText();

  // The one place a request is built.
  static ShareRequest buildRequest(std::string_view subject, std::string_view body,
                                   const std::vector<std::string>& detailLines, const std::filesystem::path& image);
  // Where pictures go (see above); empty when not even the data folder can be made.
  static std::filesystem::path picturesFolder();
  // A file name in `folder` not yet taken, for a picture taken at `when`.
  static std::filesystem::path pictureFile(const std::filesystem::path& folder,
                                           std::chrono::system_clock::time_point when);

  using Clipboard = std::function<bool(const std::string& text)>;
  // Replaces the clipboard (true: copied); an empty one restores SDL's.
  static void setClipboard(Clipboard clipboard);

  // The last request made, and how many presses so far.
  const ShareRequest& lastRequest() const { return last_; }
  int requests() const { return requests_; }

  static void describe(Reflect<ShareAppLink>& r);

 private:
  static Clipboard& clipboard();
  GameObject* noticeObject() const;
  Routine showNotice(bool copied, bool pictureWanted, std::string whyNoPicture);

  ShareRequest last_;
  int requests_ = 0;
  RoutineId noticeRoutine_{};
};

}  // namespace fw
