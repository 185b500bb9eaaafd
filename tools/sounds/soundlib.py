"""Small synthesis toolkit for the game's sound generator (Python 3 stdlib only).

Signals are plain lists of floats in [-1, 1] at a given sample rate (Hz).
Everything random takes an explicit random.Random so that every file is
remade bit for bit from its seed. sox does the jobs that are slow in pure
Python (reverb, compression, Vorbis encoding); it always runs with -R so its
own dither and stream serial numbers repeat from run to run.
"""

import math
import os
import struct
import subprocess
from array import array

TAU = 2.0 * math.pi


# --------------------------------------------------------------------------
# Basics


def samples(seconds, sr):
    """Number of samples in `seconds` at `sr` Hz, rounded."""
    return int(round(seconds * sr))


def zeros(n):
    return [0.0] * n


def midi_hz(m):
    """Frequency in Hz of MIDI note number m (A4 = 69 = 440 Hz)."""
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


_NOTE_STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_midi(name):
    """MIDI number of a note name such as 'C4', 'F#3', 'Bb2'."""
    step = _NOTE_STEPS[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        step += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + step


def note_hz(name):
    return midi_hz(note_midi(name))


def mix(dst, src, at=0, gain=1.0):
    """Adds src * gain into dst from sample `at`; what falls outside dst is dropped."""
    start = max(0, -at)
    end = min(len(src), len(dst) - at)
    if end <= start:
        return dst
    a0, a1 = at + start, at + end
    dst[a0:a1] = [d + gain * s for d, s in zip(dst[a0:a1], src[start:end])]
    return dst


def mix_wrap(dst, src, at=0, gain=1.0):
    """Adds src * gain into dst from `at`, wrapping around the end of dst.

    Used for loops: whatever rings past the loop end lands at its start, as it
    would when the loop plays again, so the seam is continuous.
    """
    n = len(dst)
    pos = at % n
    i = 0
    while i < len(src):
        chunk = min(len(src) - i, n - pos)
        dst[pos:pos + chunk] = [d + gain * s for d, s in zip(dst[pos:pos + chunk], src[i:i + chunk])]
        i += chunk
        pos = 0
    return dst


def scale(x, g):
    return [g * v for v in x]


def mul(x, y):
    return [a * b for a, b in zip(x, y)]


def add(x, y, gy=1.0):
    n = max(len(x), len(y))
    out = list(x) + [0.0] * (n - len(x))
    return mix(out, y, 0, gy)


def peak(x):
    return max((abs(v) for v in x), default=0.0)


def normalise(x, peak_db=-1.0):
    """Scales x so its largest magnitude sits at peak_db dBFS."""
    p = peak(x)
    if p == 0.0:
        return list(x)
    return scale(x, 10.0 ** (peak_db / 20.0) / p)


def fade(x, sr, fade_in=0.0, fade_out=0.0):
    """Linear fade in and out, lengths in seconds."""
    out = list(x)
    n_in = min(len(out), samples(fade_in, sr))
    for i in range(n_in):
        out[i] *= i / n_in
    n_out = min(len(out), samples(fade_out, sr))
    for i in range(n_out):
        out[len(out) - 1 - i] *= i / n_out
    return out


# --------------------------------------------------------------------------
# Sources


def white(n, rng):
    u = rng.random
    return [2.0 * u() - 1.0 for _ in range(n)]


def sine(freq, n, sr, phase=0.0):
    """Sine at a fixed frequency (Hz); phase in radians."""
    w = TAU * freq / sr
    s = math.sin
    return [s(phase + w * i) for i in range(n)]


def sweep_sine(freqs, sr, phase=0.0):
    """Sine following a per-sample frequency list (Hz)."""
    out = [0.0] * len(freqs)
    p = phase
    k = TAU / sr
    s = math.sin
    for i, f in enumerate(freqs):
        out[i] = s(p)
        p += k * f
    return out


def damped_sine(freq, decay, n, sr, phase=0.0):
    """Sine at freq Hz whose amplitude falls by e every `decay` seconds."""
    w = TAU * freq / sr
    d = 1.0 / (decay * sr)
    s = math.sin
    e = math.exp
    return [s(phase + w * i) * e(-d * i) for i in range(n)]


def wavetable(harmonics, size=4096):
    """One cycle built from harmonic amplitudes [a1, a2, ...], plus one guard point."""
    table = [0.0] * (size + 1)
    for k, a in enumerate(harmonics, start=1):
        if a == 0.0:
            continue
        w = TAU * k / size
        table = [t + a * math.sin(w * i) for i, t in enumerate(table)]
    return table


def saw_harmonics(freq, sr, rolloff_hz=None, limit=0.45):
    """Harmonic amplitudes of a band-limited sawtooth at freq Hz.

    rolloff_hz softens partials above that frequency (a fixed low-pass baked
    into the table); nothing is kept above limit * sr.
    """
    count = max(1, int(limit * sr / freq))
    amps = []
    for k in range(1, count + 1):
        a = 1.0 / k
        if rolloff_hz is not None:
            fk = k * freq
            a /= 1.0 + (fk / rolloff_hz) ** 2
        amps.append(a)
    return amps


def pulse_harmonics(freq, sr, duty=0.5, rolloff_hz=None, limit=0.45):
    """Harmonic amplitudes of a band-limited pulse wave (sine-phase approximation)."""
    count = max(1, int(limit * sr / freq))
    amps = []
    for k in range(1, count + 1):
        a = abs(math.sin(math.pi * k * duty)) / k
        if rolloff_hz is not None:
            a /= 1.0 + (k * freq / rolloff_hz) ** 2
        amps.append(a)
    return amps


def osc_table(table, freq, n, sr, phase=0.0, vibrato_hz=0.0, vibrato_depth=0.0):
    """Reads a wavetable at freq Hz; optional vibrato (depth as a frequency ratio)."""
    size = len(table) - 1
    out = [0.0] * n
    p = (phase % 1.0) * size
    inc = freq * size / sr
    if vibrato_depth == 0.0:
        for i in range(n):
            ip = int(p)
            a = table[ip]
            out[i] = a + (table[ip + 1] - a) * (p - ip)
            p += inc
            if p >= size:
                p -= size
    else:
        vw = TAU * vibrato_hz / sr
        s = math.sin
        for i in range(n):
            ip = int(p)
            a = table[ip]
            out[i] = a + (table[ip + 1] - a) * (p - ip)
            p += inc * (1.0 + vibrato_depth * s(vw * i))
            while p >= size:
                p -= size
    return out


# --------------------------------------------------------------------------
# Envelopes


def env_perc(n, sr, attack, decay):
    """Linear attack (s) then exponential decay with time constant decay (s)."""
    na = max(1, samples(attack, sr))
    d = 1.0 / (decay * sr)
    e = math.exp
    return [i / na if i < na else e(-d * (i - na)) for i in range(n)]


def env_adsr(n, sr, attack, decay, sustain, release, gate):
    """ADSR; gate is the held time in seconds, release follows it."""
    na = max(1, samples(attack, sr))
    nd = max(1, samples(decay, sr))
    ng = samples(gate, sr)
    nr = max(1, samples(release, sr))
    out = [0.0] * n
    level = held = 0.0
    for i in range(n):
        if i < ng:
            if i < na:
                level = i / na
            elif i < na + nd:
                level = 1.0 + (sustain - 1.0) * (i - na) / nd
            else:
                level = sustain
            held = level
        else:
            t = (i - ng) / nr
            level = held * (1.0 - t) if t < 1.0 else 0.0
        out[i] = level
    return out


def env_points(points, n, sr):
    """Piecewise-linear envelope through (time s, level) points; holds the last level."""
    out = [0.0] * n
    pts = [(samples(t, sr), v) for t, v in points]
    j = 0
    for i in range(n):
        while j + 1 < len(pts) and pts[j + 1][0] <= i:
            j += 1
        if j + 1 < len(pts):
            (i0, v0), (i1, v1) = pts[j], pts[j + 1]
            out[i] = v0 + (v1 - v0) * (i - i0) / max(1, i1 - i0) if i >= i0 else v0
        else:
            out[i] = pts[j][1]
    return out


# --------------------------------------------------------------------------
# Filters


def onepole_lp(x, cutoff, sr, state=0.0):
    a = math.exp(-TAU * cutoff / sr)
    b = 1.0 - a
    out = [0.0] * len(x)
    y = state
    for i, v in enumerate(x):
        y = b * v + a * y
        out[i] = y
    return out


def onepole_hp(x, cutoff, sr):
    lp = onepole_lp(x, cutoff, sr)
    return [a - b for a, b in zip(x, lp)]


def biquad_coeffs(kind, freq, q, sr, gain_db=0.0):
    """RBJ cookbook biquad: kind is 'lp', 'hp', 'bp' (0 dB peak) or 'peak'."""
    w0 = TAU * freq / sr
    cw, sw = math.cos(w0), math.sin(w0)
    alpha = sw / (2.0 * q)
    if kind == "lp":
        b = [(1 - cw) / 2, 1 - cw, (1 - cw) / 2]
        a = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == "hp":
        b = [(1 + cw) / 2, -(1 + cw), (1 + cw) / 2]
        a = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == "bp":
        b = [alpha, 0.0, -alpha]
        a = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == "peak":
        amp = 10.0 ** (gain_db / 40.0)
        b = [1 + alpha * amp, -2 * cw, 1 - alpha * amp]
        a = [1 + alpha / amp, -2 * cw, 1 - alpha / amp]
    else:
        raise ValueError("unknown biquad kind " + kind)
    return [v / a[0] for v in b], [1.0, a[1] / a[0], a[2] / a[0]]


def biquad(x, kind, freq, q, sr, gain_db=0.0):
    (b0, b1, b2), (_, a1, a2) = biquad_coeffs(kind, freq, q, sr, gain_db)
    out = [0.0] * len(x)
    x1 = x2 = y1 = y2 = 0.0
    for i, v in enumerate(x):
        y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, y
        out[i] = y
    return out


def svf(x, cutoffs, q, sr, mode="bp"):
    """State-variable filter (trapezoidal) with a per-sample cutoff list (Hz).

    mode 'lp', 'bp' (peak gain 1) or 'hp'. Stable for any cutoff below sr / 2.
    """
    out = [0.0] * len(x)
    ic1 = ic2 = 0.0
    k = 1.0 / q
    tan = math.tan
    pi_sr = math.pi / sr
    top = 0.49 * sr
    for i, v in enumerate(x):
        fc = cutoffs[i]
        if fc > top:
            fc = top
        g = tan(pi_sr * fc)
        a1 = 1.0 / (1.0 + g * (g + k))
        v3 = v - ic2
        v1 = a1 * ic1 + g * a1 * v3
        v2 = ic2 + g * v1
        ic1 = 2.0 * v1 - ic1
        ic2 = 2.0 * v2 - ic2
        if mode == "lp":
            out[i] = v2
        elif mode == "bp":
            out[i] = k * v1
        else:
            out[i] = v - k * v1 - v2
    return out


def circular(fn, x):
    """Runs a filter fn over x as if x repeated forever; returns one period.

    The filter first runs over one copy to reach its steady state, so the
    result wraps seamlessly (for filters that settle within len(x)).
    """
    n = len(x)
    y = fn(list(x) + list(x))
    return y[n:]


def smooth_random(n, sr, rate_hz, rng, loop=True):
    """Slowly wandering control signal in about [-1, 1], changing at rate_hz.

    With loop=True the signal is periodic over n samples.
    """
    points = max(2, int(round(n / sr * rate_hz)))
    vals = [2.0 * rng.random() - 1.0 for _ in range(points)]
    out = [0.0] * n
    seg = n / points
    for i in range(n):
        t = i / seg
        j = int(t)
        f = t - j
        a = vals[j % points]
        b = vals[(j + 1) % points] if (loop or j + 1 < points) else a
        f = f * f * (3.0 - 2.0 * f)  # smoothstep between control points
        out[i] = a + (b - a) * f
    return out


# --------------------------------------------------------------------------
# Files and sox


def write_wav(path, x, sr):
    """Writes mono 32-bit float WAV (no clipping of intermediate mixes)."""
    data = array("f", x)
    if data.itemsize != 4:
        raise RuntimeError("float array is not 32-bit on this machine")
    if struct.pack("=H", 1) != struct.pack("<H", 1):
        data.byteswap()
    raw = data.tobytes()
    fmt = struct.pack("<HHIIHHH", 3, 1, sr, sr * 4, 4, 32, 0)
    fact = struct.pack("<I", len(x))
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + (8 + len(fmt)) + (8 + len(fact)) + (8 + len(raw))) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"fact" + struct.pack("<I", len(fact)) + fact)
        f.write(b"data" + struct.pack("<I", len(raw)) + raw)


