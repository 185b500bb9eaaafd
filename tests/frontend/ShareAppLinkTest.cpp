// Sharing on the desktop: the request record, the clipboard text, where the
// picture goes (and the fall-backs), two presses, the notice, and under a
// display the picture of the moment and the real clipboard.
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ComponentRegistration.h"
#include "app/EngineSystems.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/ShareAppLink.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

// Sets an environment variable for one scope, and puts the old value back.
class ScopedEnv {
 public:
  // A value of nullopt removes the variable for the scope instead of setting it to an empty
  // string. Only the pointer to the name is kept, so the name must outlive this object; the tests
  // pass literals.
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    // Copied into a string at once, since the pointer from getenv may no longer hold the old value
    // after setenv or unsetenv.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    // An empty old_ means the variable did not exist before, so it is removed again rather than
    // left as an empty one.
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Records what reaches the clipboard instead of SDL.
struct FakeClipboard {
  FakeClipboard() {
    // The lambda holds this, so the fake has to stay where it was built for as long as it is
    // installed; the destructor takes it out again.
    ShareAppLink::setClipboard([this](const std::string& text) {
      copies.push_back(text);
      return works;
    });
  }
  ~FakeClipboard() { ShareAppLink::setClipboard(nullptr); }
  std::vector<std::string> copies;
  // Handed back as the result of each copy; false plays a clipboard that refuses the text.
  bool works = true;
};

TEST(ShareAppLinkTest, TheRequestRecordAndItsClipboardText) {
  struct Row {
    const char* what;
    std::string subject, body;
    std::vector<std::string> details;
    std::string wantBody, clipboard;
  };
  // Details that are not empty are joined by two spaces on one new line after the body; the empty
  // second detail leaves no gap. The clipboard text puts a newline between subject and body only
  // when both have text, so "subject" with an empty body stays "subject".
  const Row rows[] = {
      {"defaults", "eg. subject", "eg. body text", {}, "eg. body text", "eg. subject\neg. body text"},
      {"details on a line of their own",
       "Freewheel",
       "I rode a level.",
       {"Level: 4", "", "Fishing Pier", "Time 0:42.3"},
       "I rode a level.\nLevel: 4  Fishing Pier  Time 0:42.3",
       "Freewheel\nI rode a level.\nLevel: 4  Fishing Pier  Time 0:42.3"},
      {"empty subject: shared as it is", "", "body", {}, "body", "body"},
      {"empty body: shared as it is", "subject", "", {}, "", "subject"},
      {"both empty", "", "", {}, "", ""},
      {"shell characters are only text",
       "a; rm -rf ~",
       "$(reboot) `x` \"q\"",
       {},
       "$(reboot) `x` \"q\"",
       "a; rm -rf ~\n$(reboot) `x` \"q\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const ShareRequest r = ShareAppLink::buildRequest(row.subject, row.body, row.details, "/tmp/p.png");
    EXPECT_EQ(r.subject, row.subject);
    EXPECT_EQ(r.body, row.wantBody);
    EXPECT_EQ(r.imagePath, std::filesystem::path("/tmp/p.png"));
    EXPECT_EQ(r.clipboardText(), row.clipboard);
  }
}

TEST(ShareAppLinkTest, PicturesGoToXdgThenHomeThenTheDataFolder) {
  TestWorld t;  // its preference store is the data folder
  TempDir home;
  TempDir xdg;
  // Holds for the whole test, while each block below sets only XDG_PICTURES_DIR and restores it at
  // its end.
  ScopedEnv homeEnv("HOME", home.path().string());
  {
    ScopedEnv x("XDG_PICTURES_DIR", xdg.path().string());
    EXPECT_EQ(ShareAppLink::picturesFolder(), xdg.path());
  }
  {
    // A set variable is not enough: it names a folder that does not exist, so the choice moves on
    // to Pictures under HOME and the log says why.
    ScopedEnv x("XDG_PICTURES_DIR", (xdg.path() / "missing").string());
    std::filesystem::create_directories(home.path() / "Pictures");
    EXPECT_EQ(ShareAppLink::picturesFolder(), home.path() / "Pictures");
    EXPECT_TRUE(t.log.contains("is not a folder")) << t.log.joined();
    // Removed again so that the next case finds neither folder and has to end at the data folder.
    std::filesystem::remove(home.path() / "Pictures");
  }
  {
    ScopedEnv x("XDG_PICTURES_DIR", std::nullopt);
    // Both sides are made canonical because the same folder may be spelled differently, for
    // example through a symbolic link.
    EXPECT_EQ(std::filesystem::weakly_canonical(ShareAppLink::picturesFolder()),
              std::filesystem::weakly_canonical(t.dataDir()));
    EXPECT_TRUE(t.log.contains("pictures go to the data folder")) << t.log.joined();
  }
  // A taken name gets a number.
  const auto when = std::chrono::system_clock::now();
  // The same moment goes into both calls, so the second would arrive at the same name if the first
  // were not taken.
  const std::filesystem::path first = ShareAppLink::pictureFile(xdg.path(), when);
  EXPECT_EQ(first.parent_path(), xdg.path());
  EXPECT_EQ(first.filename().string().rfind(ShareAppLink::kFilePrefix, 0), 0u);
  EXPECT_EQ(first.extension(), ".png");
  // The temporary stream creates the file and closes it at the end of this statement, so the name
  // is taken before the next call looks.
  std::ofstream(first) << "x";
  const std::filesystem::path second = ShareAppLink::pictureFile(xdg.path(), when);
  EXPECT_NE(second, first);
  EXPECT_EQ(second.stem().string(), first.stem().string() + "-2");
}

// The Time text has two lines, but the shared text the tests expect carries only the first, "Time
// 0:42.3". The Notice panel starts inactive and is shown for 2 seconds.
const char* const kShareScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Time", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Time 0:42.3\nBest time 0:40.0"}]},
    {"name": "Share", "components": [{"type": "RectTransform"}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "Canvas/Share", "method": "ShareAppLink.shareText"}]},
      {"type": "ShareAppLink", "subject": "Freewheel", "body": "I rode a level.", "details": ["Canvas/Time#Text"],
       "notice": "Canvas/Notice/Line#Text", "noticePanel": "Canvas/Notice", "noticeSeconds": 2}]},
    {"name": "Notice", "active": false, "components": [{"type": "RectTransform"}], "children": [
      {"name": "Line", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}]})";

