"""Music loops: note lists played by small synthesised instruments.

Each track is a whole number of bars at a tempo whose beat is a whole number
of samples, and every note (with its release and reverb) is laid on a
circular time line, so the loop repeats without a seam.
"""

import functools
import math
import random

import soundlib as sl

SR = 44100


# --------------------------------------------------------------------------
# Time line


class Loop:
    """A circular buffer of `bars` 4/4 bars at `bpm` (beat must be whole samples)."""

    def __init__(self, bpm, bars):
        beat = SR * 60.0 / bpm
        if abs(beat - round(beat)) > 1e-9:
            raise ValueError("%g bpm is not a whole number of samples per beat" % bpm)
        self.beat = int(round(beat))
        self.beat_s = 60.0 / bpm
        self.bars = bars
        self.n = self.beat * 4 * bars
        self.buses = {}

    def bus(self, name):
        if name not in self.buses:
            self.buses[name] = sl.zeros(self.n)
        return self.buses[name]

    def at(self, bar, beat):
        return int(round((bar * 4 + beat) * self.beat))

    def put(self, bus, signal, bar, beat, gain=1.0, shift=0):
        """Lays signal on a bus at (bar, beat), shift in samples for a human feel."""
        sl.mix_wrap(self.bus(bus), signal, self.at(bar, beat) + shift, gain)


def parse_line(text):
    """'A4:1 r:0.5 C5:0.5' -> [(beat offset, length in beats, note or None), ...]."""
    out = []
    pos = 0.0
    for token in text.split():
        name, length = token.split(":")
        length = float(length)
        if name != "r":
            out.append((pos, length, name))
        pos += length
    if abs(pos - 4.0) > 1e-9:
        raise ValueError("bar '%s' lasts %g beats, not 4" % (text, pos))
    return out


# --------------------------------------------------------------------------
# Instruments (cached: the same note at the same length is rendered once)


@functools.lru_cache(maxsize=None)
def _saw_table(freq, rolloff):
    return sl.wavetable(sl.saw_harmonics(freq, SR, rolloff_hz=rolloff))


@functools.lru_cache(maxsize=None)
def _pulse_table(freq, duty, rolloff):
    return sl.wavetable(sl.pulse_harmonics(freq, SR, duty, rolloff_hz=rolloff))


@functools.lru_cache(maxsize=None)
def pad(name, seconds, attack=0.6, release=1.4):
    """Soft pad: two slightly detuned, darkened saws under a slow envelope."""
    f = sl.note_hz(name)
    n = sl.samples(seconds + release, SR)
    table = _saw_table(f, 700.0)
    a = sl.osc_table(table, f * 1.004, n, SR, 0.0)
    b = sl.osc_table(table, f * 0.996, n, SR, 0.37)
    env = sl.env_adsr(n, SR, attack, 0.8, 0.75, release, seconds)
    return tuple(0.5 * (x + y) * e for x, y, e in zip(a, b, env))


@functools.lru_cache(maxsize=None)
def pluck(name, decay=0.6):
    """Harp-like pluck: harmonics that die away faster the higher they are."""
    f = sl.note_hz(name)
    n = sl.samples(decay * 4.0, SR)
    out = sl.zeros(n)
    for k in range(1, 9):
        if k * f > 0.45 * SR:
            break
        sl.mix(out, sl.damped_sine(k * f, decay / (1.0 + 0.8 * (k - 1)), n, SR), 0, 1.0 / k ** 1.4)
    return tuple(sl.mul(out, sl.env_perc(n, SR, 0.002, 1e9)))