def sox(*args):
    """Runs sox with repeatable random numbers; raises on failure, shows warnings."""
    cmd = ["sox", "-R", "-V2"] + [str(a) for a in args]
    subprocess.run(cmd, check=True)


# sox reads float files into fixed point, so anything beyond full scale would be
# clipped on the way in. Effects run on a copy scaled to this peak (dBFS) and
# the result is scaled back, keeping the caller's levels (wet/dry balance).
_EFFECT_HEADROOM_DB = -12.0


def _headroom(x):
    p = peak(x)
    return 1.0 if p == 0.0 else 10.0 ** (_EFFECT_HEADROOM_DB / 20.0) / p


def read_audio(path, sr):
    """Any file sox reads, as a mono float list at sr Hz."""
    res = subprocess.run(["sox", "-R", "-V1", str(path), "-t", "f32", "-r", str(sr), "-c", "1", "-"],
                         check=True, stdout=subprocess.PIPE)
    data = array("f")
    data.frombytes(res.stdout)
    if struct.pack("=H", 1) != struct.pack("<H", 1):
        data.byteswap()
    return list(data)


def loop_effect(x, sr, workdir, name, effect_args):
    """Applies sox effects to a loop as it sounds when repeating.

    The loop is played twice through the effect and the second pass kept, so
    reverb and echo tails from the end ring into the start as in the game.
    """
    n = len(x)
    src = os.path.join(workdir, name + "_loopin.wav")
    dst = os.path.join(workdir, name + "_loopout.wav")
    g = _headroom(x)
    write_wav(src, scale(x, g), sr)
    sox(src, "-e", "floating-point", "-b", "32", dst, "repeat", "1", *effect_args, "trim", "%ds" % n)
    y = read_audio(dst, sr)
    if len(y) != n:
        raise RuntimeError("%s: loop effect changed the length from %d to %d" % (name, n, len(y)))
    return scale(y, 1.0 / g)


