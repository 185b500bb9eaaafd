#!/usr/bin/env python3
"""A soak: many autopilot rides in one freewheel process, to show leaks.

    soak_rides            rides ridden in the one process (1,000 by default)
    soak_rss_growth_pct   resident memory growth from the first ride after the
                          warm-up pass to the last ride (goal under 5 %)
    soak_handles_growth   live engine handles gained over the same rides (goal 0)

The process is `freewheel --headless --ride 1 1 --autopilot --repeat N
--cycle`: every level in turn, SeaTracks then FunMode, round again, each ride
reloading the ride scene as Retry does. The first pass over all 30 levels
fills the caches (templates, meshes, sounds) and is not counted in the growth.
Its last line ("soak: rides=... rss_growth_pct=... handles_growth=...") gives
the figures.

Usage: soak_bench.py [--build-dir DIR] [--figures FILE] [--rides N] [--seed N]
Exits 1 when the soak did not run to its end.
"""
import argparse
import re
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SOAK_LINE = re.compile(r"^soak: rides=(\d+) complete=(\d+) .* rss_growth_pct=(\S+) .* handles_growth=(\S+)$", re.M)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", default=str(ROOT / "build"))
    parser.add_argument("--figures", default=None)
    parser.add_argument("--rides", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    exe = Path(args.build_dir) / "freewheel"

    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="freewheel-soak-") as data:
        cmd = [str(exe), "--headless", "--ride", "1", "1", "--autopilot", "--repeat", str(args.rides), "--cycle",
               "--seed", str(args.seed), "--data-dir", data]
        run = subprocess.run(cmd, capture_output=True, text=True, timeout=6 * 3600)
    wall = time.monotonic() - started
    m = SOAK_LINE.search(run.stdout)
    if m is None:
        tail = run.stderr.strip().splitlines()[-1:] or ["no output"]
        print(f"soak: exit {run.returncode}, {tail[0]}", file=sys.stderr)
        return 1
    print(m.group(0), file=sys.stderr)
    lines = [
        f"soak_rides: {m.group(1)} rides ({m.group(2)} complete, {wall:.0f} s)",
        f"soak_rss_growth_pct: {m.group(3)} %",
        f"soak_handles_growth: {m.group(4)} handles",
    ]
    text = "".join(line + "\n" for line in lines)
    if args.figures:
        Path(args.figures).write_text(text, encoding="utf-8")
    else:
        sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
