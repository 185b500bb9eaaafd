/*
 * Turns the command line into an AppOptions, or into one line that names the first fault. A single
 * option table drives everything: parse looks each name up in it, collects as many values as the
 * row's arity asks for and hands them to the row's apply function, which checks them and fills the
 * fields. Rules between options are checked once the whole line has been read, so the order of
 * options doesn't matter to them. The usage line and the help text are built from the same rows.
 * dataDirectory is used later, when the program needs the folder for its data.
 */
#include "app/AppOptions.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"

namespace fw {

namespace {

using Values = std::vector<std::string>;
// Applies an option's values; answers the fault in one line, or "" when good.
using Apply = std::string (*)(AppOptions& options, const Values& values);

// One row of the table. arity and valueNames must agree: parse counts by arity, while the usage
// line and the "needs a value" message print valueNames. apply is a plain function pointer, so the
// row lambdas can't capture anything, and it may index values up to arity - 1 because parse has
// already collected that many.
struct OptionSpec {
  const char* name;        // "--frames"
  const char* alias;       // "-h", or null
  int arity;               // number of values that follow
  const char* valueNames;  // "N", "MODE LEVEL"; null for a flag
  const char* help;
  Apply apply;
};

// Accepts the text only if the number fits T and uses up every character. "12" passes; "12x", "
// 12", "+12" and "" fail, as does "-1" for an unsigned T. After a false answer out may still have
// changed ("12x" writes 12), so callers must drop it.
template <typename T>
bool parseWhole(const std::string& text, T& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

// from_chars also reads "inf" and "nan", hence the isfinite test on top of the whole-text rule of
// parseWhole.
bool parseReal(const std::string& text, double& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end && !text.empty() && std::isfinite(out);
}

// The option table. Usage, help and parsing all come from here.
const std::vector<OptionSpec>& optionTable() {
  // Built on the first call and kept for the whole run, so the OptionSpec pointers that findOption
  // gives out stay valid. The order of the rows is the order in the usage line and the help.
  static const std::vector<OptionSpec> kOptions = {
      {"--help", "-h", 0, nullptr, "print this help and exit",
       [](AppOptions& o, const Values&) -> std::string {
         // Reading goes on after this, so "--help --bogus" still ends as a bad command line.
         o.help = true;
         return {};
       }},
      {"--headless", nullptr, 0, nullptr, "run without a window (no display needed, null devices)",
       [](AppOptions& o, const Values&) -> std::string {
         o.headless = true;
         return {};
       }},
      {"--frames", nullptr, 1, "N", "run N frames (N >= 1), then quit",
       [](AppOptions& o, const Values& v) -> std::string {
         std::uint64_t n = 0;
         if (!parseWhole(v[0], n) || n < 1) return str("--frames needs a whole number >= 1, not \"", v[0], "\"");
         o.frames = n;
         return {};
       }},
      {"--scene", nullptr, 1, "NAME|INDEX", "start in this scene (a build index or a name) instead of the start scene",
       [](AppOptions& o, const Values& v) -> std::string {
         int index = 0;
         // A text that is wholly an integer is a build index, anything else a name: "3" gives
         // index 3, "3a" the name "3a". Each branch empties the other's field, so with --scene
         // given twice the last one wins and the two are not both set.
         if (parseWhole(v[0], index)) {
           o.sceneIndex = index;
           o.sceneName.clear();
         } else {
           o.sceneIndex.reset();
           o.sceneName = v[0];
         }
         return {};
       }},
      {"--data-dir", nullptr, 1, "DIR", "keep preferences in DIR (else $FREEWHEEL_DATA_DIR, else the user data folder)",
       [](AppOptions& o, const Values& v) -> std::string {
         o.dataDir = v[0];
         return {};
       }},
      {"--seed", nullptr, 1, "N", "seed the random generator with N (0 .. 2^64-1) for a repeatable run",
       [](AppOptions& o, const Values& v) -> std::string {
         std::uint64_t n = 0;
         if (!parseWhole(v[0], n)) return str("--seed needs a whole number >= 0, not \"", v[0], "\"");
         o.seed = n;
         return {};
       }},
      {"--fixed-dt", nullptr, 1, "S", "every frame takes S seconds of real time (0 < S <= 1): reproducible runs",
       [](AppOptions& o, const Values& v) -> std::string {
         double s = 0.0;
         if (!parseReal(v[0], s) || !(s > 0.0) || s > 1.0) {
           return str("--fixed-dt needs seconds with 0 < S <= 1, not \"", v[0], "\"");
         }
         o.fixedDt = s;
         return {};
       }},
      {"--screenshot", nullptr, 1, "FILE", "save the last frame as a PNG (needs the window and --frames)",
       [](AppOptions& o, const Values& v) -> std::string {
         o.screenshot = v[0];
         return {};
       }},
      {"--dump-frames", nullptr, 1, "DIR",
       "save every frame as DIR/frame_00001.png, ... (needs the window and --frames; tools/video/make_videos)",
       [](AppOptions& o, const Values& v) -> std::string {
         if (v[0].empty()) return "--dump-frames needs a folder";
         o.dumpFramesDir = v[0];
         return {};
       }},
      {"--drive", nullptr, 1, "SCRIPT",
       "replay the rider input script SCRIPT, print the bicycle once per game second, quit 2 s after its last event",
       [](AppOptions& o, const Values& v) -> std::string {
         o.driveScript = v[0];
         return {};
       }},
      {"--ride", nullptr, 2, "MODE LEVEL",
       "ride LEVEL (1..15) of MODE (1: SeaTracks, 3: time trial LEVEL 1..40 from TimeTrial, any other: FunMode), "
       "stored as the menu would, from GamePlay",
       [](AppOptions& o, const Values& v) -> std::string {
         AppOptions::Ride ride;
         if (!parseWhole(v[0], ride.mode)) return str("--ride needs a whole-number mode, not \"", v[0], "\"");
         // The limit depends on the mode just parsed, so the mode must be read first: "--ride 3
         // 40" passes, while "--ride 1 16" is refused with "from 1 to 15".
         const int most = ride.mode == AppOptions::kTrialMode ? AppOptions::kTrials : 15;
         if (!parseWhole(v[1], ride.level) || ride.level < 1 || ride.level > most) {
           return str("--ride needs a level from 1 to ", most, ", not \"", v[1], "\"");
         }
         o.ride = ride;
         return {};
       }},
      {"--bicycle", nullptr, 1, "N",
       "with --ride: ride bicycle N (0 the first of the bicycle screen), stored as the bicycle screen would",
       [](AppOptions& o, const Values& v) -> std::string {
         int n = 0;
         // "--bicycle -1" gets as far as this test, because parse holds back just words that begin
         // with "--". There is no upper limit here, as the number of bicycles isn't known at this
         // point.
         if (!parseWhole(v[0], n) || n < 0) return str("--bicycle needs a whole number from 0, not \"", v[0], "\"");
         o.bicycle = n;
         return {};
       }},
      {"--autopilot", nullptr, 0, nullptr,
       "with --ride: the autopilot rides the level, prints \"ride: mode=M level=L outcome=... reason=R time=S "
       "coins=N\" and quits",
       [](AppOptions& o, const Values&) -> std::string {
         o.autopilot = true;
         return {};
       }},
      {"--hold-up", nullptr, 0, nullptr,
       "with --autopilot: the rider only holds Up (no steering, brakes or hops); a level that needs skill fails",
       [](AppOptions& o, const Values&) -> std::string {
         o.holdUpOnly = true;
         return {};
       }},
      {"--repeat", nullptr, 1, "N",
       "with --autopilot: ride N times in one process, reloading the ride between rides as Retry does (a soak)",
       [](AppOptions& o, const Values& v) -> std::string {
         std::uint64_t n = 0;
         if (!parseWhole(v[0], n) || n < 1 || n > AppOptions::kMaxRepeat) {
           return str("--repeat needs a whole number from 1 to ", AppOptions::kMaxRepeat, ", not \"", v[0], "\"");
         }
         o.repeat = n;
         return {};
       }},
      {"--cycle", nullptr, 0, nullptr,
       "with --repeat: each ride goes on to the next level, through SeaTracks 1-15 then FunMode 1-15 and round again",
       [](AppOptions& o, const Values&) -> std::string {
         o.cycleLevels = true;
         return {};
       }},
      {"--frame-stats", nullptr, 1, "FILE",
       "write each frame's time and swap time (ms) to FILE as CSV, and the time to the first presented frame",
       [](AppOptions& o, const Values& v) -> std::string {
         o.frameStats = v[0];
         return {};
       }},
      {"--replay", nullptr, 1, "FILE",
       "play the ride recorded in FILE (a .fwreplay of <data>/replays/): in the window Tab pauses, - and + "
       "change the speed (0.25x to 4x), Esc ends; progress is not touched",
       [](AppOptions& o, const Values& v) -> std::string {
         o.replay = v[0];
         return {};
       }},
      {"--verify", nullptr, 0, nullptr,
       "with --headless --replay: ride the replay again and exit 0 when it ends as recorded (outcome, time, "
       "coins, the bicycle's position every second), 1 when not or when the file is refused",
       [](AppOptions& o, const Values&) -> std::string {
         o.verify = true;
         return {};
       }},
      {"--ghost", nullptr, 1, "FILE",
       "rides race the ghost of the ride recorded in FILE (an autopilot's ride, say) instead of the level's best",
       [](AppOptions& o, const Values& v) -> std::string {
         o.ghost = v[0];
         return {};
       }},
      {"--no-record", nullptr, 0, nullptr, "ride without keeping replays of the rides",
       [](AppOptions& o, const Values&) -> std::string {
         o.noRecord = true;
         return {};
       }},
  };
  return kOptions;
}

// Matches the full name or the alias exactly, with no shortened forms; null means the option is
// unknown.
const OptionSpec* findOption(std::string_view name) {
  for (const OptionSpec& spec : optionTable()) {
    if (name == spec.name || (spec.alias != nullptr && name == spec.alias)) return &spec;
  }
  return nullptr;
}

std::string optionWithValues(const OptionSpec& spec) {
  std::string text = spec.name;
  if (spec.valueNames != nullptr) text += str(" ", spec.valueNames);
  return text;
}

// Faults between options, once every option has been read.
std::string checkCombination(const AppOptions& o) {
  // Help wins over clashes between options: "--help --verify" prints the help instead of asking
  // for --replay.
  if (o.help) return {};
  if (!o.screenshot.empty() && o.headless) return "--screenshot needs the window; it cannot be used with --headless";
  if (!o.screenshot.empty() && !o.frames) return "--screenshot needs --frames N (it saves the last frame)";
  if (!o.dumpFramesDir.empty() && o.headless)
    return "--dump-frames needs the window; it cannot be used with --headless";
  if (!o.dumpFramesDir.empty() && !o.frames) return "--dump-frames needs --frames N (it saves N frames)";
  if (o.ride && (o.sceneIndex || !o.sceneName.empty()))
    return "--ride starts in GamePlay; it cannot be used with --scene";
  if (o.autopilot && !o.ride) return "--autopilot needs --ride MODE LEVEL";
  if (o.bicycle && !o.ride) return "--bicycle needs --ride MODE LEVEL";
  if (o.autopilot && !o.driveScript.empty()) return "--autopilot and --drive both ride the bicycle; give one";
  if (o.holdUpOnly && !o.autopilot) return "--hold-up needs --autopilot";
  // repeat is 1 by default, so an explicit "--repeat 1" can't be told from none and passes without
  // --autopilot.
  if (o.repeat > 1 && !o.autopilot) return "--repeat needs --autopilot (it repeats the autopilot's ride)";
  if (o.cycleLevels && !o.autopilot) return "--cycle needs --autopilot and --repeat N";
  if (o.verify && (o.replay.empty() || !o.headless)) return "--verify needs --headless --replay FILE";
  if (!o.replay.empty() && (o.ride || o.autopilot || !o.driveScript.empty() || o.sceneIndex || !o.sceneName.empty()))
    return "--replay plays its own ride; it cannot be used with --ride, --autopilot, --drive or --scene";
  return {};
}

}  // namespace

// Skips argv[0], the program name. A null entry becomes "", which the other overload refuses as an
// unexpected argument.
AppOptions::ParseResult AppOptions::parse(int argc, const char* const* argv) {
  Values args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
  return parse(args);
}

// Reads from left to right and stops at the first fault, leaving in options whatever was applied
// before it; callers should look at ok() first. A repeated option applies again, so its last value
// stands.
AppOptions::ParseResult AppOptions::parse(const std::vector<std::string>& args) {
  ParseResult result;
  AppOptions& o = result.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Refuses plain words, the empty string and a lone "-", since the program takes no positional
    // arguments.
    if (arg.size() < 2 || arg[0] != '-') {
      result.error = str("unexpected argument \"", arg, "\"");
      return result;
    }
    std::string name = arg;
    std::optional<std::string> inlineValue;
    if (arg.rfind("--", 0) == 0) {
      // Splits at the first '=', so "--ghost=a=b" has the value "a=b". Short names are not split:
      // "-h=1" is looked up whole and is unknown.
      if (std::size_t eq = arg.find('='); eq != std::string::npos) {
        name = arg.substr(0, eq);
        inlineValue = arg.substr(eq + 1);
      }
    }
    const OptionSpec* spec = findOption(name);
    if (spec == nullptr) {
      result.error = str("unknown option \"", name, "\"");
      return result;
    }
    Values values;
    if (spec->arity == 0) {
      // Tests whether an '=' was there, not whether text follows it, so "--headless=" is refused
      // like "--headless=1".
      if (inlineValue) {
        result.error = str(spec->name, " takes no value");
        return result;
      }
    } else {
      // The inline value is the first one and the rest come from the next arguments: "--ride=3 12"
      // gives mode 3, level 12.
      if (inlineValue) values.push_back(*inlineValue);
      while (static_cast<int>(values.size()) < spec->arity) {
        // A following option is not taken for a value: "--scene --headless" lacks the scene.
        if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) break;
        // Moves the outer loop's index too, so a word taken as a value isn't read again as an
        // option.
        values.push_back(args[++i]);
      }
      bool missing = static_cast<int>(values.size()) < spec->arity;
      // An empty value counts as missing, as in "--frames=". For the path options this matters
      // because an empty path means "not given".
      for (const std::string& v : values) missing = missing || v.empty();
      if (missing) {
        result.error = str(spec->name, " needs a value: ", optionWithValues(*spec));
        return result;
      }
    }
    if (std::string fault = spec->apply(o, values); !fault.empty()) {
      result.error = fault;
      return result;
    }
  }
  // Must wait until the loop is done: "--autopilot --ride 1 2" would otherwise fail before --ride
  // was seen.
  result.error = checkCombination(o);
  return result;
}

