#!/usr/bin/env python3
"""Writes each shipped level's "par": the autopilot's time over it (game
seconds, --seed 1, the first bicycle), from which the medal times come
(levels/LevelMedals.h). Rerun after changing a level's course.

usage: set_par.py [--build-dir DIR] [LEVEL_FILE ...]   (default: every level)"""
import argparse
import concurrent.futures
import json
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SETS = {"SeaTracks": 1, "FunMode": 2}


def ride(exe, mode, level):
    with tempfile.TemporaryDirectory() as data:
        out = subprocess.run([str(exe), "--headless", "--ride", str(mode), str(level), "--autopilot", "--seed", "1",
                              "--data-dir", data], capture_output=True, text=True, timeout=600)
    m = re.search(r"^ride: .*outcome=(\w+) .*time=([0-9.]+)", out.stdout, re.M)
    if not m or m.group(1) != "Complete":
        raise RuntimeError(f"mode {mode} level {level}: the autopilot did not finish ({out.stdout.strip()})")
    return float(m.group(2))


def write_par(path, par):
    text = path.read_text(encoding="utf-8")
    if re.search(r'"par": [0-9.]+', text):
        text = re.sub(r'"par": [0-9.]+', f'"par": {par}', text, count=1)
    else:
        text, n = re.subn(r'("timeLimit": [0-9.]+,)', rf'\1\n  "par": {par},', text, count=1)
        if n != 1:
            raise RuntimeError(f"{path}: no timeLimit line to put the par after")
    json.loads(text)
    path.write_text(text, encoding="utf-8")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", default=str(ROOT / "build"))
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    exe = Path(args.build_dir) / "freewheel"
    files = [Path(f).resolve() for f in args.files] or sorted((ROOT / "content" / "levels").glob("*/[0-9][0-9].json"))
    # The time trials (TimeTrial/) keep their clocks in their own times.json: no par.
    files = [f for f in files if f.parent.name in SETS]
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for f in files:
            jobs[pool.submit(ride, exe, SETS[f.parent.name], int(f.stem))] = f
        for job in concurrent.futures.as_completed(jobs):
            f = jobs[job]
            par = round(job.result(), 1)
            write_par(f, par)
            print(f"{f.parent.name}/{f.name}: par {par} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