def oneshot_effect(x, sr, workdir, name, effect_args, keep=None, tail=0.0):
    """Applies sox effects to a one-shot sound.

    tail (s) of silence is added first for reverb to ring into; keep limits
    the result length (s).
    """
    x = list(x) + zeros(samples(tail, sr))
    src = os.path.join(workdir, name + "_in.wav")
    dst = os.path.join(workdir, name + "_out.wav")
    g = _headroom(x)
    write_wav(src, scale(x, g), sr)
    sox(src, "-e", "floating-point", "-b", "32", dst, *effect_args)
    y = scale(read_audio(dst, sr), 1.0 / g)
    return y if keep is None else y[:samples(keep, sr)]


def peak_db_of(path):
    """Peak level in dBFS of a file as decoded by sox."""
    res = subprocess.run(["sox", "-R", "-V1", str(path), "-n", "stats"], check=True,
                         stderr=subprocess.PIPE, universal_newlines=True)
    for line in res.stderr.splitlines():
        if line.startswith("Pk lev dB"):
            return float(line.split()[-1])
    raise RuntimeError("sox stats printed no peak level for " + str(path))


def _ogg_crc(data):
    """CRC-32 of an Ogg page (polynomial 0x04c11db7, no reflection, zero start)."""
    table = _ogg_crc.table
    if table is None:
        table = []
        for b in range(256):
            r = b << 24
            for _ in range(8):
                r = ((r << 1) ^ 0x04C11DB7) if r & 0x80000000 else (r << 1)
            table.append(r & 0xFFFFFFFF)
        _ogg_crc.table = table
    crc = 0
    for byte in data:
        crc = ((crc << 8) & 0xFFFFFFFF) ^ table[((crc >> 24) ^ byte) & 0xFF]
    return crc


