// The settings screen's stored choices: a press steps and stores the choice,
// it survives a restart of the store, a stored value outside the choices
// shows as the default, and the quality choice takes effect at once.
#include <gtest/gtest.h>

#include "common/PrefKeys.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/QualityPreset.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Text.h"
#include "frontend/SettingChoice.h"
#include "frontend/WindowSizeChoice.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

using test::TestWorld;

class SettingChoiceTest : public ::testing::Test {
 protected:
  // Builds a choice on an object named after its key, with a Text beside it as the caption.
  // onEnable is called by hand once all the fields are filled in, because the tests read the
  // caption and value straight away, without running a frame.
  SettingChoice* make(const char* key, std::vector<std::string> choices, int defaultValue) {
    GameObject* o = t.world().createObject(key);
    Text* text = o->addComponent<Text>();
    SettingChoice* c = o->addComponent<SettingChoice>();
    c->key = key;
    c->title = "T";
    c->choices = std::move(choices);
    c->defaultValue = defaultValue;
    c->caption = text;
    c->onEnable();
    return c;
  }
  TestWorld t;
};

// With two choices and default 1, the presses go 1 to 0, 0 to 1 and 1 to 0 again, so the second
// one covers the step back to the other end of the list.
TEST_F(SettingChoiceTest, APressStepsRoundAndTheChoiceIsKept) {
  SettingChoice* ghosts = make(PrefKeys::kGhostsOn, {"Off", "On"}, 1);
  EXPECT_EQ(ghosts->caption->text, "T: On");
  ghosts->Next();
  EXPECT_EQ(ghosts->caption->text, "T: Off");
  // The fallback -1 is no valid choice, so a key that was never written cannot pass for a stored
  // 0.
  EXPECT_EQ(t.prefs().getInt(PrefKeys::kGhostsOn, -1), 0);
  ghosts->Next();
  EXPECT_EQ(t.prefs().getInt(PrefKeys::kGhostsOn, -1), 1);
  ghosts->Next();
  t.reopenPrefs();
  EXPECT_EQ(PrefStore::current()->getInt(PrefKeys::kGhostsOn, -1), 0);
}

TEST_F(SettingChoiceTest, AStoredValueOutsideTheChoicesShowsTheDefault) {
  // Stored before make(), so onEnable already finds it. Four choices allow 0 to 3, which puts 9
  // outside.
  t.prefs().setInt(PrefKeys::kQuality, 9);
  SettingChoice* quality = make(PrefKeys::kQuality, {"Auto", "Low", "Medium", "High"}, 0);
  EXPECT_EQ(quality->value(), 0);
  EXPECT_EQ(quality->caption->text, "T: Auto");
}

TEST_F(SettingChoiceTest, TheQualityChoiceSetsShadowsSamplesAndReflectionsAtOnce) {
  // This flag is global, so it is set here rather than left to whatever ran before.
  QualitySettings::softwareRasterizer = false;
  SettingChoice* quality = make(PrefKeys::kQuality, {"Auto", "Low", "Medium", "High"}, 0);
  quality->Next();  // Low
  EXPECT_EQ(QualitySettings::shadowResolution, 1024);
  EXPECT_EQ(QualitySettings::antiAliasing, 0);
  EXPECT_EQ(QualityPreset::current().reflectionSize, 256);
  EXPECT_EQ(QualitySettings::reflectionTextureSize, 256) << "what a mirror reads";
  // Low is 1, so two presses pass Medium (2) and reach High (3); the next one wraps to Auto (0).
  quality->Next();
  quality->Next();  // High
  EXPECT_EQ(QualitySettings::shadowResolution, 4096);
  EXPECT_EQ(QualityPreset::current().reflectionSize, 1024);
  EXPECT_EQ(QualitySettings::reflectionTextureSize, 1024);
  quality->Next();  // Auto: the renderer's own defaults again
  EXPECT_EQ(QualitySettings::shadowResolution, 2048);
  EXPECT_EQ(QualityPreset::current().level, QualityPreset::Level::Auto);
}

TEST(WindowSizeChoiceTest, AStoredSizeReadsOnlyWhenItIsTwoSizes) {
  EXPECT_EQ(WindowSizeChoice::parse("1600x900"), glm::ivec2(1600, 900));
  // Missing halves, a zero, a negative, a number too large, letters among the digits and a third
  // size are each refused as a whole.
  for (const char* bad : {"", "1600", "1600x", "x900", "0x900", "1600x-1", "99999x900", "16oox900", "1600x900x2"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(WindowSizeChoice::parse(bad).has_value());
  }
}

}  // namespace
}  // namespace fw
