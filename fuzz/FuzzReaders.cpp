/*
 * Gives every reader the same entry shape, raw bytes plus a size, and lists the entries by name in
 * a table that find() searches. Each adapter turns the bytes into what its reader takes (a string,
 * a byte vector, a file in a per-process temp folder, an argument list) and drops the result.
 * Where an adapter catches, it catches one error type only; other exceptions pass through to the
 * caller. setUp() changes process-wide state, the component registry and the log, so it belongs
 * before the first run.
 */
#include "fuzz/FuzzReaders.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/AppOptions.h"
#include "app/ComponentRegistration.h"
#include "bike/DriveScript.h"
#include "engine/animation/AnimationAssetError.h"
#include "engine/animation/AnimationLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/OggDecoder.h"
#include "engine/audio/WavDecoder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/InputConfig.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/video/VideoFile.h"
#include "levels/LevelFile.h"

namespace fw {

namespace {

// The explicit size keeps NUL bytes inside the input; building from a bare pointer would stop at
// the first one.
std::string text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A folder of this process's own for readers that need a file on disk.
const std::filesystem::path& scratch() {
  // The lambda runs on the first call only. The process id in the name keeps fuzzing processes
  // that run side by side out of each other's files.
  static const std::filesystem::path dir = [] {
    std::filesystem::path d = std::filesystem::temp_directory_path() / ("freewheel-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

// Truncation removes the tail of a longer earlier input. The stream closes when the function
// returns, so the bytes are flushed before a reader opens the file.
void writeFile(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Nothing an earlier input left behind may affect this one, or a failure could not be replayed
// from its input alone. Removing a folder that does not exist yet is no error, so the first call
// works too.
void fresh(const std::filesystem::path& dir) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
}

void scene(const std::uint8_t* data, std::size_t size) {
  TemplateLibrary templates;
  SceneBuilder builder(templates);
  try {
    builder.buildText(text(data, size), "fuzz.json");
  } catch (const SceneError&) {
  }
}

// The file stem and the name passed to get() must match. The library is new for each input, so a
// template loaded earlier cannot be returned in place of these bytes.
void templateFile(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path dir = scratch() / "templates";
  fresh(dir);
  writeFile(dir / "Fuzz.json", data, size);
  TemplateLibrary templates;
  templates.setDirectory(dir);
  try {
    templates.get("Fuzz");
  } catch (const SceneError&) {
  }
}

// No catch here, unlike scene(): an exception out of parse counts as a failure of the run.
void level(const std::uint8_t* data, std::size_t size) { LevelFile::parse(text(data, size), "fuzz.json"); }

void input(const std::uint8_t* data, std::size_t size) { InputConfig::parse(text(data, size), "input.json"); }

void clip(const std::uint8_t* data, std::size_t size) {
  try {
    AnimationLoader::clipFromText(text(data, size), "fuzz.clip.json");
  } catch (const AnimationAssetError&) {
  }
}

void controller(const std::uint8_t* data, std::size_t size) {
  try {
    AnimationLoader::controllerFromText(text(data, size), "fuzz.controller.json");
  } catch (const AnimationAssetError&) {
  }
}

void drive(const std::uint8_t* data, std::size_t size) { DriveScript::parse(text(data, size)); }

void wav(const std::uint8_t* data, std::size_t size) {
  std::string error;
  WavDecoder::decode(std::vector<std::uint8_t>(data, data + size), "fuzz.wav", error);
}

void ogg(const std::uint8_t* data, std::size_t size) {
  std::string error;
  OggDecoder::decode(std::vector<std::uint8_t>(data, data + size), "fuzz.ogg", error);
}

// An Ogg Theora video: demuxed, its sound decoded, every frame decoded and
// converted, then rewound and its first frame decoded again.
void video(const std::uint8_t* data, std::size_t size) {
  std::string error;
  std::unique_ptr<VideoFile> file = VideoFile::open(data, size, "fuzz.ogv", error);
  // A null file is a refusal, which is a normal outcome.
  if (!file) return;
  std::vector<std::uint8_t> rgba;
  while (file->nextFrame(&rgba, error)) {
  }
  // The rewind is tried however the loop ended, so it also runs after a frame that failed to
  // decode.
  if (file->rewind(error)) file->nextFrame(&rgba, error);
}

// The store opened on a file of arbitrary bytes: it must move a corrupt file
// aside and start from defaults, then read and write as usual.
void prefs(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path dir = scratch() / "prefs";
  fresh(dir);
  // Written under the store's own file name, so that open() finds the input as its existing data.
  writeFile(dir / PrefStore::kFileName, data, size);
  std::unique_ptr<PrefStore> store = PrefStore::open(dir);
  if (!store) return;
  store->getInt("Coins", 0);
  store->getString("Player", "");
  store->setInt("Coins", store->getInt("Coins", 0) + 1);
}

// Arguments separated by NUL bytes, as argv would hold them.
void commandLine(const std::uint8_t* data, std::size_t size) {
  // The first element stands where argv holds the program name.
  std::vector<std::string> args{"freewheel"};
  std::string arg;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      // Empty arguments are kept: the bytes a, NUL, NUL, b give "a", "" and "b".
      args.push_back(arg);
      arg.clear();
    } else {
      arg.push_back(static_cast<char>(data[i]));
    }
  }
  // The last argument needs no closing NUL, and an input that ends in NUL gains no extra empty
  // argument.
  if (!arg.empty()) args.push_back(arg);
  AppOptions::parse(args);
}

}  // namespace

void FuzzReaders::setUp() {
  // The static makes repeated calls harmless: registration and log setup happen once per process.
  static const bool done = [] {
    registerComponents();
    // Refusals are the expected outcome of most inputs; their log lines would only slow the run.
    Log::setMinLevel(LogLevel::Error);
    Log::setSink([](const LogLine&) {}, false);
    return true;
  }();
  (void)done;
}

// The table lives until the process ends, which keeps the pointers from find() valid. A new reader
// becomes reachable by adding its name and adapter here.
const std::vector<FuzzReaders::Target>& FuzzReaders::targets() {
  static const std::vector<Target> kTargets = {
      {"scene", scene}, {"template", templateFile}, {"level", level}, {"input", input},
      {"clip", clip},   {"controller", controller}, {"drive", drive}, {"wav", wav},
      {"ogg", ogg},     {"video", video},           {"prefs", prefs}, {"cmdline", commandLine},
  };
  return kTargets;
}

const FuzzReaders::Target* FuzzReaders::find(const std::string& name) {
  for (const Target& t : targets()) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

}  // namespace fw