@functools.lru_cache(maxsize=None)
def bell(name, decay=1.1):
    """Soft FM bell (carrier:modulator 1:2) whose brightness fades faster than its level."""
    f = sl.note_hz(name)
    n = sl.samples(decay * 3.5, SR)
    wc = sl.TAU * f / SR
    wm = 2.0 * wc
    amp_d = 1.0 / (decay * SR)
    idx_d = 1.0 / (0.25 * SR)
    s, e = math.sin, math.exp
    out = [s(wc * i + 1.4 * e(-idx_d * i) * s(wm * i)) * e(-amp_d * i) for i in range(n)]
    return tuple(sl.mul(out, sl.env_perc(n, SR, 0.004, 1e9)))


@functools.lru_cache(maxsize=None)
def sub_bass(name, seconds):
    """Round bass: sine with a touch of second harmonic."""
    f = sl.note_hz(name)
    n = sl.samples(seconds + 0.2, SR)
    tone = sl.add(sl.sine(f, n, SR), sl.sine(2 * f, n, SR), 0.2)
    return tuple(sl.mul(tone, sl.env_adsr(n, SR, 0.02, 0.3, 0.7, 0.2, seconds)))


@functools.lru_cache(maxsize=None)
def pluck_bass(name, seconds):
    """Plucky synth bass: a bright saw fading into a dark one (a closing filter)."""
    f = sl.note_hz(name)
    n = sl.samples(seconds + 0.08, SR)
    bright = sl.osc_table(_saw_table(f, 1800.0), f, n, SR)
    dark = sl.osc_table(_saw_table(f, 250.0), f, n, SR)
    k = 1.0 / (0.07 * SR)
    tone = [d + (b - d) * math.exp(-k * i) for i, (b, d) in enumerate(zip(bright, dark))]
    sl.mix(tone, sl.sine(f, n, SR), 0, 0.6)
    return tuple(sl.mul(tone, sl.env_adsr(n, SR, 0.004, 0.12, 0.75, 0.07, seconds)))


@functools.lru_cache(maxsize=None)
def lead(name, seconds):
    """Mellow pulse-wave lead with a little vibrato."""
    f = sl.note_hz(name)
    n = sl.samples(seconds + 0.15, SR)
    tone = sl.osc_table(_pulse_table(f, 0.3, 2200.0), f, n, SR, vibrato_hz=5.0, vibrato_depth=0.004)
    return tuple(sl.mul(tone, sl.env_adsr(n, SR, 0.012, 0.12, 0.7, 0.14, seconds)))


@functools.lru_cache(maxsize=None)
def keys(name, seconds):
    """Electric-piano-like FM tone (1:1) for short chord stabs."""
    f = sl.note_hz(name)
    n = sl.samples(seconds + 0.25, SR)
    w = sl.TAU * f / SR
    idx_d = 1.0 / (0.12 * SR)
    s, e = math.sin, math.exp
    tone = [s(w * i + 1.1 * e(-idx_d * i) * s(w * i)) for i in range(n)]
    return tuple(sl.mul(tone, sl.env_adsr(n, SR, 0.003, 0.2, 0.5, 0.2, seconds)))


@functools.lru_cache(maxsize=None)
def marimba(name):
    """Wooden mallet tone: fundamental plus quickly dying 4th and 10th partials."""
    f = sl.note_hz(name)
    n = sl.samples(0.9, SR)
    out = sl.damped_sine(f, 0.25, n, SR)
    sl.mix(out, sl.damped_sine(4.0 * f, 0.05, n, SR), 0, 0.3)
    if 10.0 * f < 0.45 * SR:
        sl.mix(out, sl.damped_sine(10.0 * f, 0.012, n, SR), 0, 0.12)
    return tuple(sl.mul(out, sl.env_perc(n, SR, 0.001, 1e9)))


# Drums: each is rendered from its own seed, so a hit sounds the same every time.


@functools.lru_cache(maxsize=None)
def kick():
    n = sl.samples(0.4, SR)
    freqs = [48.0 + 100.0 * math.exp(-i / (0.035 * SR)) for i in range(n)]
    out = sl.mul(sl.sweep_sine(freqs, SR), sl.env_perc(n, SR, 0.001, 0.16))
    click = sl.onepole_lp(sl.mul(sl.white(n, random.Random(501)), sl.env_perc(n, SR, 0.0002, 0.002)), 3000, SR)
    return tuple(sl.add(out, click, 0.5))