_ogg_crc.table = None


def _ogg_pages(data, path):
    """Splits an Ogg file into pages: dicts with header bytes, lacing and body."""
    pages = []
    pos = 0
    while pos < len(data):
        if data[pos:pos + 4] != b"OggS":
            raise RuntimeError("%s: no Ogg page at byte %d" % (path, pos))
        nsegs = data[pos + 26]
        lacing = list(data[pos + 27:pos + 27 + nsegs])
        start = pos + 27 + nsegs
        end = start + sum(lacing)
        pages.append({"head": bytearray(data[pos:pos + 27]), "lacing": lacing, "body": data[start:end],
                      "granule": struct.unpack_from("<q", data, pos + 6)[0]})
        pos = end
    return pages


def _ogg_packets(pages):
    """Packets of a single logical stream, each with where it completes.

    Returns a list of (packet bytes, page index, number of lacing values of
    that page up to and including the packet's last one).
    """
    packets = []
    partial = b""
    for p, page in enumerate(pages):
        off = 0
        for k, lace in enumerate(page["lacing"]):
            partial += page["body"][off:off + lace]
            off += lace
            if lace < 255:
                packets.append((partial, p, k + 1))
                partial = b""
    return packets


def _bits(data):
    """Bits of a Vorbis packet in stream order (least significant bit of each byte first)."""
    return [(byte >> i) & 1 for byte in data for i in range(8)]


