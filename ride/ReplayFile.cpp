/*
 * Turns a recorded ride into bytes and back, and moves those bytes to and from disk. encode()
 * builds the body with Writer, then puts a header with its length and checksum in front; save()
 * writes the result through a temporary file. load() checks the size, reads the bytes and hands
 * them to decode(), which checks the header before it parses the body with Reader. The two
 * directions share no field table, so each write must be matched by a read of the same type at the
 * same place.
 */
#include "ride/ReplayFile.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/core/Fnv1a.h"
#include "engine/core/Log.h"

#ifndef FW_BUILD_ID
#define FW_BUILD_ID "unknown"
#endif

namespace fw {

namespace {

constexpr char kMagic[8] = {'F', 'W', 'R', 'E', 'P', 'L', 'A', 'Y'};
// 24 bytes in total. The length and the checksum in it cover just the body that follows.
constexpr std::size_t kPreamble = 8 + 4 + 4 + 8;  // magic, version, length, checksum
// Names and strings in a replay are short; a longer one is damage.
constexpr std::uint32_t kMaxString = 4096;
// Upper bound for the axis and button name counts, so a damaged count is refused before its loop
// starts.
constexpr std::uint32_t kMaxNames = 1024;

// Appends values byte by byte with shifts, so the layout does not depend on the machine's byte
// order: u32(0x01020304) gives 04 03 02 01.
struct Writer {
  std::vector<std::uint8_t> out;
  void u8(std::uint8_t v) { out.push_back(v); }
  void u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void u64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void i32(int v) { u32(static_cast<std::uint32_t>(v)); }
  // The bit pattern is copied, not rounded or printed, so a float comes back exactly; a replay fed
  // slightly different inputs could drift from the ride.
  void f32(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, 4);
    u32(b);
  }
  void f64(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, 8);
    u64(b);
  }
  // Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
  // Values below 128 take one byte.
  void varint(std::uint64_t v) {
    while (v >= 0x80) {
      out.push_back(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
  }
  void string(const std::string& s) {
    varint(s.size());
    out.insert(out.end(), s.begin(), s.end());
  }
};

// Reads what Writer wrote; any read past the end sets `bad` and answers 0.
struct Reader {
  const std::uint8_t* p;
  const std::uint8_t* end;
  bool bad = false;
  // Checks that n bytes remain but does not move p; the caller does. The size left is compared
  // with n, so a huge n cannot push a pointer out of range. Once bad is set, later reads fail too,
  // which lets decode() test it after a run of reads.
  bool take(std::size_t n) {
    if (bad || static_cast<std::size_t>(end - p) < n) {
      bad = true;
      return false;
    }
    return true;
  }
  std::uint8_t u8() { return take(1) ? *p++ : 0; }
  std::uint32_t u32() {
    if (!take(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(*p++) << (8 * i);
    return v;
  }
  std::uint64_t u64() {
    if (!take(8)) return 0;
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(*p++) << (8 * i);
    return v;
  }
  int i32() { return static_cast<int>(u32()); }
  float f32() {
    std::uint32_t b = u32();
    float v;
    std::memcpy(&v, &b, 4);
    return v;
  }
  double f64() {
    std::uint64_t b = u64();
    double v;
    std::memcpy(&v, &b, 8);
    return v;
  }
  // Accepts at most ten bytes (shifts 0 to 63). If the tenth still has its top bit set, the number
  // has no end and the reader turns bad.
  std::uint64_t varint() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (!take(1)) return 0;
      const std::uint8_t b = *p++;
      v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
      if ((b & 0x80) == 0) return v;
    }
    bad = true;
    return 0;
  }
  std::string string() {
    const std::uint64_t n = varint();
    // The length is tested before the string is built, so a damaged one cannot cause a large
    // allocation. A length of 0 is valid and gives an empty string.
    if (n > kMaxString || !take(n)) {
      bad = true;
      return {};
    }
    std::string s(reinterpret_cast<const char*>(p), n);
    p += n;
    return s;
  }
};

// Takes 17 bytes: four floats and one byte of flags. Rear brake and reverse together give 1 + 8 =
// 9. readInputs must use the same order and bits.
void writeInputs(Writer& w, const ControlInputs& in) {
  w.f32(in.Vertical);
  w.f32(in.Horizontal);
  w.f32(in.VerticalMassShift);
  w.f32(in.HorizontalMassShift);
  w.u8(static_cast<std::uint8_t>((in.rearBrakeOn ? 1 : 0) | (in.restartBike ? 2 : 0) | (in.fullRestartBike ? 4 : 0) |
                                 (in.reverse ? 8 : 0)));
}

ControlInputs readInputs(Reader& r) {
  ControlInputs in;
  in.Vertical = r.f32();
  in.Horizontal = r.f32();
  in.VerticalMassShift = r.f32();
  in.HorizontalMassShift = r.f32();
  const std::uint8_t b = r.u8();
  in.rearBrakeOn = (b & 1) != 0;
  in.restartBike = (b & 2) != 0;
  in.fullRestartBike = (b & 4) != 0;
  in.reverse = (b & 8) != 0;
  return in;
}

// One frame as a fixed-size run of bytes (the same size for every frame of a replay).
std::vector<std::uint8_t> frameBytes(const ReplayFrame& f, std::size_t axes, std::size_t buttons) {
  Writer w;
  w.f64(f.dt);
  w.f32(f.timeScale);
  // Lists shorter than the name lists are padded with zeros and longer ones cut, which keeps the
  // size fixed. The size is 46 + 4 per axis + 1 per button, so 2 axes and 3 buttons give 57 bytes.
  for (std::size_t i = 0; i < axes; ++i) w.f32(i < f.axes.size() ? f.axes[i] : 0.0f);
  for (std::size_t i = 0; i < buttons; ++i) w.u8(i < f.buttons.size() ? f.buttons[i] : 0);
  writeInputs(w, f.touch);
  writeInputs(w, f.assist);
  return std::move(w.out);
}

// Expects exactly the bytes frameBytes makes for the same counts; it does not report a short
// buffer.
ReplayFrame parseFrame(const std::vector<std::uint8_t>& bytes, std::size_t axes, std::size_t buttons) {
  Reader r{bytes.data(), bytes.data() + bytes.size()};
  ReplayFrame f;
  f.dt = r.f64();
  f.timeScale = r.f32();
  f.axes.resize(axes);
  for (float& a : f.axes) a = r.f32();
  f.buttons.resize(buttons);
  for (std::uint8_t& b : f.buttons) b = r.u8();
  f.touch = readInputs(r);
  f.assist = readInputs(r);
  return f;
}

// Writes 84 bytes in a fixed order that readClock repeats. Adding, dropping or moving a field
// changes the file layout, so kFormatVersion has to go up with it.
void writeClock(Writer& w, const TimeState& t) {
  w.f64(t.time);
  w.f64(t.frameTime);
  w.f64(t.unscaledTime);
  w.f64(t.realtimeSinceStartup);
  w.f32(t.deltaTime);
  w.f32(t.unscaledDeltaTime);
  w.f32(t.fixedDeltaTime);
  w.f32(t.timeScale);
  w.f32(t.maximumDeltaTime);
  w.u64(t.frameCount);
  w.u64(t.fixedStepCount);
  w.f64(t.fixedTimeBase);
  w.u64(t.fixedStepBase);
}

TimeState readClock(Reader& r) {
  TimeState t;
  t.time = r.f64();
  t.frameTime = r.f64();
  t.unscaledTime = r.f64();
  t.realtimeSinceStartup = r.f64();
  t.deltaTime = r.f32();
  t.unscaledDeltaTime = r.f32();
  t.fixedDeltaTime = r.f32();
  t.timeScale = r.f32();
  t.maximumDeltaTime = r.f32();
  t.frameCount = r.u64();
  t.fixedStepCount = r.u64();
  t.fixedTimeBase = r.f64();
  t.fixedStepBase = r.u64();
  return t;
}

// Leaves the replay unset, which is what makes ok() false; the text is for the player or the log.
ReplayFile::LoadResult refuse(std::string why) {
  ReplayFile::LoadResult r;
  r.error = std::move(why);
  return r;
}

}  // namespace

std::string ReplayFile::thisBuild() { return FW_BUILD_ID; }

const char* ReplayFile::eventName(EventKind kind) {
  switch (kind) {
    case EventKind::RespawnCoins: return "respawn for coins";
    case EventKind::RespawnVideo: return "respawn for a video";
    case EventKind::ExtraTimeCoins: return "extra time for coins";
    case EventKind::ExtraTimeVideo: return "extra time for a video";
  }
  return "unknown event";
}

int ReplayFile::respawns() const {
  int n = 0;
  for (const Event& e : events) n += isRespawn(e.kind) ? 1 : 0;
  return n;
}

// Adds the real frame times whatever their time scale, so paused frames count as well: 120 frames
// of 1/60 s give 2 s.
double ReplayFile::realSeconds() const {
  double s = 0.0;
  for (const ReplayFrame& f : frames) s += f.dt;
  return s;
}

std::vector<std::uint8_t> ReplayFile::encode() const {
  Writer body;
  // The simulation version and build come first because decode() refuses a foreign simulation,
  // naming its build, before it reads the rest.
  body.u32(simulation);
  body.string(build);
  body.i32(mode);
  body.i32(level);
  body.i32(bicycle);
  body.u64(course);
  body.u64(seed);
  writeClock(body, clock);
  body.u8(assisted ? 1 : 0);
  body.varint(axisNames.size());
  for (const std::string& n : axisNames) body.string(n);
  body.varint(buttonNames.size());
  for (const std::string& n : buttonNames) body.string(n);
  body.string(outcome);
  body.string(reason);
  body.f64(time);
  body.i32(coins);
  body.varint(samples.size());
  for (const Sample& s : samples) {
    body.varint(s.frame);
    body.f32(s.x);
    body.f32(s.y);
    body.f32(s.z);
  }
  body.varint(track.size());
  for (const Pose& q : track) {
    for (float v : {q.t, q.x, q.y, q.z, q.qw, q.qx, q.qy, q.qz}) body.f32(v);
  }
  body.varint(events.size());
  for (const Event& e : events) {
    body.varint(e.frame);
    body.u8(static_cast<std::uint8_t>(e.kind));
  }
  // Frames: XOR with the previous frame, as (zero run, literal run, literals)
  // pairs until the frame's bytes are covered.
  body.varint(frames.size());
  std::vector<std::uint8_t> previous;
  for (const ReplayFrame& f : frames) {
    std::vector<std::uint8_t> now = frameBytes(f, axisNames.size(), buttonNames.size());
    // The first frame is XORed with zeros, the same state decode() starts from.
    if (previous.empty()) previous.assign(now.size(), 0);
    std::size_t i = 0;
    // With 57-byte frames where only bytes 8 and 9 changed, this writes the pair (8, 2) with two
    // XOR bytes, then (47, 0): six bytes. An unchanged frame is the single pair (57, 0). Each pass
    // covers at least one byte, so the loop ends.
    while (i < now.size()) {
      std::size_t zeros = 0;
      while (i + zeros < now.size() && now[i + zeros] == previous[i + zeros]) ++zeros;
      std::size_t start = i + zeros, lit = 0;
      while (start + lit < now.size() && now[start + lit] != previous[start + lit]) ++lit;
      body.varint(zeros);
      body.varint(lit);
      for (std::size_t k = 0; k < lit; ++k) body.u8(now[start + k] ^ previous[start + k]);
      i = start + lit;
    }
    previous = std::move(now);
  }

  // The header is written last because it needs the finished body's length and checksum.
  Writer file;
  file.out.insert(file.out.end(), kMagic, kMagic + 8);
  file.u32(kFormatVersion);
  file.u32(static_cast<std::uint32_t>(body.out.size()));
  file.u64(fnv1a(body.out.data(), body.out.size()));
  file.out.insert(file.out.end(), body.out.begin(), body.out.end());
  return std::move(file.out);
}

ReplayFile::LoadResult ReplayFile::decode(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kMagic, 8) != 0) return refuse("not a replay file");
  if (bytes.size() < kPreamble) return refuse("truncated: the file ends inside its header");
  Reader head{bytes.data() + 8, bytes.data() + kPreamble};
  const std::uint32_t version = head.u32();
  // Tested before the length and checksum are used, so a file of another format gets the message
  // about its version rather than one about damage.
  if (version != kFormatVersion) {
    return refuse(str("made in replay format version ", version, "; this game reads version ", kFormatVersion));
  }
  const std::uint32_t length = head.u32();
  const std::uint64_t checksum = head.u64();
  if (bytes.size() - kPreamble < length) {
    return refuse(str("truncated: ", bytes.size() - kPreamble, " of ", length, " bytes"));
  }
  if (bytes.size() - kPreamble > length) return refuse("damaged: bytes after the end of the replay");
  // Matching the checksum shows the bytes are those that were summed, not that the counts in them
  // make sense, so the body is still bounds-checked below.
  if (fnv1a(bytes.data() + kPreamble, length) != checksum) return refuse("damaged: the checksum does not match");

  Reader r{bytes.data() + kPreamble, bytes.data() + kPreamble + length};
  ReplayFile f;
  f.simulation = r.u32();
  f.build = r.string();
  // If the build string could not be read, this message is skipped and the general damage check at
  // the end refuses the file.
  if (!r.bad && f.simulation != kSimulationVersion) {
    return refuse(str("ridden on simulation version ", f.simulation, " (game build ", f.build,
                      "); this game rides simulation version ", kSimulationVersion,
                      ", where the ride would come out otherwise, so it is not played"));
  }
  f.mode = r.i32();
  f.level = r.i32();
  f.bicycle = r.i32();
  f.course = r.u64();
  f.seed = r.u64();
  f.clock = readClock(r);
  f.assisted = r.u8() != 0;
  const std::uint64_t axes = r.varint();
  if (axes > kMaxNames) return refuse("damaged: too many axis names");
  for (std::uint64_t i = 0; i < axes && !r.bad; ++i) f.axisNames.push_back(r.string());
  const std::uint64_t buttons = r.varint();
  if (buttons > kMaxNames) return refuse("damaged: too many button names");
  for (std::uint64_t i = 0; i < buttons && !r.bad; ++i) f.buttonNames.push_back(r.string());
  f.outcome = r.string();
  f.reason = r.string();
  f.time = r.f64();
  f.coins = r.i32();
  const std::uint64_t samples = r.varint();
  // Each sample takes at least 13 bytes: a count past what is left is damage.
  if (samples > length / 13) return refuse("damaged: more samples than the file holds");
  for (std::uint64_t i = 0; i < samples && !r.bad; ++i) {
    Sample s;
    s.frame = static_cast<std::uint32_t>(r.varint());
    s.x = r.f32();
    s.y = r.f32();
    s.z = r.f32();
    f.samples.push_back(s);
  }
  const std::uint64_t poses = r.varint();
  // A pose is eight floats, 32 bytes, so a body of 320 bytes can hold 10 at most. The test must
  // stay ahead of reserve(), which would otherwise allocate for a damaged count.
  if (poses > length / 32) return refuse("damaged: more poses than the file holds");
  f.track.reserve(poses);
  for (std::uint64_t i = 0; i < poses && !r.bad; ++i) {
    Pose q;
    for (float* v : {&q.t, &q.x, &q.y, &q.z, &q.qw, &q.qx, &q.qy, &q.qz}) *v = r.f32();
    f.track.push_back(q);
  }
  const std::uint64_t events = r.varint();
  // Each event takes at least 2 bytes.
  if (events > length / 2) return refuse("damaged: more events than the file holds");
  for (std::uint64_t i = 0; i < events && !r.bad; ++i) {
    Event e;
    e.frame = static_cast<std::uint32_t>(r.varint());
    const std::uint8_t kind = r.u8();
    // Checked before the cast, and it relies on the kinds being numbered without gaps from 1 to 4;
    // a new last kind must replace the upper bound. A read past the end gives 0 and is refused
    // here too.
    if (kind < static_cast<std::uint8_t>(EventKind::RespawnCoins) ||
        kind > static_cast<std::uint8_t>(EventKind::ExtraTimeVideo)) {
      return refuse(str("damaged: an event of unknown kind ", static_cast<int>(kind)));
    }
    e.kind = static_cast<EventKind>(kind);
    // Equal frames are allowed, since several offers may fall in one frame: 5, 5, 7 passes and 5,
    // 7, 6 is refused.
    if (!f.events.empty() && e.frame < f.events.back().frame) return refuse("damaged: events out of frame order");
    f.events.push_back(e);
  }
  const std::uint64_t frames = r.varint();
  // Each frame takes at least 2 bytes.
  if (frames > length / 2) return refuse("damaged: more frames than the file holds");
  // An empty frame with the same name counts has the size of a real one, so the size never has to
  // be stored.
  const std::size_t frameSize = frameBytes(ReplayFrame{}, f.axisNames.size(), f.buttonNames.size()).size();
  std::vector<std::uint8_t> state(frameSize, 0);
  f.frames.reserve(frames);
  for (std::uint64_t n = 0; n < frames && !r.bad; ++n) {
    std::size_t i = 0;
    while (i < frameSize && !r.bad) {
      const std::uint64_t zeros = r.varint();
      const std::uint64_t lit = r.varint();
      // Written as subtractions so that huge counts cannot wrap round. At byte 10 of 57, zeros may
      // be 47 at most. A pair (0, 0) moves nothing but still uses up input, so the loop ends when
      // the bytes do.
      if (zeros > frameSize - i || lit > frameSize - i - zeros) {
        r.bad = true;
        break;
      }
      i += zeros;
      // state keeps the previous frame, so skipped bytes hold their old value and literals are
      // XORed over it. Clearing it between frames would break the decoding.
      for (std::uint64_t k = 0; k < lit; ++k) state[i++] ^= r.u8();
    }
    f.frames.push_back(parseFrame(state, f.axisNames.size(), f.buttonNames.size()));
  }
  // Collects the failures the loops above merely stopped on.
  if (r.bad) return refuse("damaged: the contents end early or do not hold together");
  if (r.p != r.end) return refuse("damaged: bytes left over after the frames");
  // Sample and event indices can be checked only here, because the frames come last in the body.
  for (const Sample& s : f.samples) {
    if (s.frame >= f.frames.size()) return refuse("damaged: a position sample past the last frame");
  }
  for (const Event& e : f.events) {
    if (e.frame >= f.frames.size()) return refuse("damaged: an event past the last frame");
  }
  LoadResult ok;
  ok.replay = std::move(f);
  return ok;
}

