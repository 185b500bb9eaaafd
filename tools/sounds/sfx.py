"""Sound effects of the ride and the menus, synthesised from fixed seeds.

Every function takes the job's work folder and returns (signal, sample rate).
Loops (names ending in _loop) are built on a circular time line so that their
end runs into their start without a click.
"""

import math
import random

import soundlib as sl
import speech

SR = 22050


def _jitter(rng, amount):
    return 1.0 + rng.uniform(-amount, amount)


# --------------------------------------------------------------------------
# Bicycle


def _ratchet_tick(rng):
    """One pawl snapping over the freewheel ratchet: a tiny metallic click."""
    n = sl.samples(0.035, SR)
    click = sl.mul(sl.white(n, rng), sl.env_perc(n, SR, 0.0002, 0.0012))
    click = sl.biquad(click, "hp", 3500, 0.7, SR)
    out = sl.scale(click, 0.6)
    for freq, decay, gain in ((3150, 0.006, 0.55), (4700, 0.004, 0.4), (6900, 0.0025, 0.3), (1150, 0.009, 0.25)):
        sl.mix(out, sl.damped_sine(freq * _jitter(rng, 0.02), decay, n, SR, rng.uniform(0, sl.TAU)), 0, gain)
    return out


def freewheel_tick_loop(workdir):
    """1 s of coasting: 16 evenly spaced ratchet ticks (play faster for more speed)."""
    rng = random.Random(1101)
    n = sl.samples(1.0, SR)
    out = sl.zeros(n)
    ticks = 16
    for k in range(ticks):
        at = int(k * n / ticks + rng.uniform(-0.0015, 0.0015) * SR)
        sl.mix_wrap(out, _ratchet_tick(rng), at, rng.uniform(0.75, 1.0))
    return out, SR


def tyre_roll_loop(workdir):
    """2 s of a tyre rolling on a hard path: low rumble, tread hum and grit."""
    rng = random.Random(1202)
    n = sl.samples(2.0, SR)
    rumble = sl.circular(lambda v: sl.onepole_lp(sl.onepole_lp(v, 260, SR), 420, SR), sl.white(n, rng))
    rumble = sl.circular(lambda v: sl.onepole_hp(v, 45, SR), rumble)
    rumble = sl.normalise(rumble, 0.0)
    # Tread pattern hum at 7 Hz and a slower sway at 1.5 Hz, both whole cycles per loop.
    hum = [0.82 + 0.12 * math.sin(sl.TAU * 7.0 * i / SR) + 0.06 * math.sin(sl.TAU * 1.5 * i / SR) for i in range(n)]
    out = sl.mul(rumble, hum)
    grit = sl.circular(lambda v: sl.biquad(v, "bp", 3200, 0.8, SR), sl.white(n, rng))
    grit_level = [max(0.0, g) ** 2 for g in sl.smooth_random(n, SR, 25, rng)]
    sl.mix(out, sl.mul(sl.normalise(grit, 0.0), grit_level), 0, 0.22)
    for _ in range(12):  # small stones flicked by the tread
        at = rng.randrange(n)
        m = sl.samples(0.02, SR)
        stone = sl.mul(sl.white(m, rng), sl.env_perc(m, SR, 0.0002, 0.002))
        sl.mix_wrap(out, sl.biquad(stone, "bp", rng.uniform(2000, 4500), 2.0, SR), at, rng.uniform(0.15, 0.35))
    return out, SR


def _skid_body(n, rng):
    """Scrubbing rubber: band noise with a rough level and a faint squeal, periodic over n."""
    scrub = sl.circular(lambda v: sl.biquad(v, "bp", 1600, 1.1, SR), sl.white(n, rng))
    hiss = sl.circular(lambda v: sl.biquad(v, "hp", 3200, 0.7, SR), sl.white(n, rng))
    out = sl.add(sl.normalise(scrub, 0.0), sl.normalise(hiss, 0.0), 0.35)
    rough = sl.smooth_random(n, SR, 45, rng)
    out = [v * (0.72 + 0.28 * r) for v, r in zip(out, rough)]
    # 1150 Hz squeal with 6 Hz vibrato: whole cycles of both over 1.5 s, so the phase wraps.
    table = sl.wavetable([1.0, 0.35, 0.15])
    squeal = sl.osc_table(table, 1150.0, n, SR, vibrato_hz=6.0, vibrato_depth=0.012)
    level = [0.12 + 0.08 * s for s in sl.smooth_random(n, SR, 3, rng)]
    sl.mix(out, sl.mul(squeal, level), 0, 1.0)
    return out


