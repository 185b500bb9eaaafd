#!/usr/bin/env python3
"""The autopilot rides every level on every bicycle, headless, one freewheel
process per (level, bicycle) pair.

    autopilot_levels_completed  pairs ridden to "Complete" (of 30 levels and 40 time trials x K bicycles)
    autopilot_bicycles          K, the bicycles of the ride's list ("playerCycles" of GamePlay)
    autopilot_all_levels_s      wall time to ride all of them with one process per
                                bicycle and stretch of a set's levels (1-10,
                                11-15) riding them in turn (--repeat N --cycle),
                                so start-up is paid once per process, not per ride
    autopilot_all_levels_one_process_completed
                                rides of those processes that ended "Complete"
                                (the random sequence runs on from ride to ride
                                there, so a ride can differ from its own process')
    autopilot_all_levels_per_process_s
                                wall time of the rides one process each, process
                                starts included
    autopilot_all_levels_cpu_s  CPU seconds of the rides of both ways (steadier
                                than wall time on a shared machine)
    autopilot_game_s            game seconds of all the rides together
    autopilot_realtime_factor   game seconds ridden per wall second over all rides
    autopilot_bicycle_N         per bicycle: levels completed and game seconds of its rides
    trial_respawns              respawns at a checkpoint the autopilot needed over all the time trials
                                (the line's respawns=K; lower is better)

Each ride is `freewheel --headless --ride MODE LEVEL --bicycle N --autopilot`
on a fresh data folder and a fixed seed; its closing line "ride: ...
outcome=O ... time=S ..." gives the outcome and the game seconds. A level
whose file is missing still counts as a ride that did not complete. Rides
run in parallel, one per core.

Usage: autopilot_bench.py [--build-dir DIR] [--figures FILE] [--seed N] [--jobs N] [-v]
--figures writes the figure lines to FILE instead of stdout. -v prints each
ride's line as it ends. Exits 1 when a ride could not run at all.
"""
import argparse
import json
import os
import re
import resource
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SETS = [(1, "SeaTracks"), (2, "FunMode")]
LEVELS = 15
# The time trials, mode 3 (--ride 3 N), ridden on each bicycle as well.
TRIAL_MODE, TRIALS = 3, 40
RIDE_LINE = re.compile(
    r"^ride: mode=\d+ level=(\d+) outcome=(\w+) reason=(\S+) time=([\d.]+) coins=(-?\d+)(?: respawns=(\d+))?$", re.M)


def bicycle_names():
    """The ride's bicycles in order, from the GameManager of the ride scene."""
    scene = json.loads((ROOT / "content" / "scenes" / "GamePlay.json").read_text(encoding="utf-8"))

    def find(objects):
        for obj in objects:
            for comp in obj.get("components", []):
                if comp.get("type") == "GameManager":
                    return comp.get("playerCycles", [])
            found = find(obj.get("children", []))
            if found:
                return found
        return []

    return [path.rsplit("/", 1)[-1] for path in find(scene.get("objects", []))]


def ride(exe, mode, level, bicycle, seed, workdir):
    data = Path(workdir) / f"data-{mode}-{level}-{bicycle}"
    cmd = [str(exe), "--headless", "--ride", str(mode), str(level), "--bicycle", str(bicycle), "--autopilot",
           "--seed", str(seed), "--data-dir", str(data)]
    run = subprocess.run(cmd, capture_output=True, text=True, timeout=600)
    m = RIDE_LINE.search(run.stdout)
    if m is None and "cannot ride" in run.stderr:  # a missing or refused level file
        return ("Missing", 0.0, 0), run.stderr.strip().splitlines()[-1]
    if m is None:
        tail = run.stderr.strip().splitlines()[-1:] or ["no output"]
        return None, f"mode {mode} level {level} bicycle {bicycle}: exit {run.returncode}, {tail[0]}"
    outcome = m.group(2)
    return (outcome, float(m.group(4)), int(m.group(6) or 0)), f"bicycle={bicycle} {m.group(0)}"


# The one-process runs ride a set's levels in two stretches (1-10, 11-15: about
# the same game time each), so the processes fill the cores.
STRETCHES = [(1, 10), (11, LEVELS)]