def _field(bits, start, width):
    return sum(bits[start + k] << k for k in range(width))


def _vorbis_mode_candidates(setup):
    """Possible block flags of the modes, read backwards from the setup header's end.

    The mode list closes the setup header: a 6-bit count, then per mode a
    block flag, two 16-bit zeros and an 8-bit mapping, then the framing bit.
    Reading from the end avoids decoding the codebooks before it; a wrong
    guess is caught by checking the granule positions of the pages.
    """
    bits = _bits(setup)
    framing = max(i for i, b in enumerate(bits) if b)
    found = []
    for count in range(1, 65):
        base = framing - 41 * count
        if base - 6 < 0:
            break
        m = base  # the mode this count adds: the first of the list
        if _field(bits, m + 1, 16) or _field(bits, m + 17, 16) or _field(bits, m + 33, 8) >= 64:
            break
        if _field(bits, base - 6, 6) + 1 == count:
            found.append([bits[base + 41 * i] for i in range(count)])
    return found


def _packet_ends(audio, blocksizes, flags):
    """Cumulative sample count at the end of each audio packet."""
    mode_bits = (len(flags) - 1).bit_length()  # ilog(mode count - 1)
    ends = []
    total = 0
    prev = None
    for data, _, _ in audio:
        if not data or data[0] & 1:
            raise RuntimeError("not an audio packet")
        mode = _field(_bits(data[:2]), 1, mode_bits) if mode_bits else 0
        if mode >= len(flags):
            raise RuntimeError("mode %d out of range" % mode)
        size = blocksizes[flags[mode]]
        if prev is not None:
            total += prev // 4 + size // 4
        prev = size
        ends.append(total)
    return ends