TEST(ShareAppLinkTest, EachPressSharesTheSameTextAndTheNoticeSaysWhatWasDone) {
  // Declared before the world, so it is destroyed after it and the lambda stays valid while the
  // scene's components exist.
  FakeClipboard clipboard;
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText(kShareScene)) << t.log.joined();
  auto* share = t.find("Canvas/Share")->getComponent<ShareAppLink>();
  Button* button = t.find("Canvas/Share")->getComponent<Button>();
  Transform* panelTransform = t.find("Canvas")->transform()->find("Notice");
  ASSERT_NE(panelTransform, nullptr);
  GameObject* panel = panelTransform->gameObject();
  // Two presses with no frame between them: each must make its own request and its own copy,
  // neither merged with nor lost to the other.
  button->press();
  button->press();
  ASSERT_EQ(clipboard.copies.size(), 2u);
  EXPECT_EQ(clipboard.copies[0], "Freewheel\nI rode a level.\nTime 0:42.3");
  EXPECT_EQ(clipboard.copies[1], clipboard.copies[0]);
  EXPECT_EQ(share->requests(), 2);
  EXPECT_TRUE(share->lastRequest().imagePath.empty()) << "no window: no picture";
  EXPECT_FALSE(panel->activeSelf()) << "not in this frame's picture";
  // The notice is held back until frames have run, so that it cannot appear in the picture being
  // taken.
  t.frame();
  t.frame();
  ASSERT_TRUE(panel->activeSelf());
  const std::string said = panel->transform()->find("Line")->gameObject()->getComponent<Text>()->text;
  EXPECT_NE(said.find("Text copied to the clipboard."), std::string::npos) << said;
  EXPECT_NE(said.find("No picture: no window"), std::string::npos) << said;
  // Longer than the scene's noticeSeconds of 2, so the panel has had time to close.
  t.runSeconds(2.5);
  EXPECT_FALSE(panel->activeSelf()) << "gone after its seconds";

  // From here the fake reports failure, and the notice has to say so instead of claiming a copy.
  clipboard.works = false;
  button->press();
  t.frame(2);
  EXPECT_NE(panel->transform()->find("Line")->gameObject()->getComponent<Text>()->text.find("could not be copied"),
            std::string::npos);
}

// In a window: the picture of the moment lands in the pictures folder and
// the text is on the desktop's clipboard.
TEST(ShareAppLinkTest, InAWindowThePictureIsSavedAndTheTextIsOnTheClipboard) {
  std::string why;
  if (!SdlPlatform::displayAvailable(why)) GTEST_SKIP() << "no display: " << why;
  TempDir pictures;
  // Declared after the folder and before the world, so the variable points at the temporary folder
  // for as long as the world lives.
  ScopedEnv x("XDG_PICTURES_DIR", pictures.path().string());
  // The scene text names its components by type, so they are registered before it is loaded; the
  // platform and the engine systems are also in place by then.
  registerComponents();
  World world;
  auto created = SdlPlatform::create(SdlPlatformSettings{}, why);
  ASSERT_NE(created, nullptr) << why;
  world.addSystem(std::move(created));
  installEngineSystems(world, EngineSystemsOptions{false});
  ASSERT_TRUE(world.scenes().loadSceneFromText(kShareScene, "ShareScene"));
  world.frame(1.0 / 60.0);
  auto* share = world.findObject("Canvas/Share")->getComponent<ShareAppLink>();
  // Called directly rather than through the button. The two frames after it let the picture be
  // written and the notice appear before either is checked.
  share->shareText();
  world.frame(1.0 / 60.0);
  world.frame(1.0 / 60.0);
  const std::filesystem::path image = share->lastRequest().imagePath;
  ASSERT_FALSE(image.empty());
  EXPECT_EQ(image.parent_path(), pictures.path());
  EXPECT_TRUE(std::filesystem::exists(image));
  // A file that merely exists could be empty; more than 100 bytes shows that something was written
  // into it.
  EXPECT_GT(std::filesystem::file_size(image), 100u);
  // No FakeClipboard is installed in this test, so this reads back what really reached the
  // desktop. SDL allocates the string, and the caller must release it with SDL_free, which happens
  // after the comparison has made its own copy.
  char* text = SDL_GetClipboardText();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), "Freewheel\nI rode a level.\nTime 0:42.3");
  SDL_free(text);
  const std::string said = world.findObject("Canvas/Notice/Line")->getComponent<Text>()->text;
  // The notice gives the full path of the saved file, the same one that the request recorded.
  EXPECT_NE(said.find("Picture saved: " + image.string()), std::string::npos) << said;
}

}  // namespace
}  // namespace fw::test