@functools.lru_cache(maxsize=None)
def snare():
    n = sl.samples(0.3, SR)
    tone = sl.damped_sine(190.0, 0.05, n, SR)
    rattle = sl.biquad(sl.mul(sl.white(n, random.Random(502)), sl.env_perc(n, SR, 0.001, 0.07)), "bp", 3500, 0.6, SR)
    return tuple(sl.add(sl.scale(tone, 0.5), sl.normalise(rattle, 0.0), 0.8))


@functools.lru_cache(maxsize=None)
def hat(open_hat=False):
    n = sl.samples(0.35 if open_hat else 0.08, SR)
    noise = sl.white(n, random.Random(503 if open_hat else 504))
    env = sl.env_perc(n, SR, 0.0005, 0.12 if open_hat else 0.018)
    return tuple(sl.normalise(sl.biquad(sl.mul(noise, env), "hp", 7000, 0.7, SR), 0.0))


@functools.lru_cache(maxsize=None)
def clap():
    n = sl.samples(0.25, SR)
    rng = random.Random(505)
    out = sl.zeros(n)
    for delay, gain, decay in ((0.0, 0.7, 0.006), (0.008, 0.8, 0.006), (0.017, 1.0, 0.06)):
        sl.mix(out, sl.mul(sl.white(n, rng), sl.env_perc(n, SR, 0.0004, decay)), sl.samples(delay, SR), gain)
    return tuple(sl.normalise(sl.biquad(out, "bp", 1500, 0.9, SR), 0.0))


@functools.lru_cache(maxsize=None)
def shaker():
    n = sl.samples(0.08, SR)
    env = sl.env_perc(n, SR, 0.008, 0.02)
    noise = sl.biquad(sl.mul(sl.white(n, random.Random(506)), env), "bp", 6000, 1.0, SR)
    return tuple(sl.normalise(noise, 0.0))


# --------------------------------------------------------------------------
# Mixing


def master(loop, workdir, name, levels, reverb_sends, reverb):
    """Sums the buses at `levels` plus a shared reverb fed by `reverb_sends`."""
    out = sl.zeros(loop.n)
    send = sl.zeros(loop.n)
    for bus, level in levels.items():
        sl.mix(out, loop.bus(bus), 0, level)
        if bus in reverb_sends:
            sl.mix(send, loop.bus(bus), 0, level * reverb_sends[bus])
    wet = sl.loop_effect(send, SR, workdir, name + "_reverb", ["reverb", "-w"] + reverb)
    sl.mix(out, wet, 0, 1.0)
    return out


def _human(rng, ms=4.0):
    return int(rng.uniform(-ms, ms) * SR / 1000.0)


# --------------------------------------------------------------------------
# Tracks


MENU_CHORDS = (
    # pad voicing, bass notes (beat 0, beat 2), arpeggio tones
    (("F3", "A3", "C4", "E4"), ("F2", "C2"), ("F4", "A4", "C5", "E5")),
    (("D3", "F3", "A3", "C4"), ("D2", "A1"), ("D4", "F4", "A4", "C5")),
    (("Bb2", "D3", "F3", "A3"), ("Bb1", "F2"), ("Bb3", "D4", "F4", "A4")),
    (("C3", "E3", "G3", "D4"), ("C2", "G1"), ("C4", "E4", "G4", "C5")),
    (("F3", "A3", "C4", "E4"), ("F2", "C2"), ("F4", "A4", "C5", "E5")),
    (("A2", "C3", "E3", "G3"), ("A1", "E2"), ("A3", "C4", "E4", "G4")),
    (("Bb2", "D3", "F3", "A3"), ("Bb1", "F2"), ("Bb3", "D4", "F4", "A4")),
    (("C3", "F3", "G3"), ("C2", "G1"), ("C4", "F4", "G4", "C5")),
)