def _vorbis_layout(path):
    """Pages, audio packets and each audio packet's cumulative end sample of a file."""
    with open(path, "rb") as f:
        data = f.read()
    pages = _ogg_pages(data, path)
    packets = _ogg_packets(pages)
    if len(packets) < 4 or packets[0][0][1:7] != b"vorbis" or packets[2][0][:7] != b"\x05vorbis":
        raise RuntimeError("%s: not a single Vorbis stream" % path)
    bs = packets[0][0][28]
    blocksizes = (1 << (bs & 0x0F), 1 << (bs >> 4))
    audio = packets[3:]
    last_on_page = {}
    for i, (_, p, _) in enumerate(audio):
        last_on_page[p] = i
    # Longest mode list first: a shorter one can match by chance (as in other
    # Vorbis parsers that read the modes backwards).
    for flags in reversed(_vorbis_mode_candidates(packets[2][0])):
        try:
            ends = _packet_ends(audio, blocksizes, flags)
        except RuntimeError:
            continue
        # Every page but the last must carry the end of its last completed packet,
        # and the last one cannot declare more samples than its packets hold.
        if all(pages[p]["granule"] == ends[i] for p, i in last_on_page.items() if p != len(pages) - 1) \
                and pages[-1]["granule"] <= ends[-1]:
            return pages, audio, ends
    raise RuntimeError("%s: could not work out the Vorbis packet lengths" % path)


def ogg_end_problem(path):
    """Why a decoder reading to the end would not get the declared length, or None.

    Decoders trim the surplus of a stream only from its last packet, so the
    last page must close the stream and its granule position must fall
    within the last packet.
    """
    pages, audio, ends = _vorbis_layout(path)
    last = pages[-1]
    if not last["head"][5] & 0x04:
        return "last page has no end-of-stream flag"
    granule = last["granule"]
    before = ends[-2] if len(ends) > 1 else 0
    if not before < granule <= ends[-1]:
        return "stream declares %d samples but its last packet spans %d-%d" % (granule, before, ends[-1])
    return None


def _ogg_end_at(path, total):
    """Cuts an Ogg Vorbis file so that it decodes to exactly `total` samples.

    The packet that reaches `total` becomes the last one: later packets and
    pages are dropped, and its page gets granule position `total` and the
    end-of-stream flag, so every decoder discards the samples beyond it.
    The audio just before the cut was coded with what followed it, so it
    carries none of the artefacts of a stream's real end.
    """
    pages, audio, ends = _vorbis_layout(path)
    cut = next((i for i, e in enumerate(ends) if e >= total), None)
    if cut is None:
        raise RuntimeError("%s: stream ends before sample %d" % (path, total))
    _, page_index, laces = audio[cut]
    out = bytearray()
    for p in range(page_index + 1):
        page = pages[p]
        head, lacing, body = bytearray(page["head"]), page["lacing"], page["body"]
        if p == page_index:
            lacing = lacing[:laces]
            body = body[:sum(lacing)]
            struct.pack_into("<q", head, 6, total)
            head[5] |= 0x04
        head[26] = len(lacing)
        struct.pack_into("<I", head, 22, 0)
        raw = bytearray(head) + bytes(lacing) + body
        struct.pack_into("<I", raw, 22, _ogg_crc(raw))
        out += raw
    with open(path, "wb") as f:
        f.write(out)


def encode_ogg(x, sr, path, workdir, peak_db, quality=3, loop=False):
    """Normalises x to peak_db dBFS and encodes mono OGG Vorbis at `quality`.

    Lossy coding can push peaks up a little, so the decoded peak is measured
    and the gain corrected once if it landed more than 0.3 dB above target.

    For a loop the encoder sees the loop followed by its own start and the
    stream is then cut back to the loop length, so the join from the last
    sample to the first is as clean as the rest of the file.
    """
    name = os.path.splitext(os.path.basename(path))[0]
    wav = os.path.join(workdir, name + "_final.wav")
    n = len(x)
    if loop:
        run_on = min(n, 8192)
        x = list(x) + list(x[:run_on])
    gain_db = peak_db
    for _ in range(2):
        write_wav(wav, normalise(x, gain_db), sr)
        sox(wav, "--comment", "", "-C", str(quality), path)
        if loop:
            _ogg_end_at(path, n)
        got = peak_db_of(path)
        if got <= peak_db + 0.3:
            break
        gain_db -= got - peak_db
    decoded = len(read_audio(path, sr))
    if decoded != n:
        raise RuntimeError("%s decodes to %d samples, not %d" % (path, decoded, n))
    return got
