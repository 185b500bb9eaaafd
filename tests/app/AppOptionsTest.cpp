#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppOptions.h"

namespace fw {
namespace {

// Compared directly with ParseResult::exitCode(), so -1 is what the parser itself must return when
// the program should go on and run.
constexpr int kRun = -1;

struct Case {
  std::vector<std::string> args;
  int exitCode;           // kRun, 0 (help) or 2
  std::string errorPart;  // for exit 2: part of the error line
};

TEST(AppOptions, CommandLineTable) {
  const std::vector<Case> cases = {
      {{}, kRun, ""},
      {{"--help"}, 0, ""},
      {{"-h"}, 0, ""},
      {{"--headless", "--help", "--screenshot", "x.png"}, 0, ""},  // help ignores combination faults
      {{"--headless"}, kRun, ""},
      {{"--frames", "1"}, kRun, ""},
      {{"--frames=18446744073709551615"}, kRun, ""},
      {{"--frames", "0"}, 2, "--frames needs a whole number >= 1"},
      {{"--frames", "abc"}, 2, "\"abc\""},
      {{"--frames", "-3"}, 2, "--frames needs a whole number"},
      {{"--frames", "5x"}, 2, "\"5x\""},
      {{"--frames", "18446744073709551616"}, 2, "--frames needs a whole number"},
      {{"--frames"}, 2, "--frames needs a value"},
      {{"--frames="}, 2, "--frames needs a value"},
      {{"--frames", "--headless"}, 2, "--frames needs a value"},
      {{"--headless=yes"}, 2, "--headless takes no value"},
      {{"--bogus"}, 2, "unknown option \"--bogus\""},
      {{"--bogus=1"}, 2, "unknown option \"--bogus\""},
      {{"-x"}, 2, "unknown option \"-x\""},
      {{"stray"}, 2, "unexpected argument \"stray\""},
      {{"-"}, 2, "unexpected argument"},
      {{"--seed", "0"}, kRun, ""},
      {{"--seed", "-1"}, 2, "--seed needs a whole number"},
      {{"--fixed-dt", "0.02"}, kRun, ""},
      {{"--fixed-dt", "1"}, kRun, ""},
      {{"--fixed-dt", "0"}, 2, "0 < S <= 1"},
      {{"--fixed-dt", "1.5"}, 2, "0 < S <= 1"},
      {{"--fixed-dt", "-0.1"}, 2, "0 < S <= 1"},
      {{"--fixed-dt", "inf"}, 2, "0 < S <= 1"},
      {{"--fixed-dt", "nan"}, 2, "0 < S <= 1"},
      {{"--scene", "MainMenu"}, kRun, ""},
      {{"--scene"}, 2, "--scene needs a value"},
      {{"--data-dir", ""}, 2, "--data-dir needs a value"},
      {{"--screenshot", "a.png", "--frames", "3"}, kRun, ""},
      {{"--screenshot", "a.png"}, 2, "--screenshot needs --frames"},
      {{"--headless", "--frames", "3", "--screenshot=a.png"}, 2, "cannot be used with --headless"},
      {{"--ride", "1", "2", "--autopilot", "--repeat", "3", "--cycle"}, kRun, ""},
      {{"--ride", "1", "2", "--autopilot", "--repeat", "0"}, 2, "--repeat needs a whole number from 1"},
      {{"--ride", "1", "2", "--autopilot", "--repeat", "1e3"}, 2, "--repeat needs a whole number from 1"},
      {{"--ride", "1", "2", "--repeat", "3"}, 2, "--repeat needs --autopilot"},
      {{"--ride", "1", "2", "--cycle"}, 2, "--cycle needs --autopilot"},
      {{"--ride", "2", "3", "--bicycle", "3"}, kRun, ""},
      {{"--ride", "2", "3", "--bicycle", "-1"}, 2, "--bicycle needs a whole number from 0"},
      {{"--ride", "2", "3", "--bicycle", "x"}, 2, "--bicycle needs a whole number from 0"},
      {{"--bicycle", "1"}, 2, "--bicycle needs --ride"},
      {{"--ride", "3", "40", "--autopilot"}, kRun, ""},
      {{"--ride", "3", "41"}, 2, "--ride needs a level from 1 to 40"},
      {{"--ride", "2", "16"}, 2, "--ride needs a level from 1 to 15"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    AppOptions::ParseResult r = AppOptions::parse(c.args);
    EXPECT_EQ(r.exitCode(), c.exitCode) << r.error;
    if (c.exitCode == 2) {
      EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
      EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line";
    } else {
      EXPECT_TRUE(r.ok()) << r.error;
    }
  }
}

TEST(AppOptions, EqualsFormReadsLikeSeparateValue) {
  AppOptions::ParseResult spaced = AppOptions::parse(
      {"--frames", "7", "--seed", "42", "--fixed-dt", "0.25", "--data-dir", "/tmp/d", "--scene", "GamePlay"});
  AppOptions::ParseResult joined =
      AppOptions::parse({"--frames=7", "--seed=42", "--fixed-dt=0.25", "--data-dir=/tmp/d", "--scene=GamePlay"});
  for (const AppOptions::ParseResult* r : {&spaced, &joined}) {
    ASSERT_TRUE(r->ok()) << r->error;
    EXPECT_EQ(r->options.frames, std::optional<std::uint64_t>(7));
    EXPECT_EQ(r->options.seed, std::optional<std::uint64_t>(42));
    // 0.25 has an exact binary form, so the doubles can be compared for equality.
    EXPECT_EQ(r->options.fixedDt, std::optional<double>(0.25));
    EXPECT_EQ(r->options.dataDir, "/tmp/d");
    EXPECT_EQ(r->options.sceneName, "GamePlay");
    EXPECT_FALSE(r->options.sceneIndex);
    EXPECT_FALSE(r->options.headless);
  }
  // A value may itself hold '=': only the first one splits.
  AppOptions::ParseResult eq = AppOptions::parse({"--data-dir=/tmp/a=b"});
  EXPECT_EQ(eq.options.dataDir, "/tmp/a=b");
}

TEST(AppOptions, SceneIsAnIndexWhenInteger) {
  AppOptions::ParseResult index = AppOptions::parse({"--scene", "2"});
  ASSERT_TRUE(index.ok());
  EXPECT_EQ(index.options.sceneIndex, std::optional<int>(2));
  EXPECT_TRUE(index.options.sceneName.empty());
  // The last --scene wins, whichever kind it is.
  AppOptions::ParseResult last = AppOptions::parse({"--scene", "2", "--scene", "Zeltra_MainMenu"});
  // The name must also clear the index left by the earlier "--scene 2"; otherwise both would be
  // set.
  EXPECT_FALSE(last.options.sceneIndex);
  EXPECT_EQ(last.options.sceneName, "Zeltra_MainMenu");
  // A leading digit isn't enough: the whole text must be an integer to count as an index.
  AppOptions::ParseResult named = AppOptions::parse({"--scene", "2b"});
  EXPECT_EQ(named.options.sceneName, "2b");
}

// Sets an environment variable, or removes it when value is null, and restores the earlier state
// on destruction. The old value is copied because setenv may invalidate the text getenv returned.
// Only the name's pointer is kept, so the name must outlive the object, as a string literal does.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(AppOptions, DataDirectoryFromOptionThenEnvThenDefault) {
  // Held for the whole test, so the fallback folder checked below doesn't depend on the machine's
  // own setting.
  ScopedEnv xdg("XDG_DATA_HOME", "/tmp/fw-xdg");
  {
    ScopedEnv env("FREEWHEEL_DATA_DIR", "/tmp/fw-env");
    EXPECT_EQ(AppOptions::parse({}).options.dataDirectory(), "/tmp/fw-env");
    EXPECT_EQ(AppOptions::parse({"--data-dir", "/tmp/fw-opt"}).options.dataDirectory(), "/tmp/fw-opt");
  }
  {
    ScopedEnv env("FREEWHEEL_DATA_DIR", nullptr);
    EXPECT_EQ(AppOptions::parse({}).options.dataDirectory(), "/tmp/fw-xdg/freewheel");
  }
  // A relative folder is made absolute, so the start-up line names it fully.
  std::filesystem::path relative = AppOptions::parse({"--data-dir", "saves"}).options.dataDirectory();
  EXPECT_TRUE(relative.is_absolute());
  EXPECT_EQ(relative.filename(), "saves");
}

TEST(AppOptions, UsageAndHelpListEveryOption) {
  std::string usage = AppOptions::usageLine();
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(usage.rfind("usage: freewheel", 0), 0u);
  EXPECT_EQ(usage.find('\n'), std::string::npos);
  std::string help = AppOptions::helpText();
  EXPECT_EQ(help.rfind(usage + "\n", 0), 0u);
  for (const char* option : {"--help", "--headless", "--frames N", "--scene NAME|INDEX", "--data-dir DIR", "--seed N",
                             "--fixed-dt S", "--screenshot FILE"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace fw