def ride_all_levels(exe, mode, first, count, bicycle, seed, workdir):
    """One process riding `count` levels of a set from `first` on `bicycle`: (completed, game seconds, rides seen)."""
    data = Path(workdir) / f"data-all-{mode}-{first}-{bicycle}"
    cmd = [str(exe), "--headless", "--ride", str(mode), str(first), "--bicycle", str(bicycle), "--autopilot",
           "--repeat", str(count), "--cycle", "--seed", str(seed), "--data-dir", str(data)]
    run = subprocess.run(cmd, capture_output=True, text=True, timeout=1200)
    rides = RIDE_LINE.findall(run.stdout)
    return sum(1 for r in rides if r[1] == "Complete"), sum(float(r[3]) for r in rides), len(rides)


def children_cpu():
    """CPU seconds (user + system) of the rides that ended so far: on a shared
    machine a steadier measure of the work than the wall time."""
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", default=str(ROOT / "build"))
    parser.add_argument("--figures", default=None)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("-v", action="store_true")
    args = parser.parse_args()
    exe = Path(args.build_dir) / "freewheel"
    bicycles = bicycle_names()
    pairs = [(mode, level, b) for b in range(len(bicycles)) for mode, _ in SETS for level in range(1, LEVELS + 1)]
    pairs += [(TRIAL_MODE, level, b) for b in range(len(bicycles)) for level in range(1, TRIALS + 1)]
    respawns = 0

    completed, game_seconds, status = 0, 0.0, 0
    per_bicycle = [[0, 0.0] for _ in bicycles]
    started = time.monotonic()
    cpu_started = children_cpu()
    with tempfile.TemporaryDirectory(prefix="freewheel-autopilot-") as workdir:
        with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            results = list(pool.map(lambda p: ride(exe, p[0], p[1], p[2], args.seed, workdir), pairs))
    wall = time.monotonic() - started
    per_process_cpu = children_cpu() - cpu_started
    started = time.monotonic()
    cpu_started = children_cpu()
    with tempfile.TemporaryDirectory(prefix="freewheel-autopilot-all-") as workdir:
        runs = [(mode, a, z - a + 1, b) for b in range(len(bicycles)) for mode, _ in SETS for a, z in STRETCHES]
        with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            one_process = list(pool.map(lambda r: ride_all_levels(exe, *r, args.seed, workdir), runs))
    one_process_wall = time.monotonic() - started
    one_process_cpu = children_cpu() - cpu_started
    # The one-process stretches ride the two level sets only (the trials are one process each).
    one_process_planned = sum(r[2] for r in runs)
    one_process_rides = sum(r[2] for r in one_process)
    if one_process_rides != one_process_planned:
        print(f"the one-process rides ended after {one_process_rides} of {one_process_planned} rides", file=sys.stderr)
        status = 1
    for (mode, level, b), (result, line) in zip(pairs, results):
        if args.v or result is None or result[0] != "Complete":
            print(line, file=sys.stderr)
        if result is None:
            status = 1
            continue
        outcome, seconds = result[0], result[1]
        if mode == TRIAL_MODE:
            respawns += result[2]
        game_seconds += seconds
        per_bicycle[b][1] += seconds
        if outcome == "Complete":
            completed += 1
            per_bicycle[b][0] += 1

    total = len(pairs)
    lines = [
        f"autopilot_levels_completed: {completed} of {total}",
        f"autopilot_bicycles: {len(bicycles)}",
        f"autopilot_all_levels_s: {one_process_wall:.1f} s",
        f"autopilot_all_levels_one_process_completed: {sum(r[0] for r in one_process)} of {one_process_planned}",
        f"autopilot_all_levels_per_process_s: {wall:.1f} s",
        f"autopilot_all_levels_cpu_s: {one_process_cpu:.1f} s (one process per stretch), "
        f"{per_process_cpu:.1f} s (one per ride)",
        f"autopilot_game_s: {game_seconds:.0f} s",
        f"autopilot_realtime_factor: {game_seconds / wall if wall > 0 else 0:.0f} x",
    ]
    for b, name in enumerate(bicycles):
        done, seconds = per_bicycle[b]
        lines.append(f"autopilot_bicycle_{b}: {done} of {len(SETS) * LEVELS + TRIALS} ({name}, {seconds:.0f} game s)")
    lines.append(f"trial_respawns: {respawns}")
    text = "".join(line + "\n" for line in lines)
    if args.figures:
        Path(args.figures).write_text(text, encoding="utf-8")
    else:
        sys.stdout.write(text)
    return status


if __name__ == "__main__":
    sys.exit(main())