def skid_loop(workdir):
    """1.5 s seamless skid for a source that loops."""
    rng = random.Random(1303)
    return _skid_body(sl.samples(1.5, SR), rng), SR


def skid(workdir):
    """1.6 s one-shot skid (fast onset, fading tail) for a source that does not loop."""
    rng = random.Random(1303)
    n = sl.samples(1.6, SR)
    out = _skid_body(n, rng)
    env = sl.env_points([(0.0, 0.0), (0.015, 1.0), (0.9, 0.9), (1.6, 0.0)], n, SR)
    return sl.mul(out, env), SR


# --------------------------------------------------------------------------
# Pickups and hits


def _chime(freq, n, ring):
    out = sl.zeros(n)
    for ratio, gain, decay in ((1.0, 1.0, ring), (2.0, 0.45, ring * 0.55), (3.0, 0.2, ring * 0.35), (4.2, 0.1, ring * 0.2)):
        sl.mix(out, sl.damped_sine(freq * ratio, decay, n, SR), 0, gain)
    return sl.mul(out, sl.env_perc(n, SR, 0.0015, 1e9))


def coin(workdir):
    """Bright two-note chime, B5 then E6, 0.6 s."""
    n = sl.samples(0.6, SR)
    out = sl.zeros(n)
    first = sl.mul(_chime(sl.note_hz("B5"), n, 0.3),
                   sl.env_points([(0.0, 1.0), (0.07, 1.0), (0.12, 0.0)], n, SR))
    sl.mix(out, first, 0, 0.8)
    sl.mix(out, _chime(sl.note_hz("E6"), n, 0.22), sl.samples(0.075, SR), 1.0)
    return sl.fade(out, SR, 0.0, 0.05), SR


def hurdle_hit(workdir):
    """Dull wooden thud of the bicycle hitting a hurdle, 0.5 s."""
    rng = random.Random(2101)
    n = sl.samples(0.5, SR)
    freqs = [48.0 + 75.0 * math.exp(-i / (0.05 * SR)) for i in range(n)]
    out = sl.mul(sl.sweep_sine(freqs, SR), sl.env_perc(n, SR, 0.002, 0.11))
    for freq, decay, gain in ((230, 0.05, 0.5), (510, 0.03, 0.3), (870, 0.018, 0.2)):
        sl.mix(out, sl.damped_sine(freq, decay, n, SR), 0, gain)
    burst = sl.mul(sl.white(n, rng), sl.env_perc(n, SR, 0.0005, 0.012))
    sl.mix(out, sl.onepole_lp(burst, 1500, SR), 0, 0.9)
    return sl.fade(out, SR, 0.0, 0.05), SR


def impact(workdir):
    """A thrown object smacking into the rider: slap plus body thump, 0.4 s."""
    rng = random.Random(2202)
    n = sl.samples(0.4, SR)
    slap = sl.biquad(sl.mul(sl.white(n, rng), sl.env_perc(n, SR, 0.0005, 0.025)), "bp", 1100, 0.9, SR)
    out = sl.scale(sl.normalise(slap, 0.0), 0.8)
    freqs = [70.0 + 110.0 * math.exp(-i / (0.03 * SR)) for i in range(n)]
    sl.mix(out, sl.mul(sl.sweep_sine(freqs, SR), sl.env_perc(n, SR, 0.002, 0.07)), 0, 0.9)
    cloth = sl.biquad(sl.mul(sl.white(n, rng), sl.env_perc(n, SR, 0.001, 0.04)), "bp", 3000, 0.7, SR)
    sl.mix(out, sl.normalise(cloth, 0.0), 0, 0.25)
    return sl.fade(out, SR, 0.0, 0.05), SR


def throw_whoosh(workdir):
    """Something flying past: band noise swelling and sweeping, 0.6 s."""
    rng = random.Random(2303)
    n = sl.samples(0.6, SR)
    env = []
    for i in range(n):
        t = i / n
        env.append(math.sin(math.pi * t ** 0.75) ** 2)
    cut = [350.0 + 2300.0 * e for e in env]
    band = sl.svf(sl.white(n, rng), cut, 1.6, SR, "bp")
    air = sl.svf(sl.white(n, rng), [c * 0.4 for c in cut], 0.7, SR, "lp")
    out = sl.add(sl.normalise(band, 0.0), sl.normalise(air, 0.0), 0.45)
    return sl.mul(out, env), SR


