/*
 * Checks how JSON text becomes axes and buttons, and how mistakes in it are reported. Good input
 * is compared field by field, once from content/input.json and once from an inline snippet. Bad
 * input runs through one parameterised test, where each BadSnippet must give a failed LoadResult
 * whose error starts with the source name and contains the expected text. Failures come back in
 * that result, not as exceptions. Key name lookup is tested by itself at the end.
 */
#include <cctype>
#include <ostream>
#include <string>

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "engine/input/InputConfig.h"
#include "engine/input/InputNames.h"

namespace fw {
namespace {

TEST(InputConfig, ShippedFileDefinesEveryNameTheGamePolls) {
  // FW_SOURCE_DIR has to be a string literal supplied by the build, because it is joined to the
  // path by literal concatenation.
  auto result = InputConfig::load(FW_SOURCE_DIR "/content/input.json");
  // An ASSERT rather than an EXPECT, since the next line dereferences the config, which is there
  // only on success.
  ASSERT_TRUE(result.ok()) << result.error;
  const InputConfig& config = *result.config;
  for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"}) {
    // An undefined name gives null; streaming the name shows which one is missing.
    EXPECT_NE(config.findAxis(axis), nullptr) << axis;
  }
  for (const char* button : {"Alpha2", "F", "V", "E", "Q", "X", "R", "RightShift", "C", "Space", "N", "M", "B", "U",
                             "Slash", "Submit", "Cancel", "Pause"}) {
    EXPECT_NE(config.findButton(button), nullptr) << button;
  }

  // The pedal axis: keys both ways, right trigger forward, left trigger back.
  const InputConfig::Axis* vertical = config.findAxis("Vertical");
  // The pointer is dereferenced below, so the test has to stop here if the axis is missing. The
  // size check further down guards the indexing in the same way.
  ASSERT_NE(vertical, nullptr);
  EXPECT_EQ(vertical->positiveKeys, (std::vector<SDL_Keycode>{SDLK_UP, SDLK_w}));
  EXPECT_EQ(vertical->negativeKeys, (std::vector<SDL_Keycode>{SDLK_DOWN, SDLK_s}));
  ASSERT_EQ(vertical->gamepad.size(), 2u);
  EXPECT_EQ(vertical->gamepad[0].axis, GamepadAxis::TriggerRight);
  EXPECT_FALSE(vertical->gamepad[0].invert);
  EXPECT_EQ(vertical->gamepad[1].axis, GamepadAxis::TriggerLeft);
  // A trigger only reads from 0 up to 1, so the left one is inverted to pull the shared axis
  // toward -1.
  EXPECT_TRUE(vertical->gamepad[1].invert);
  EXPECT_EQ(config.findButton("RightShift")->keys, (std::vector<SDL_Keycode>{SDLK_RSHIFT}));
  EXPECT_EQ(config.findButton("Slash")->keys, (std::vector<SDL_Keycode>{SDLK_SLASH}));
}

TEST(InputConfig, ReadsEveryFieldOfAnEntry) {
  // Between them, "Steer" covers keys, gamepad and easing fields, "Look" covers a mouse axis, and
  // "Go" covers the three kinds of button binding.
  auto result = InputConfig::parse(R"({
    "axes": [ { "name": "Steer", "positive": "right", "negative": "left", "altPositive": "d", "altNegative": "a",
                "gamepad": [ { "axis": "leftx", "invert": true, "deadZone": 0.25 }, { "axis": "rightx" } ],
                "gravity": 2, "sensitivity": 4, "dead": 0.1, "snap": true },
              { "name": "Look", "mouse": "y", "sensitivity": 0.5 } ],
    "buttons": [ { "name": "Go", "keys": ["space", "return"], "gamepadButtons": ["a", "dpup"],
                   "gamepadAxes": [ { "axis": "righttrigger", "above": 0.6 }, { "axis": "lefty", "below": -0.4 } ] } ]
  })");
  ASSERT_TRUE(result.ok()) << result.error;
  const InputConfig::Axis& steer = result.config->axes()[0];
  // The main key comes first and the alternate after it; the comparison depends on that order.
  EXPECT_EQ(steer.positiveKeys, (std::vector<SDL_Keycode>{SDLK_RIGHT, SDLK_d}));
  EXPECT_EQ(steer.negativeKeys, (std::vector<SDL_Keycode>{SDLK_LEFT, SDLK_a}));
  ASSERT_EQ(steer.gamepad.size(), 2u);
  EXPECT_TRUE(steer.gamepad[0].invert);
  EXPECT_FLOAT_EQ(steer.gamepad[0].deadZone, 0.25f);
  EXPECT_FLOAT_EQ(steer.gamepad[1].deadZone, 0.1f);  // falls back to the axis's "dead"
  EXPECT_FLOAT_EQ(steer.gravity, 2.0f);
  EXPECT_FLOAT_EQ(steer.sensitivity, 4.0f);
  EXPECT_TRUE(steer.snap);
  // "Look" has no keys and no gamepad entry: a mouse axis is enough of a binding to be accepted.
  EXPECT_EQ(result.config->axes()[1].mouse, InputConfig::MouseAxis::Y);