bool ReplayFile::save(const std::filesystem::path& file, std::string& why) const {
  std::error_code ec;
  // An error here is not reported by itself; if the folder is missing, opening the temporary file
  // fails and gives the message.
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::vector<std::uint8_t> bytes = encode();
  const std::filesystem::path temp = file.string() + ".tmp";
  FILE* out = std::fopen(temp.c_str(), "wb");
  if (out == nullptr) {
    why = str("cannot write ", temp.string(), ": ", std::strerror(errno));
    return false;
  }
  // The data is forced to disk before the rename; otherwise a crash could leave the new name on a
  // file whose contents never arrived. The first step that fails skips the others.
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0 &&
                       ::fsync(fileno(out)) == 0;
  // Saved before fclose, which may overwrite errno. The message below uses this value when writing
  // failed and the current errno when only closing did.
  const int writeErrno = errno;
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    why = str("cannot write ", temp.string(), ": ", std::strerror(written ? errno : writeErrno));
    std::filesystem::remove(temp, ec);
    return false;
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    // The message is built before remove() reuses ec and overwrites the reason.
    why = str("cannot put ", file.string(), " in place: ", ec.message());
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

ReplayFile::LoadResult ReplayFile::load(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return refuse(str("cannot read ", file.string(), ": ", ec.message()));
  // Refused before the buffer is allocated, so an oversized file costs no memory.
  if (size > kMaxBytes) return refuse(str(file.string(), ": ", size, " bytes is larger than any replay"));
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // A file that shrank after its size was taken fails here. An empty file reads without error and
  // is refused by decode() for its missing magic.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    return refuse(str("cannot read ", file.string()));
  }
  return decode(bytes);
}

}  // namespace fw
