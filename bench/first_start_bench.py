#!/usr/bin/env python3
"""First start of the game: a fresh data folder to the first presented frame
of the consent dialog, in a real window.

Prints one line per figure, "name: value unit":

    cold_start_first_start_ms  process start to the first presented frame,
                               each start with a new, empty data folder (the
                               consent panel is that frame; median of --starts)
    cold_start_ms_answered     the same with consent already answered (the
                               splash is the first frame), for comparison
    cold_start_first_start_ratio
                               the first over the second (goal: within 1.2)

Timing as in frame_bench.py (freewheel --frame-stats; the steady clock just
before the process starts against the one after its first swap). One
unmeasured start first checks that the first frame is the consent panel.
Usage: first_start_bench.py [--build-dir DIR] [--starts N] [--figures FILE]
Exits 1 when a run failed; its figure lines then say "failed (...)".
"""
import argparse
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import frame_bench  # noqa: E402  (Xvfb, run_game, fmt)

ROOT = Path(__file__).resolve().parent.parent
PANEL_LINE = "CONSENT: consent panel shown"  # GDPRCompliance::StartGame


def start_ms(exe, env, workdir, answered):
    """One start of a fresh data folder; `answered`: consent given in its store first."""
    data = Path(workdir) / "data"
    shutil.rmtree(data, ignore_errors=True)
    if answered:
        data.mkdir(parents=True)
        with sqlite3.connect(data / "prefs.sqlite3") as db:
            db.execute("create table prefs(key TEXT NOT NULL, type INTEGER NOT NULL, value, "
                       "PRIMARY KEY(key, type)) WITHOUT ROWID")
            db.execute("insert into prefs values('Privacy', 0, 1)")  # type 0: an int
    spawn_ns, main_ns, rows = frame_bench.run_game(exe, ["--frames", "1"], env, workdir)
    return (main_ns + rows[0][1] * 1e6 - spawn_ns) / 1e6


def check_first_frame(exe, env, workdir):
    data = Path(workdir) / "check"
    shutil.rmtree(data, ignore_errors=True)
    env = dict(env, FREEWHEEL_LOG="info")
    done = subprocess.run([str(exe), "--data-dir", str(data), "--frames", "1"], env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, timeout=frame_bench.RUN_TIMEOUT_S)
    if done.returncode != 0 or PANEL_LINE not in done.stderr:
        raise RuntimeError(f"a fresh start did not show the consent panel in its first frame (exit {done.returncode})")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default=os.environ.get("FREEWHEEL_BUILD_DIR", str(ROOT / "build")))
    parser.add_argument("--starts", type=int, default=5)
    parser.add_argument("--figures", default=None)
    args = parser.parse_args(argv[1:])
    game = Path(args.build_dir) / "freewheel"
    names = ["cold_start_first_start_ms", "cold_start_ms_answered", "cold_start_first_start_ratio"]
    lines = []
    status = 0
    xvfb = frame_bench.Xvfb()
    env = dict(os.environ)
    try:
        if not env.get("DISPLAY"):
            env["DISPLAY"] = xvfb.start()
        env.pop("FREEWHEEL_LOG", None)
        with tempfile.TemporaryDirectory(prefix="freewheel-first-start-") as workdir:
            check_first_frame(game, env, workdir)
            start_ms(game, env, workdir, False)  # warm file caches
            first = [start_ms(game, env, workdir, False) for _ in range(args.starts)]
            answered = [start_ms(game, env, workdir, True) for _ in range(args.starts)]
            frame_bench.log("first starts (ms): " + ", ".join(f"{v:.0f}" for v in first))
            frame_bench.log("answered starts (ms): " + ", ".join(f"{v:.0f}" for v in answered))
            lines = [f"cold_start_first_start_ms: {frame_bench.fmt(statistics.median(first))} ms",
                     f"cold_start_ms_answered: {frame_bench.fmt(statistics.median(answered))} ms",
                     f"cold_start_first_start_ratio: {statistics.median(first) / statistics.median(answered):.2f} x"]
    except (OSError, RuntimeError, ValueError, sqlite3.Error, subprocess.TimeoutExpired) as e:
        lines = [f"{name}: failed ({e})" for name in names]
        status = 1
    finally:
        xvfb.stop()
    text = "".join(line + "\n" for line in lines)
    if args.figures:
        Path(args.figures).write_text(text, encoding="utf-8")
    else:
        sys.stdout.write(text)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