MENU_BELL = (
    "A5:2 G5:1 F5:1",
    "F5:1.5 E5:0.5 D5:2",
    "D5:1 F5:1 A5:2",
    "G5:3 r:1",
    "A5:1.5 C6:0.5 A5:1 G5:1",
    "E5:3 r:1",
    "D5:1 F5:1 Bb5:1 A5:1",
    "G5:2 E5:2",
)


def menu_loop(workdir):
    """Calm menu music: F major, 72 bpm, 8 bars (26.7 s) of pads, plucks and a soft bell."""
    rng = random.Random(7001)
    loop = Loop(72, 8)
    bar_s = 4 * loop.beat_s
    arp = (0, 1, 2, 3, 1, 2, 3, 2)
    for bar, (voicing, basses, tones) in enumerate(MENU_CHORDS):
        if bar == 7:
            # Suspended fourth resolving to the major third halfway through the last bar.
            for note in ("C3", "G3"):
                loop.put("pad", pad(note, bar_s), bar, 0, 0.22)
            loop.put("pad", pad("F3", bar_s / 2, release=0.5), bar, 0, 0.22)
            loop.put("pad", pad("E3", bar_s / 2, attack=0.3), bar, 2, 0.22)
        else:
            for note in voicing:
                loop.put("pad", pad(note, bar_s), bar, 0, 0.22)
        for k, note in enumerate(basses):
            loop.put("bass", sub_bass(note, 2 * loop.beat_s), bar, 2 * k, 0.35)
        for step, idx in enumerate(arp):
            note = tones[idx]
            if bar == 7 and step >= 4 and note == "F4":
                note = "E4"
            vel = (0.55 if step % 2 == 0 else 0.4) * rng.uniform(0.85, 1.0)
            loop.put("pluck", pluck(note), bar, step * 0.5, vel, _human(rng, 6))
        for beat, length, note in parse_line(MENU_BELL[bar]):
            loop.put("bell", bell(note), bar, beat, 0.45 * rng.uniform(0.9, 1.0), _human(rng, 8))
    out = master(loop, workdir, "menu", {"pad": 1.0, "bass": 1.0, "pluck": 0.8, "bell": 0.8},
                 {"pad": 0.5, "pluck": 0.6, "bell": 0.9}, ["60", "40", "90", "100", "20"])
    return out, SR


RIDE1_CHORDS = (
    # stab voicing, bass root, bass fifth
    (("G3", "B3", "D4"), "G2", "D3"),
    (("F#3", "A3", "D4"), "D2", "A2"),
    (("G3", "B3", "E4"), "E2", "B2"),
    (("G3", "C4", "E4"), "C2", "G2"),
    (("G3", "B3", "D4"), "G2", "D3"),
    (("F#3", "A3", "D4"), "D2", "A2"),
    (("G3", "C4", "E4"), "C2", "G2"),
    (("F#3", "A3", "D4"), "D2", "A2"),
)

RIDE1_LEAD = (
    "B4:1 D5:0.5 B4:0.5 A4:1 G4:1",
    "A4:0.5 B4:0.5 A4:0.5 F#4:0.5 D4:2",
    "E4:0.5 G4:0.5 B4:1 A4:0.5 G4:0.5 E4:1",
    "G4:1.5 A4:0.5 E4:2",
    "B4:1 D5:0.5 B4:0.5 D5:1 E5:1",
    "D5:1 A4:1 F#4:1 A4:1",
    "G4:0.5 A4:0.5 B4:0.5 C5:0.5 E5:1 D5:1",
    "D5:1.5 C5:0.5 B4:1 A4:1",
    "D5:0.5 D5:0.5 B4:0.5 D5:0.5 G5:1 D5:1",
    "F#5:1 E5:0.5 D5:0.5 A4:2",
    "B4:0.5 B4:0.5 E5:1 G5:1 F#5:0.5 E5:0.5",
    "E5:2 r:1 D5:0.5 E5:0.5",
    "D5:1 B4:1 G4:1 B4:1",
    "A4:1 D5:1 F#5:1 A5:1",
    "G5:1 E5:0.5 D5:0.5 C5:1 E5:1",
    "D5:1.5 C5:0.5 B4:0.5 A4:0.5 r:1",
)