def splash(workdir):
    """Rider and bicycle falling into water: impact, spray, bubbles and drips, 1.4 s."""
    rng = random.Random(2404)
    n = sl.samples(1.4, SR)
    hit = sl.mul(sl.white(n, rng), sl.env_perc(n, SR, 0.002, 0.14))
    cut = [900.0 + 6500.0 * math.exp(-i / (0.12 * SR)) for i in range(n)]
    out = sl.scale(sl.normalise(sl.svf(hit, cut, 0.8, SR, "lp"), 0.0), 0.8)
    whump = sl.biquad(sl.mul(sl.white(n, rng), sl.env_perc(n, SR, 0.008, 0.25)), "bp", 420, 0.7, SR)
    sl.mix(out, sl.normalise(whump, 0.0), 0, 0.55)
    spray_env = sl.env_points([(0.0, 0.0), (0.03, 1.0), (0.25, 0.5), (0.9, 0.0)], n, SR)
    spray = sl.biquad(sl.mul(sl.white(n, rng), spray_env), "hp", 2500, 0.7, SR)
    sl.mix(out, sl.normalise(spray, 0.0), 0, 0.3)
    # Bubbles ring at a resonance that rises as they reach the surface.
    for _ in range(45):
        t0 = 0.02 + 1.05 * rng.random() ** 1.6
        life = rng.uniform(0.015, 0.06)
        f0 = rng.uniform(350, 1600)
        m = sl.samples(life * 2.5, SR)
        freqs = [f0 * (1.0 + 1.2 * (i / SR) / life) for i in range(m)]
        bubble = sl.mul(sl.sweep_sine(freqs, SR), sl.env_perc(m, SR, 0.001, life / 2.5))
        sl.mix(out, bubble, sl.samples(t0, SR), rng.uniform(0.1, 0.3) * (1.2 - t0 / 1.4))
    for _ in range(22):  # drops falling back
        t0 = rng.uniform(0.25, 1.25)
        life = rng.uniform(0.008, 0.02)
        f0 = rng.uniform(1500, 3500)
        m = sl.samples(life * 3.0, SR)
        freqs = [f0 * (1.0 + 0.8 * (i / SR) / life) for i in range(m)]
        drop = sl.mul(sl.sweep_sine(freqs, SR), sl.env_perc(m, SR, 0.0005, life / 3.0))
        sl.mix(out, drop, sl.samples(t0, SR), rng.uniform(0.05, 0.15))
    return sl.fade(out, SR, 0.0, 0.12), SR


def _metal_hit(rng, n, brightness=1.0):
    out = sl.zeros(n)
    for _ in range(6):
        f = rng.uniform(700, 7000)
        decay = rng.uniform(0.03, 0.25) * (1.0 if f < 2500 else 0.5)
        amp = rng.uniform(0.2, 1.0) / (1.0 + f / (3000.0 * brightness))
        sl.mix(out, sl.damped_sine(f, decay, n, SR, rng.uniform(0, sl.TAU)), 0, amp)
    click = sl.biquad(sl.mul(sl.white(n, rng), sl.env_perc(n, SR, 0.0003, 0.004)), "hp", 1500, 0.7, SR)
    sl.mix(out, click, 0, 0.8)
    return out