  const InputConfig::Button& go = result.config->buttons()[0];
  EXPECT_EQ(go.keys, (std::vector<SDL_Keycode>{SDLK_SPACE, SDLK_RETURN}));
  EXPECT_EQ(go.gamepadButtons, (std::vector<GamepadButton>{GamepadButton::A, GamepadButton::DpadUp}));
  ASSERT_EQ(go.gamepadAxes.size(), 2u);
  // The flag tells which side of the threshold counts as pressed. "above": 0.6 is stored as true
  // with 0.6, and "below": -0.4 as false with -0.4, so the sign of the threshold is kept.
  EXPECT_TRUE(go.gamepadAxes[0].above);
  EXPECT_FLOAT_EQ(go.gamepadAxes[0].threshold, 0.6f);
  EXPECT_FALSE(go.gamepadAxes[1].above);
  EXPECT_FLOAT_EQ(go.gamepadAxes[1].threshold, -0.4f);
}

struct BadSnippet {
  // Also becomes the test's name, so two entries must still differ after their punctuation and
  // spaces turn into underscores.
  const char* what;
  const char* json;
  const char* expected;  // part of the error text
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadSnippet. Without it, a failure would print the struct as raw bytes.
void PrintTo(const BadSnippet& c, std::ostream* out) { *out << c.what; }

class InputConfigBad : public ::testing::TestWithParam<BadSnippet> {};

TEST_P(InputConfigBad, IsRejectedWithTheEntryNamed) {
  const BadSnippet& c = GetParam();
  // Declared outside the macro because the checks below still need it.
  InputConfig::LoadResult result;
  // Bad text must come back as an error value. If parse threw, there would be no result to check,
  // so the test stops.
  ASSERT_NO_THROW(result = InputConfig::parse(c.json, "bad.json"));
  EXPECT_FALSE(result.ok());
  EXPECT_NE(result.error.find(c.expected), std::string::npos) << "error was: " << result.error;
  // rfind with position 0 can match only at the very start, which makes this a "starts with" test.
  EXPECT_EQ(result.error.rfind("bad.json: ", 0), 0u) << result.error;
}

// A snippet about an entry still supplies the other list as an empty array, so the error for a
// missing list cannot hide the one being tested. Indexes in the errors count from zero: the
// misspelt "lefft" sits in the fourth axis and is reported as axes[3]. The range cases use the
// first value that is not allowed where the limit itself is excluded: sensitivity 0 and dead zone
// 1. A dead zone of 1 would leave no range to rescale the stick over.
INSTANTIATE_TEST_SUITE_P(
    Snippets, InputConfigBad,
    ::testing::Values(
        BadSnippet{"bad JSON", R"({"axes": [ )", "parse error at line 1"},
        BadSnippet{"not an object", R"([1, 2])", "top level: must be an object"},
        BadSnippet{"missing buttons", R"({"axes": []})", "missing \"buttons\""},
        BadSnippet{"unknown top-level field", R"({"axes": [], "buttons": [], "axis": []})", "unknown field \"axis\""},
        BadSnippet{"entry without a name", R"({"axes": [ {"positive": "a"} ], "buttons": []})",
                   "axes[0]: missing \"name\""},
        BadSnippet{"name of the wrong type", R"({"axes": [], "buttons": [ {"name": 3, "keys": ["a"]} ]})",
                   "buttons[0]: \"name\" must be a string"},
        BadSnippet{"entry that is no object", R"({"axes": [], "buttons": [ "Jump" ]})",
                   "buttons[0]: must be an object"},
        BadSnippet{"unknown key",
                   R"({"buttons": [], "axes": [ {"name": "H", "positive": "a"}, {"name": "B", "positive": "b"},
                        {"name": "C", "positive": "c"}, {"name": "Vertical", "positive": "up", "negative": "lefft"} ]})",
                   "axes[3] \"Vertical\": unknown key \"lefft\""},
        BadSnippet{"unknown key in a button",
                   R"({"axes": [], "buttons": [ {"name": "Hop", "keys": ["space", "spcae"]} ]})",
                   "buttons[0] \"Hop\": unknown key \"spcae\""},
        BadSnippet{"unknown gamepad axis", R"({"buttons": [], "axes": [ {"name": "Vertical",
                        "gamepad": [ {"axis": "triggerleft"} ]} ]})",
                   "axes[0] \"Vertical\": gamepad[0]: unknown gamepad axis \"triggerleft\" (one of: leftx"},
        BadSnippet{"unknown gamepad button",
                   R"({"axes": [], "buttons": [ {"name": "Hop", "gamepadButtons": ["dpupp"]} ]})",
                   "buttons[0] \"Hop\": unknown gamepad button \"dpupp\""},
        BadSnippet{"sign-prefixed axis SDL would take", R"({"axes": [], "buttons": [ {"name": "F",
                        "gamepadAxes": [ {"axis": "+righty", "above": 0.5} ]} ]})",
                   "unknown gamepad axis \"+righty\""},
        BadSnippet{"number given as text",
                   R"({"buttons": [], "axes": [ {"name": "H", "positive": "a", "gravity": "3"} ]})",
                   "axes[0] \"H\": \"gravity\" must be a number, not string"},
        BadSnippet{"negative gravity", R"({"buttons": [], "axes": [ {"name": "H", "positive": "a", "gravity": -1} ]})",
                   "\"gravity\" = -1 is outside"},
        BadSnippet{"zero sensitivity",
                   R"({"buttons": [], "axes": [ {"name": "H", "positive": "a", "sensitivity": 0} ]})",
                   "\"sensitivity\" = 0 is outside"},
        BadSnippet{"snap as a number", R"({"buttons": [], "axes": [ {"name": "H", "positive": "a", "snap": 1} ]})",
                   "\"snap\" must be true or false"},
        BadSnippet{"keys as a string", R"({"axes": [], "buttons": [ {"name": "Hop", "keys": "space"} ]})",
                   "buttons[0] \"Hop\": \"keys\" must be an array"},
        BadSnippet{"misspelt field", R"({"buttons": [], "axes": [ {"name": "H", "positive": "a", "sensitivty": 3} ]})",
                   "axes[0] \"H\": unknown field \"sensitivty\""},
        BadSnippet{"unknown mouse axis", R"({"buttons": [], "axes": [ {"name": "Mouse Z", "mouse": "z"} ]})",
                   "unknown mouse axis \"z\""},
        BadSnippet{"both thresholds", R"({"axes": [], "buttons": [ {"name": "F",
                        "gamepadAxes": [ {"axis": "righty", "above": 0.5, "below": -0.5} ]} ]})",
                   "buttons[0] \"F\": gamepadAxes[0]: needs exactly one of"},
        BadSnippet{"dead zone of 1",
                   R"({"buttons": [], "axes": [ {"name": "H", "gamepad": [ {"axis": "leftx", "deadZone": 1} ]} ]})",
                   "gamepad[0]: \"deadZone\" = 1 is outside"},
        BadSnippet{"nothing bound", R"({"axes": [], "buttons": [ {"name": "Hop"} ]})",
                   "buttons[0] \"Hop\": binds no key"},
        BadSnippet{"same name twice",
                   R"({"buttons": [], "axes": [ {"name": "H", "positive": "a"}, {"name": "H", "positive": "b"} ]})",
                   "axes[1] \"H\": axis name defined twice"}),
    [](const ::testing::TestParamInfo<BadSnippet>& info) {
      // GoogleTest accepts only letters, digits and underscores in a test name, so "bad JSON"
      // becomes "bad_JSON".
      std::string name;
      // The cast to unsigned char is needed because isalnum is undefined for negative values,
      // which a plain char can hold.
      for (const char* p = info.param.what; *p != '\0'; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST(InputConfig, MissingFileIsAnErrorNamingThePath) {
  // A file that cannot be opened is reported through the same result as a parse error, and the
  // path in the text tells the reader which file was wanted.
  auto result = InputConfig::load("/nonexistent/input.json");
  EXPECT_FALSE(result.ok());
  EXPECT_NE(result.error.find("/nonexistent/input.json"), std::string::npos) << result.error;
}

TEST(InputNames, KeyNamesAreSdlNamesInLowerCase) {
  EXPECT_EQ(InputNames::keyFromName("right shift"), SDLK_RSHIFT);
  EXPECT_EQ(InputNames::keyFromName("f11"), SDLK_F11);
  EXPECT_EQ(InputNames::keyFromName("2"), SDLK_2);
  // SDLK_UNKNOWN is the answer for a name that matches no key, whether misspelt or empty.
  EXPECT_EQ(InputNames::keyFromName("lefft"), SDLK_UNKNOWN);
  EXPECT_EQ(InputNames::keyFromName(""), SDLK_UNKNOWN);
  // The explicit length keeps the zero byte inside the view. A lookup that treated the text as a C
  // string would stop there and wrongly find the key "a".
  EXPECT_EQ(InputNames::keyFromName(std::string_view("a\0b", 3)), SDLK_UNKNOWN);
  // The way back also gives lower case, so a printed name can be fed to keyFromName again.
  EXPECT_EQ(InputNames::keyName(SDLK_RSHIFT), "right shift");
}

}  // namespace
}  // namespace fw