def _ride_drums(loop, rng, bar, fill, hats_16=False, claps=False):
    loop.put("drums", kick(), bar, 0, 0.9)
    loop.put("drums", kick(), bar, 2, 0.85)
    loop.put("drums", kick(), bar, 2.5, 0.5)
    back = clap() if claps else snare()
    loop.put("drums", back, bar, 1, 0.55)
    loop.put("drums", back, bar, 3, 0.55)
    for step in range(8):
        if step == 7 and bar % 2 == 1 and not fill:
            loop.put("drums", hat(True), bar, 3.5, 0.14)
        else:
            loop.put("drums", hat(), bar, step * 0.5, (0.18 if step % 2 == 0 else 0.11) * rng.uniform(0.85, 1.0))
    if hats_16:
        for step in range(16):
            if step % 2 == 1:
                loop.put("drums", shaker(), bar, step * 0.25, 0.08 * rng.uniform(0.7, 1.0))
    if fill:
        for k, beat in enumerate((3.25, 3.5, 3.75)):
            loop.put("drums", snare(), bar, beat, 0.25 + 0.1 * k)


def ride_loop(workdir):
    """Upbeat riding music: G major, 120 bpm, 16 bars (32 s) of drums, bass, keys and lead."""
    rng = random.Random(7002)
    loop = Loop(120, 16)
    b = loop.beat_s
    bass_steps = ((0.0, "root"), (0.5, "root"), (1.5, "oct"), (2.0, "root"), (2.5, "fifth"), (3.0, "root"), (3.5, "oct"))
    for bar in range(16):
        voicing, root, fifth = RIDE1_CHORDS[bar % 8]
        _ride_drums(loop, rng, bar, fill=(bar % 8 == 7))
        for beat, which in bass_steps:
            note = {"root": root, "fifth": fifth, "oct": root[:-1] + str(int(root[-1]) + 1)}[which]
            loop.put("bass", pluck_bass(note, 0.42 * b), bar, beat, 0.3 * rng.uniform(0.9, 1.0))
        for beat in (0.5, 1.5, 2.5, 3.5):
            for note in voicing:
                loop.put("keys", keys(note, 0.3 * b), bar, beat, 0.18 * rng.uniform(0.85, 1.0), _human(rng, 3))
        for beat, length, note in parse_line(RIDE1_LEAD[bar]):
            loop.put("lead", lead(note, length * b * 0.9), bar, beat, 0.4)
    out = master(loop, workdir, "ride", {"drums": 1.0, "bass": 1.0, "keys": 1.0, "lead": 1.0},
                 {"keys": 0.4, "lead": 0.45, "drums": 0.08}, ["40", "50", "60", "100", "10"])
    return out, SR


RIDE2_CHORDS = (
    # pad voicing, bass root, bass fifth
    (("D3", "F#3", "A3"), "D2", "A2"), (("D3", "F#3", "B3"), "B1", "F#2"),
    (("D3", "G3", "B3"), "G1", "D2"), (("C#3", "E3", "A3"), "A1", "E2"),
    (("D3", "F#3", "A3"), "D2", "A2"), (("D3", "F#3", "B3"), "B1", "F#2"),
    (("E3", "G3", "B3"), "E2", "B2"), (("C#3", "E3", "A3"), "A1", "E2"),
    (("D3", "G3", "B3"), "G1", "D2"), (("C#3", "E3", "A3"), "A1", "E2"),
    (("C#3", "F#3", "A3"), "F#2", "C#3"), (("D3", "F#3", "B3"), "B1", "F#2"),
    (("E3", "G3", "B3"), "E2", "B2"), (("C#3", "E3", "A3"), "A1", "E2"),
    (("D3", "F#3", "A3"), "D2", "A2"), (("C#3", "E3", "A3"), "A1", "E2"),
)

