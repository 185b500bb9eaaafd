#!/usr/bin/env python3
"""The autopilot rides every level, headless, one freewheel process per level.

    autopilot_levels_completed  levels ridden to "Complete" (of 30; goal 30)
    autopilot_all_levels_s      wall time to ride all of them, process starts included
    autopilot_game_s            game seconds of all the rides together
    autopilot_realtime_factor   game seconds ridden per wall second over all rides

Each ride is `freewheel --headless --ride MODE LEVEL --autopilot` on a fresh
data folder and a fixed seed; its closing line "ride: ... outcome=O ...
time=S ..." gives the outcome and the game seconds. A level whose file is
missing still counts as a ride that did not complete.

Usage: autopilot_bench.py [--build-dir DIR] [--figures FILE] [--seed N] [-v]
--figures writes the figure lines to FILE instead of stdout. -v prints each
ride's line as it ends. Exits 1 when a ride could not run at all.
"""
import argparse
import re
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SETS = [(1, "SeaTracks"), (2, "FunMode")]
LEVELS = 15
RIDE_LINE = re.compile(r"^ride: mode=\d+ level=(\d+) outcome=(\w+) reason=(\S+) time=([\d.]+) coins=(-?\d+)$", re.M)


def ride(exe, mode, level, seed, workdir):
    data = Path(workdir) / f"data-{mode}-{level}"
    cmd = [str(exe), "--headless", "--ride", str(mode), str(level), "--autopilot", "--seed", str(seed),
           "--data-dir", str(data)]
    run = subprocess.run(cmd, capture_output=True, text=True, timeout=600)
    m = RIDE_LINE.search(run.stdout)
    if m is None and "cannot ride" in run.stderr:  # a missing or refused level file
        return ("Missing", 0.0), run.stderr.strip().splitlines()[-1]
    if m is None:
        tail = run.stderr.strip().splitlines()[-1:] or ["no output"]
        return None, f"mode {mode} level {level}: exit {run.returncode}, {tail[0]}"
    outcome = m.group(2)
    return (outcome, float(m.group(4))), m.group(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", default=str(ROOT / "build"))
    parser.add_argument("--figures", default=None)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("-v", action="store_true")
    args = parser.parse_args()
    exe = Path(args.build_dir) / "freewheel"

    completed, game_seconds, status = 0, 0.0, 0
    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="freewheel-autopilot-") as workdir:
        for mode, _ in SETS:
            for level in range(1, LEVELS + 1):
                result, line = ride(exe, mode, level, args.seed, workdir)
                if args.v or result is None or result[0] != "Complete":
                    print(line, file=sys.stderr)
                if result is None:
                    status = 1
                    continue
                outcome, seconds = result
                game_seconds += seconds
                completed += outcome == "Complete"
    wall = time.monotonic() - started

    total = len(SETS) * LEVELS
    lines = [
        f"autopilot_levels_completed: {completed} of {total}",
        f"autopilot_all_levels_s: {wall:.1f} s",
        f"autopilot_game_s: {game_seconds:.0f} s",
        f"autopilot_realtime_factor: {game_seconds / wall if wall > 0 else 0:.0f} x",
    ]
    text = "".join(line + "\n" for line in lines)
    if args.figures:
        Path(args.figures).write_text(text, encoding="utf-8")
    else:
        sys.stdout.write(text)
    return status


if __name__ == "__main__":
    sys.exit(main())