def crash(workdir):
    """The bicycle going down: thud, metal clatter, scrape and rattle, 1.3 s."""
    rng = random.Random(2505)
    n = sl.samples(1.3, SR)
    freqs = [40.0 + 55.0 * math.exp(-i / (0.06 * SR)) for i in range(n)]
    out = sl.mul(sl.sweep_sine(freqs, SR), sl.env_perc(n, SR, 0.002, 0.15))
    thump = sl.onepole_lp(sl.mul(sl.white(n, rng), sl.env_perc(n, SR, 0.0005, 0.02)), 900, SR)
    sl.mix(out, sl.normalise(thump, 0.0), 0, 0.6)
    hits = ((0.0, 1.0), (0.045, 0.7), (0.11, 0.8), (0.19, 0.55), (0.27, 0.5), (0.38, 0.4),
            (0.52, 0.3), (0.68, 0.22), (0.85, 0.15))
    m = sl.samples(0.45, SR)
    for t0, gain in hits:
        sl.mix(out, _metal_hit(rng, m), sl.samples(t0 + rng.uniform(-0.005, 0.005), SR), 0.45 * gain)
    ring = sl.zeros(n)
    for f, decay in ((1480, 0.5), (2390, 0.35), (3710, 0.25), (5120, 0.15)):
        sl.mix(ring, sl.damped_sine(f, decay, n, SR), 0, 1.0)
    sl.mix(out, ring, 0, 0.06)
    scrape_env = sl.env_points([(0.0, 0.0), (0.15, 0.0), (0.22, 1.0), (0.55, 0.6), (0.8, 0.0)], n, SR)
    rough = sl.smooth_random(n, SR, 60, rng, loop=False)
    scrape = sl.biquad(sl.white(n, rng), "bp", 2800, 2.0, SR)
    scrape = [s * e * (0.6 + 0.4 * r) for s, e, r in zip(scrape, scrape_env, rough)]
    sl.mix(out, sl.normalise(scrape, 0.0), 0, 0.22)
    for _ in range(30):  # chain and spokes rattling
        t0 = rng.uniform(0.2, 1.0)
        k = sl.samples(0.02, SR)
        tick = sl.biquad(sl.mul(sl.white(k, rng), sl.env_perc(k, SR, 0.0002, 0.0015)), "bp",
                         rng.uniform(2500, 6000), 3.0, SR)
        sl.mix(out, tick, sl.samples(t0, SR), rng.uniform(0.1, 0.3) * (1.1 - t0))
    return sl.fade(out, SR, 0.0, 0.15), SR


# --------------------------------------------------------------------------
# Voices and crowd


def _hurt(text, voice, pitch, speed, workdir, name):
    raw = speech.speak(text, voice, pitch, speed, workdir, name)
    clip = sl.read_audio(raw, SR)
    clip = sl.oneshot_effect(clip, SR, workdir, name, [
        "highpass", "90",
        "silence", "1", "0.01", "1%", "reverse", "silence", "1", "0.01", "0.2%", "reverse",
        "overdrive", "4", "compand", "0.005,0.1", "-60,-60,-25,-12,0,-6", "0", "-90", "0.02"])
    return sl.fade(clip, SR, 0.003, 0.03) + sl.zeros(sl.samples(0.03, SR)), SR


def hurt_oof(workdir):
    return _hurt("Oof!", "en+m3", 38, 120, workdir, "hurt_oof")


def hurt_ow(workdir):
    return _hurt("Ow!", "en+m1", 46, 130, workdir, "hurt_ow")


def hurt_ugh(workdir):
    return _hurt("Ugh!", "en-us+m2", 32, 120, workdir, "hurt_ugh")


_CHEER_WORDS = ("yeah", "woo", "yay", "hooray", "woo hoo", "yes", "go go", "wow", "whoa", "bravo")
_CHEER_VOICES = ("en+m1", "en+m2", "en+m3", "en+m4", "en+m5", "en+m6", "en+m7",
                 "en+f1", "en+f2", "en+f3", "en+f4", "en-us+m3", "en-us+f2", "en-gb-x-rp+m1")


def _resample(x, ratio):
    """Plays x ratio times faster (pitch and speed together), by linear interpolation."""
    n = int(len(x) / ratio)
    out = [0.0] * n
    last = len(x) - 1
    for i in range(n):
        p = i * ratio
        j = int(p)
        if j >= last:
            out[i] = x[last]
        else:
            f = p - j
            out[i] = x[j] + (x[j + 1] - x[j]) * f
    return out


def _trim_quiet(x, threshold=0.02):
    p = sl.peak(x) * threshold
    start = next((i for i, v in enumerate(x) if abs(v) > p), 0)
    end = len(x) - next((i for i, v in enumerate(reversed(x)) if abs(v) > p), 0)
    return x[start:end]


def _clap(rng, tone):
    n = sl.samples(0.05, SR)
    out = sl.zeros(n)
    for delay, gain in ((0.0, 1.0), (0.004, 0.6), (0.009, 0.35)):  # a clap is a few quick reflections
        burst = sl.mul(sl.white(n, rng), sl.env_perc(n, SR, 0.0004, 0.006))
        sl.mix(out, burst, sl.samples(delay, SR), gain)
    return sl.biquad(out, "bp", tone, 1.2, SR)