RIDE2_MELODY = (
    "F#5:0.5 A5:0.5 F#5:0.5 E5:0.5 D5:1 A4:1",
    "B4:0.5 D5:0.5 F#5:0.5 D5:0.5 B4:1 r:1",
    "G4:0.5 B4:0.5 D5:0.5 G5:0.5 F#5:1 E5:1",
    "E5:0.5 C#5:0.5 A4:0.5 C#5:0.5 E5:1 r:1",
    "F#5:0.5 A5:0.5 F#5:0.5 E5:0.5 D5:1 F#5:1",
    "D5:0.5 B4:0.5 F#4:0.5 B4:0.5 D5:1 r:1",
    "E5:0.5 G5:0.5 B5:0.5 G5:0.5 E5:1 D5:0.5 C#5:0.5",
    "A4:1 C#5:1 E5:1 r:1",
    "D5:1 B4:0.5 D5:0.5 G5:1 D5:1",
    "C#5:1 E5:0.5 C#5:0.5 A5:1 E5:1",
    "F#5:0.5 E5:0.5 C#5:0.5 A4:0.5 F#4:1 A4:1",
    "B4:0.5 C#5:0.5 D5:0.5 F#5:0.5 B5:2",
    "G5:0.5 F#5:0.5 E5:0.5 B4:0.5 E5:1 G5:1",
    "A5:1 G5:0.5 F#5:0.5 E5:1 C#5:1",
    "D5:0.5 F#5:0.5 A5:0.5 F#5:0.5 D5:1 A4:1",
    "C#5:1 E5:1 A4:1 r:1",
)


def ride_loop_2(workdir):
    """Second riding track: D major, 140 bpm, 16 bars (27.4 s), marimba tune over claps and shaker."""
    rng = random.Random(7003)
    loop = Loop(140, 16)
    b = loop.beat_s
    bass_steps = ((0.0, "root", 1.0), (1.5, "root", 0.5), (2.0, "fifth", 0.5), (2.5, "oct", 0.5), (3.5, "root", 0.5))
    for bar in range(16):
        voicing, root, fifth = RIDE2_CHORDS[bar]
        _ride_drums(loop, rng, bar, fill=(bar == 15), hats_16=True, claps=True)
        for beat, which, length in bass_steps:
            note = {"root": root, "fifth": fifth, "oct": root[:-1] + str(int(root[-1]) + 1)}[which]
            loop.put("bass", pluck_bass(note, length * b * 0.85), bar, beat, 0.3 * rng.uniform(0.9, 1.0))
        for note in voicing:
            loop.put("pad", pad(note, 4 * b, attack=0.15, release=0.5), bar, 0, 0.15)
        for beat, length, note in parse_line(RIDE2_MELODY[bar]):
            loop.put("marimba", marimba(note), bar, beat, 0.45 * rng.uniform(0.85, 1.0), _human(rng, 3))
            # The same note an octave down, quieter, gives the thin mallet tone some body.
            low = note[:-1] + str(int(note[-1]) - 1)
            loop.put("marimba", marimba(low), bar, beat, 0.18)
    out = master(loop, workdir, "ride2", {"drums": 1.0, "bass": 1.0, "pad": 1.0, "marimba": 1.0},
                 {"pad": 0.5, "marimba": 0.4, "drums": 0.06}, ["45", "50", "70", "100", "15"])
    return out, SR


TRACKS = {
    "menu_loop": menu_loop,
    "ride_loop": ride_loop,
    "ride_loop_2": ride_loop_2,
}