std::string AppOptions::usageLine() {
  std::string line = "usage: freewheel";
  for (const OptionSpec& spec : optionTable()) line += str(" [", optionWithValues(spec), "]");
  return line;
}

std::string AppOptions::helpText() {
  std::string text = usageLine() + "\n\nRuns the Freewheel bicycle game.\n\noptions:\n";
  constexpr std::size_t kColumn = 22;
  for (const OptionSpec& spec : optionTable()) {
    std::string left = "  " + optionWithValues(spec);
    if (spec.alias != nullptr) left += str(", ", spec.alias);
    // Keeps at least two spaces before the help. "--scene NAME|INDEX" with its indent is 20
    // characters and just fits the 22 columns; from 21 on, the help starts on a line of its own.
    if (left.size() + 2 > kColumn) {
      left += "\n" + std::string(kColumn, ' ');
    } else {
      left.resize(kColumn, ' ');
    }
    text += left + spec.help + "\n";
  }
  text +=
      "\nexit status: 0 clean end, 1 start-up error, 2 bad command line;"
      " with --autopilot: 0 Complete, 1 Fail, 2 the autopilot could not ride;"
      " with --verify: 0 the replay ends as recorded, 1 not\n";
  return text;
}

// A relative folder is resolved against the working directory at the time of the call. The
// error_code form is used so that a failure there gives back the folder as it was instead of
// throwing.
std::filesystem::path AppOptions::dataDirectory() const {
  std::filesystem::path dir = dataDir.empty() ? PrefStore::defaultDataDir() : dataDir;
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
  return ec ? dir : absolute;
}

}  // namespace fw
