#!/usr/bin/env python3
"""Frame time and cold start of the freewheel program in a real window.

Runs build/freewheel under X (an Xvfb of its own on a free display when
DISPLAY is not set) and prints one line per figure, "name: value unit":

    frame_ms_median     median frame time of a scripted ride (pedal forward)
    frame_ms_p99        99th percentile of the same frames
    level_frame_ms_median, level_frame_ms_p99
                        the same for the heaviest shipped level (most course
                        items, people and scenery; --level MODE LEVEL picks
                        another) ridden start to finish by the autopilot
    level_frame_breakdown
                        where that ride's mean frame went, by the engine's own
                        timers: game code, animation, physics, culling,
                        drawing, swap, the rest
    level_ride_realtime_factor
                        game seconds of the same ride headless (the autopilot's
                        planning included) per wall second of the whole process
    cold_start_ms       process start to the first presented frame of the
                        start scene (median of --starts runs)
    cold_start_empty_ms the same for freewheel_empty_window, an empty
                        SDL2 + OpenGL 3.3 window presented once
    cold_start_ratio    cold_start_ms / cold_start_empty_ms
    cold_start_ms_slow_settings
                        cold_start_ms with the remote settings address
                        pointing at a loopback server that takes the
                        connection and never answers (goal: within 10 %
                        of cold_start_ms)

Frame times come from `freewheel --frame-stats FILE` (whole frames: events,
game code, physics, drawing and the buffer swap). The ride's first frame is
left out of the frame figures: it is the cold start's. Start times are taken
on the steady clock (CLOCK_MONOTONIC) just before the process is started and
compared with the clock value the program writes after its first swap.

Usage: frame_bench.py [--build-dir DIR] [--scene NAME] [--frames N]
                      [--starts N] [--figures FILE]
--figures writes the figure lines to FILE instead of stdout (scripts/bench
prints them in its closing summary block). Exits 1 when a run failed; its figure lines then say
"failed (...)".
"""
import argparse
import json
import os
import re
import socket
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SCENES = ROOT / "content" / "scenes"
# The riding scene measured, and what stands in for it while it does not exist.
RIDE_SCENE = "Zeltra_bicycle_MTB"
FALLBACK_SCENES = ["TestTrack", "RenderTest"]
SCREEN = "1280x720x24"
RUN_TIMEOUT_S = 600


def log(text):
    print(f"frame_bench: {text}", flush=True)


class Xvfb:
    """An X server of our own on a free display, stopped on exit."""

    def __init__(self):
        self.proc = None
        self.display = None

    def start(self):
        for number in range(93, 200):
            if Path(f"/tmp/.X11-unix/X{number}").exists() or Path(f"/tmp/.X{number}-lock").exists():
                continue
            proc = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", SCREEN, "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            deadline = time.monotonic() + 10.0
            while time.monotonic() < deadline:
                if Path(f"/tmp/.X11-unix/X{number}").exists():
                    self.proc, self.display = proc, f":{number}"
                    return self.display
                if proc.poll() is not None:
                    break
                time.sleep(0.05)
            if proc.poll() is None:
                proc.terminate()
                proc.wait(timeout=5)
        raise RuntimeError("cannot start Xvfb on a free display")

    def stop(self):
        if self.proc is not None and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.proc.kill()


def read_stats(path):
    """(main_steady_ns, rows of (frame, end_ms, frame_ms, present_ms, game_ms, animation_ms,
    physics_ms, culling_ms, drawing_ms))."""
    main_ns = None
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("#"):
                for part in line.split():
                    if part.startswith("main_steady_ns="):
                        main_ns = int(part.split("=", 1)[1])
                continue
            if not line or line.startswith("frame,"):
                continue
            cells = line.split(",")
            # frame, end_ms, frame_ms, present_ms, then the engine's phase timers
            rows.append((int(cells[0]),) + tuple(float(c) for c in cells[1:]))
    if main_ns is None:
        raise ValueError(f"{path} has no main_steady_ns")
    return main_ns, rows