def crowd_cheer_loop(workdir):
    """4 s crowd loop: many shouting voices, a roar of the crowd and clapping."""
    rng = random.Random(3101)
    n = sl.samples(4.0, SR)

    # Voices: a bank of spoken cheers in many voices, each placed several times,
    # sped up or slowed down and set nearer or farther.
    bank = []
    for k in range(28):
        word = _CHEER_WORDS[k % len(_CHEER_WORDS)]
        voice = _CHEER_VOICES[(k * 5) % len(_CHEER_VOICES)]
        path = speech.speak(word + "!", voice, rng.randint(55, 95), rng.randint(150, 210), workdir, "cheer%02d" % k)
        bank.append(sl.normalise(_trim_quiet(sl.read_audio(path, SR)), 0.0))
    voices = sl.zeros(n)
    for _ in range(64):
        clip = _resample(rng.choice(bank), rng.uniform(0.85, 1.3))
        far = rng.random()
        if far > 0.4:
            clip = sl.onepole_lp(clip, 5500 - 3500 * far, SR)
        clip = sl.fade(clip, SR, 0.01, 0.04)
        sl.mix_wrap(voices, clip, rng.randrange(n), rng.uniform(0.5, 1.0) * (1.0 - 0.6 * far))

    # Roar: noise through three vowel formants with a slowly swelling level.
    noise = sl.white(n, rng)
    roar = sl.zeros(n)
    for freq, q, gain in ((700, 3.0, 1.0), (1150, 3.0, 0.7), (2600, 4.0, 0.35)):
        sl.mix(roar, sl.circular(lambda v: sl.biquad(v, "bp", freq, q, SR), noise), 0, gain)
    swell = sl.smooth_random(n, SR, 4, rng)
    roar = [r * (0.8 + 0.2 * s) for r, s in zip(sl.normalise(roar, 0.0), swell)]

    # Clapping: each clapper claps a whole number of times per loop, with a little jitter.
    claps = sl.zeros(n)
    for _ in range(16):
        count = int(round(4.0 / rng.uniform(0.2, 0.32)))
        tone = rng.uniform(900, 2300)
        gain = rng.uniform(0.3, 0.8)
        offset = rng.random()
        for j in range(count):
            at = int(n * (j + offset) / count + rng.uniform(-0.01, 0.01) * SR)
            sl.mix_wrap(claps, _clap(rng, tone), at, gain * rng.uniform(0.7, 1.0))

    out = sl.scale(sl.normalise(voices, 0.0), 0.8)
    sl.mix(out, roar, 0, 0.35)
    sl.mix(out, sl.normalise(claps, 0.0), 0, 0.5)
    out = sl.loop_effect(out, SR, workdir, "crowd", ["reverb", "40", "50", "60"])
    return out, SR


# --------------------------------------------------------------------------
# Interface and stings


def button_click(workdir):
    """Short, soft interface click, 0.07 s."""
    rng = random.Random(4101)
    n = sl.samples(0.07, SR)
    out = sl.zeros(n)
    for freq, decay, gain in ((2300, 0.006, 0.6), (4100, 0.003, 0.3), (750, 0.012, 0.45)):
        sl.mix(out, sl.damped_sine(freq, decay, n, SR), 0, gain)
    sl.mix(out, sl.mul(sl.white(n, rng), sl.env_perc(n, SR, 0.0002, 0.001)), 0, 0.3)
    return sl.fade(out, SR, 0.0, 0.02), SR


def _bright_note(freq, n, decay):
    """Plucked square-ish tone with a bell partial on top."""
    table = sl.wavetable(sl.pulse_harmonics(freq, SR, 0.5, rolloff_hz=4000))
    tone = sl.osc_table(table, freq, n, SR)
    bell = sl.damped_sine(freq * 4.0, decay * 0.3, n, SR)
    out = sl.add(sl.scale(tone, 0.7), bell, 0.25)
    return sl.mul(out, sl.env_perc(n, SR, 0.003, decay))