def percentile(values, p):
    """Nearest-rank percentile (p in 0..100) of a non-empty list."""
    ordered = sorted(values)
    rank = max(1, -(-len(ordered) * p // 100))  # ceil(n * p / 100)
    return ordered[int(rank) - 1]


def run_game(exe, args, env, workdir, ok_codes=(0,)):
    """Runs freewheel with --frame-stats; answers (spawn_ns, main_ns, rows)."""
    stats = Path(workdir) / "frames.csv"
    if stats.exists():
        stats.unlink()
    cmd = [str(exe), "--data-dir", str(Path(workdir) / "data"), "--seed", "1", "--frame-stats", str(stats)] + args
    spawn_ns = time.monotonic_ns()
    done = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          timeout=RUN_TIMEOUT_S)
    if done.returncode not in ok_codes:
        tail = (done.stderr.strip().splitlines() or ["no output"])[-1]
        raise RuntimeError(f"{' '.join(cmd)} exited {done.returncode}: {tail}")
    main_ns, rows = read_stats(stats)
    if not rows:
        raise RuntimeError(f"{' '.join(cmd)} wrote no frames")
    return spawn_ns, main_ns, rows


def ride_figures(exe, scene, frames, env, workdir):
    script = Path(workdir) / "pedal.drive"
    # Full pedal from the start; the second line keeps the script (which
    # quits 2 s after its last event) going past the last frame.
    script.write_text(f"0 Vertical 1\n{frames / 60.0 + 5.0:.1f} Vertical 1\n", encoding="utf-8")
    _, _, rows = run_game(exe, ["--scene", scene, "--frames", str(frames), "--drive", str(script)], env, workdir)
    if len(rows) < frames:
        raise RuntimeError(f"the ride stopped after {len(rows)} of {frames} frames")
    times = [r[2] for r in rows[1:]]
    presents = [r[3] for r in rows[1:]]
    log(f"{scene}: {len(times)} frames (first left out: {rows[0][2]:.1f} ms), "
        f"mean {statistics.fmean(times):.2f} ms, max {max(times):.2f} ms, "
        f"swap median {statistics.median(presents):.2f} ms")
    return statistics.median(times), percentile(times, 99)


LEVELS = ROOT / "content" / "levels"
SET_MODES = {"SeaTracks": 1, "FunMode": 2}
RIDE_LINE = re.compile(r"^ride: mode=\d+ level=\d+ outcome=(\w+) reason=\S+ time=([\d.]+)", re.M)


def heaviest_level():
    """(mode, level, name) of the shipped level with the most course items, people and scenery."""
    best = None
    for set_name, mode in SET_MODES.items():
        for path in sorted((LEVELS / set_name).glob("[0-9][0-9].json")):
            spec = json.loads(path.read_text(encoding="utf-8"))
            weight = sum(len(spec.get(k, [])) for k in ("course", "characters", "audiences", "scenery"))
            if best is None or weight > best[0]:
                best = (weight, mode, int(path.stem), f"{set_name} {int(path.stem)}")
    if best is None:
        raise RuntimeError(f"no level files in {LEVELS}")
    return best[1], best[2], best[3]


PHASES = ["game", "animation", "physics", "culling", "drawing", "swap"]


def level_figures(exe, mode, level, env, workdir):
    """Frame median and p99 of an autopilot ride of the level in the window, and its mean breakdown."""
    # A window's frames take real time, so the ride is not the headless one and
    # may end in a fall (exit 1): its frames count all the same.
    _, _, rows = run_game(exe, ["--ride", str(mode), str(level), "--autopilot"], env, workdir, ok_codes=(0, 1))
    # The first frames build the level (the loading frames); the ride's are the rest.
    ride = rows[5:] if len(rows) > 50 else rows[1:]
    times = [r[2] for r in ride]
    breakdown = {}
    if len(ride[0]) >= 9:
        for name, col in zip(PHASES, [4, 5, 6, 7, 8, 3]):
            breakdown[name] = statistics.fmean(r[col] for r in ride)
        breakdown["rest"] = statistics.fmean(times) - sum(breakdown.values())
    log(f"level {mode} {level}: {len(times)} frames, mean {statistics.fmean(times):.2f} ms, max {max(times):.2f} ms")
    return statistics.median(times), percentile(times, 99), breakdown


def level_realtime_factor(exe, mode, level, workdir):
    data = Path(workdir) / "data-headless"
    cmd = [str(exe), "--headless", "--ride", str(mode), str(level), "--autopilot", "--seed", "1", "--data-dir", str(data)]
    started = time.monotonic()
    done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=RUN_TIMEOUT_S)
    wall = time.monotonic() - started
    m = RIDE_LINE.search(done.stdout)
    if m is None:
        raise RuntimeError(f"{' '.join(cmd)} printed no ride line (exit {done.returncode})")
    game_s = float(m.group(2))
    log(f"level {mode} {level} headless: {m.group(1)} after {game_s:.1f} game s in {wall:.2f} s")
    return game_s / wall