def win_sting(workdir):
    """Rising C major arpeggio into a ringing chord, 1.8 s."""
    n = sl.samples(1.5, SR)
    out = sl.zeros(n)
    step = 0.09
    for k, name in enumerate(("C5", "E5", "G5", "C6")):
        sl.mix(out, _bright_note(sl.note_hz(name), sl.samples(0.5, SR), 0.18), sl.samples(k * step, SR), 0.6)
    at = sl.samples(4 * step, SR)
    m = n - at
    chord_env = sl.env_adsr(m, SR, 0.005, 0.25, 0.45, 0.6, 0.45)
    for name in ("C5", "E5", "G5", "C6", "E6"):
        f = sl.note_hz(name)
        table = sl.wavetable(sl.pulse_harmonics(f, SR, 0.5, rolloff_hz=3000))
        sl.mix(out, sl.mul(sl.osc_table(table, f, m, SR, vibrato_hz=5.0, vibrato_depth=0.003), chord_env), at, 0.3)
    for k, name in enumerate(("G6", "C7", "E7")):
        sl.mix(out, sl.damped_sine(sl.note_hz(name), 0.2, sl.samples(0.6, SR), SR), at + sl.samples(0.06 * k, SR), 0.12)
    out = sl.oneshot_effect(out, SR, workdir, "win", ["reverb", "30", "50", "50"], keep=1.8, tail=0.4)
    return sl.fade(out, SR, 0.0, 0.2), SR


def fail_sting(workdir):
    """Good-humoured falling "wah wah wah waah" on a muted brass tone, 1.7 s."""
    n = sl.samples(1.7, SR)
    out = sl.zeros(n)
    notes = (("G3", 0.0, 0.3), ("F#3", 0.32, 0.3), ("F3", 0.64, 0.3), ("E3", 0.96, 0.7))
    for k, (name, t0, dur) in enumerate(notes):
        f = sl.note_hz(name)
        m = sl.samples(dur + 0.05, SR)
        last = k == len(notes) - 1
        table = sl.wavetable(sl.saw_harmonics(f, SR, rolloff_hz=1200.0))
        tone = sl.osc_table(table, f, m, SR, vibrato_hz=5.5 if last else 0.0, vibrato_depth=0.015 if last else 0.0)
        amp = sl.env_adsr(m, SR, 0.03, 0.15, 0.55, 0.05, dur)
        if last:
            wah = [0.5 + 0.5 * math.sin(sl.TAU * 5.5 * i / SR) for i in range(m)]
            cut = [350.0 + 1100.0 * a * (0.6 + 0.4 * w) for a, w in zip(amp, wah)]
        else:
            cut = [350.0 + 1500.0 * a for a in amp]
        sl.mix(out, sl.mul(sl.svf(tone, cut, 2.0, SR, "lp"), amp), sl.samples(t0, SR), 1.0)
    out = sl.oneshot_effect(out, SR, workdir, "fail", ["reverb", "20", "50", "40"], keep=1.7)
    return sl.fade(out, SR, 0.0, 0.1), SR


# --------------------------------------------------------------------------
# Snow


def wind_loop(workdir):
    """4 s of a cold wind over snow: low roar with slow gusts and a thin whistle."""
    rng = random.Random(1717)
    n = sl.samples(4.0, SR)
    roar = sl.circular(lambda v: sl.onepole_lp(sl.onepole_lp(v, 380, SR), 600, SR), sl.white(n, rng))
    roar = sl.normalise(sl.circular(lambda v: sl.onepole_hp(v, 60, SR), roar), 0.0)
    # Gusts: two slow swells, whole cycles per loop so the end meets the start.
    gust = [0.55 + 0.3 * math.sin(sl.TAU * 0.5 * i / SR) + 0.15 * math.sin(sl.TAU * 1.25 * i / SR + 1.0)
            for i in range(n)]
    out = sl.mul(roar, gust)
    whistle = sl.circular(lambda v: sl.biquad(v, "bp", 1400, 6.0, SR), sl.white(n, rng))
    sl.mix(out, sl.mul(sl.normalise(whistle, 0.0), [max(0.0, g - 0.55) for g in gust]), 0, 0.5)
    return out, SR


EFFECTS = {
    "freewheel_tick_loop": freewheel_tick_loop,
    "tyre_roll_loop": tyre_roll_loop,
    "skid_loop": skid_loop,
    "skid": skid,
    "coin": coin,
    "hurdle_hit": hurdle_hit,
    "hurt_oof": hurt_oof,
    "hurt_ow": hurt_ow,
    "hurt_ugh": hurt_ugh,
    "splash": splash,
    "crash": crash,
    "crowd_cheer_loop": crowd_cheer_loop,
    "throw_whoosh": throw_whoosh,
    "impact": impact,
    "button_click": button_click,
    "win_sting": win_sting,
    "fail_sting": fail_sting,
    "wind_loop": wind_loop,
}