def cold_start_game(exe, env, workdir):
    spawn_ns, main_ns, rows = run_game(exe, ["--frames", "1"], env, workdir)
    first_present_ns = main_ns + rows[0][1] * 1e6
    return (first_present_ns - spawn_ns) / 1e6


def silent_server():
    """A loopback socket that takes connections (the kernel's backlog) and never answers."""
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(64)
    return server


def cold_start_empty(exe, env):
    spawn_ns = time.monotonic_ns()
    done = subprocess.run([str(exe)], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          timeout=RUN_TIMEOUT_S)
    if done.returncode != 0:
        raise RuntimeError(f"{exe} exited {done.returncode}: {done.stderr.strip()}")
    for line in done.stdout.splitlines():
        if line.startswith("first_present_steady_ns="):
            return (int(line.split("=", 1)[1]) - spawn_ns) / 1e6
    raise RuntimeError(f"{exe} printed no first_present_steady_ns")


def fmt(value):
    if value >= 100:
        return f"{value:.0f}"
    if value >= 10:
        return f"{value:.1f}"
    return f"{value:.3g}"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default=os.environ.get("FREEWHEEL_BUILD_DIR", str(ROOT / "build")))
    parser.add_argument("--scene", default=None, help=f"riding scene (default {RIDE_SCENE})")
    parser.add_argument("--frames", type=int, default=300)
    parser.add_argument("--starts", type=int, default=5, help="cold starts of each program (median)")
    parser.add_argument("--figures", default=None, help="write the figure lines to this file, not stdout")
    parser.add_argument("--level", nargs=2, type=int, metavar=("MODE", "LEVEL"), default=None,
                        help="the level ridden for the level figures (default: the heaviest)")
    args = parser.parse_args(argv[1:])

    build = Path(args.build_dir)
    game = build / "freewheel"
    empty = build / "freewheel_empty_window"
    scene = args.scene
    if scene is None:
        scene = next((s for s in [RIDE_SCENE] + FALLBACK_SCENES if (SCENES / f"{s}.json").exists()), RIDE_SCENE)
        if scene != RIDE_SCENE:
            log(f"{RIDE_SCENE} does not exist yet; measuring {scene} instead")

    lines = []
    status = 0
    xvfb = Xvfb()
    env = dict(os.environ)
    try:
        if not env.get("DISPLAY"):
            env["DISPLAY"] = xvfb.start()
            log(f"started Xvfb on {env['DISPLAY']} ({SCREEN})")
        env.pop("FREEWHEEL_LOG", None)
        with tempfile.TemporaryDirectory(prefix="freewheel-frames-") as workdir:
            try:
                median, p99 = ride_figures(game, scene, args.frames, env, workdir)
                lines += [f"frame_ms_median: {fmt(median)} ms", f"frame_ms_p99: {fmt(p99)} ms"]
            except (OSError, RuntimeError, ValueError, subprocess.TimeoutExpired) as e:
                lines += [f"frame_ms_median: failed ({e})", f"frame_ms_p99: failed ({e})"]
                status = 1
            try:
                if args.level:
                    mode, level, label = args.level[0], args.level[1], f"mode {args.level[0]} level {args.level[1]}"
                else:
                    mode, level, label = heaviest_level()
                log(f"level figures on {label}")
                median, p99, breakdown = level_figures(game, mode, level, env, workdir)
                lines += [f"level_frame_ms_median: {fmt(median)} ms ({label})", f"level_frame_ms_p99: {fmt(p99)} ms"]
                if breakdown:
                    lines.append("level_frame_breakdown: " + ", ".join(f"{k} {v:.2f}" for k, v in breakdown.items())
                                 + " ms (mean per frame)")
                lines.append(f"level_ride_realtime_factor: {level_realtime_factor(game, mode, level, workdir):.0f} x")
            except (OSError, RuntimeError, ValueError, subprocess.TimeoutExpired) as e:
                lines += [f"level_frame_ms_median: failed ({e})", f"level_frame_ms_p99: failed ({e})",
                          f"level_ride_realtime_factor: failed ({e})"]
                status = 1
            ours = empties = None
            try:
                # One unmeasured start each first, so both programs start with warm file caches.
                cold_start_game(game, env, workdir)
                ours = [cold_start_game(game, env, workdir) for _ in range(args.starts)]
                log("cold starts (ms): " + ", ".join(f"{v:.0f}" for v in ours))
                lines.append(f"cold_start_ms: {fmt(statistics.median(ours))} ms")
            except (OSError, RuntimeError, ValueError, subprocess.TimeoutExpired) as e:
                lines.append(f"cold_start_ms: failed ({e})")
                status = 1
            try:
                server = silent_server()
                slow_env = dict(env)
                slow_env["FREEWHEEL_REMOTE_SETTINGS"] = f"http://127.0.0.1:{server.getsockname()[1]}/settings.json"
                try:
                    slow = [cold_start_game(game, slow_env, workdir) for _ in range(args.starts)]
                finally:
                    server.close()
                log("cold starts, settings server silent (ms): " + ", ".join(f"{v:.0f}" for v in slow))
                lines.append(f"cold_start_ms_slow_settings: {fmt(statistics.median(slow))} ms")
            except (OSError, RuntimeError, ValueError, subprocess.TimeoutExpired) as e:
                lines.append(f"cold_start_ms_slow_settings: failed ({e})")
                status = 1
            try:
                cold_start_empty(empty, env)
                empties = [cold_start_empty(empty, env) for _ in range(args.starts)]
                log("empty window starts (ms): " + ", ".join(f"{v:.0f}" for v in empties))
                lines.append(f"cold_start_empty_ms: {fmt(statistics.median(empties))} ms")
            except (OSError, RuntimeError, subprocess.TimeoutExpired) as e:
                lines.append(f"cold_start_empty_ms: failed ({e})")
                status = 1
            if ours and empties:
                lines.append(f"cold_start_ratio: {statistics.median(ours) / statistics.median(empties):.2f} x")
            else:
                lines.append("cold_start_ratio: failed (a cold start did not run)")
    except RuntimeError as e:
        lines = [f"{name}: failed ({e})" for name in
                 ["frame_ms_median", "frame_ms_p99", "level_frame_ms_median", "level_frame_ms_p99",
                  "level_ride_realtime_factor", "cold_start_ms", "cold_start_ms_slow_settings",
                  "cold_start_empty_ms", "cold_start_ratio"]]
        status = 1
    finally:
        xvfb.stop()

    if args.figures:
        Path(args.figures).write_text("".join(line + "\n" for line in lines), encoding="utf-8")
    else:
        for line in lines:
            print(line)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
