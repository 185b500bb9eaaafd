#!/usr/bin/env python3
"""Makes the forty time-trial courses and the "TimeTrial" scene.

    python3 tools/trial/make_trials.py [--measure build/freewheel]
    python3 tools/trial/make_trials.py --check    (the committed files are what it makes)

Writes content/levels/TimeTrial/01.json .. 40.json (courses built from the
level vocabulary with checkpoints, fail zones, brake zones and drink
bottles; longer and harder from one to the next; snow for trials 11-20 and
31-40, "CurrentLevel" 10-19 and 30-39) and content/scenes/TimeTrial.json
(built from the ride scene's bicycles, camera rig, input hub and sounds,
with the trial controller and its panels).

The clock of each trial (the scene's trainigMode_Time) comes from
content/levels/TimeTrial/times.json: the autopilot's own time on each
course, on the slowest of the four bicycles. --measure GAME rides every
course on every bicycle with the autopilot (headless, the clock held off)
and writes that file first; without it the last measured
times are used. The same seed always makes the same courses.
"""
import argparse
import json
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
LEVELS = ROOT / "content" / "levels" / "TimeTrial"
SCENES = ROOT / "content" / "scenes"
TIMES = LEVELS / "times.json"
SEED = 1717
COUNT = 40

sys.path.insert(0, str(Path(__file__).resolve().parent))
import trial_scene  # noqa: E402


def is_snow(index):
    return 10 <= index <= 19 or index >= 30


# ------------------------------------------------------------------ blocks
# Each block lays track segments and places objects relative to its own
# start (metres along the track). Every block starts and ends on flat ground
# as wide as `width`, so any two can follow each other.


class Course:
    def __init__(self, rng, width):
        self.rng = rng
        self.width = width
        self.track = []
        self.course = []
        self.trial = {"checkpoints": [], "failZones": [], "brakeZones": [], "pickups": []}
        self.at = 0.0

    def seg(self, length, slope=0, width=None, gap=False, comment=None):
        s = {"length": round(length, 2)}
        if slope:
            s["slope"] = slope
        if width is not None and width != self.width:
            s["width"] = width
            self.width = width
        if gap:
            s["gap"] = True
        if comment:
            s = {"comment": comment, **s}
        self.track.append(s)
        self.at += length

    def item(self, kind, at, **fields):
        self.course.append({"type": kind, "at": round(at, 2), **fields})

    def coins(self, at, count, spacing=2.0, **fields):
        self.item("coins", at, count=count, spacing=spacing, **fields)


def flat(c, level):
    length = c.rng.choice([20, 24, 28])
    start = c.at
    c.seg(length, comment="a straight")
    c.coins(start + 4, c.rng.randint(3, 6), offset=c.rng.choice([-1.0, 0.0, 1.0]))


def climb(c, level):
    slope = min(4 + level // 6, 8)
    start = c.at
    c.seg(14, slope=slope, comment="a climb")
    c.seg(16, comment="over the top")
    c.seg(14, slope=-slope, comment="and down")
    c.seg(8)
    c.coins(start + 16, 4, spacing=2.5)


def bumps(c, level):
    start = c.at
    c.seg(24, comment="roots across the track")
    for k in range(2 + level // 15):
        c.item("bump", start + 6 + 5 * k, height=0.1)
    c.coins(start + 18, 3)


def chicane(c, level):
    start = c.at
    c.seg(34, width=max(c.width, 6), comment="a slalom of crates")
    side = c.rng.choice([-1, 1])
    for k in range(3):
        c.item("hurdle", start + 8 + 9 * k, offset=1.3 * side, size=[2.0, 0.5, 0.3])
        c.coins(start + 8 + 9 * k - 1.5, 2, spacing=1.5, offset=-1.4 * side)
        side = -side


def wall(c, level):
    start = c.at
    c.seg(22, comment="a low wall to hop")
    c.item("hurdle", start + 12, size=[c.width - 0.6, 0.3, 0.25])
    c.coins(start + 15, 3)


def table(c, level):
    start = c.at
    c.seg(30, comment="a table jump")
    c.item("jump", start + 8, length=3, height=0.8, gap=3, landing=4, width=3, table=True)
    c.coins(start + 10.5, 2, spacing=1.2, height=1.9)


def brake(c, level):
    start = c.at
    c.seg(30, comment="a mud patch")
    length = 4 + min(level // 10, 3)
    c.trial["brakeZones"].append({"at": start + 10, "length": length})
    c.coins(start + 22, 3)


def bottle(c, level):
    start = c.at
    c.seg(20, comment="a drinks stop")
    c.trial["pickups"].append({"type": "oil", "at": start + 10, "offset": c.rng.choice([-1.0, 1.0])})
    c.coins(start + 4, 3)


def breach(c, level, sea):
    # A kicker over a 4 m gap: water below on the sea, a pit on land.
    start = c.at
    c.seg(24, width=max(c.width, 5), comment="the run-up")
    c.item("ramp", start + 21, length=3, height=0.9, width=3)
    c.seg(4, gap=True, comment="the gap")
    if sea:
        c.item("water", start + 24, length=4, depth=1.2)
    else:
        c.trial["failZones"].append({"at": start + 24, "length": 4})
    c.seg(26, comment="the landing")
    c.coins(start + 25, 2, spacing=1.5, height=2.0)


def mover(c, level):
    start = c.at
    c.seg(28, width=max(c.width, 6), comment="a barrow rolling across")
    c.item("mover", start + 14, **{"from": -2.4, "to": 2.4}, speed=0.04, size=[1.2, 0.8, 0.5])
    c.coins(start + 20, 3)


def spinner(c, level):
    start = c.at
    c.seg(28, width=max(c.width, 6), comment="a turning boom")
    c.item("spinner", start + 14, axis="Y", speed=60, size=[3.6, 0.25, 0.25], height=0.55)
    c.coins(start + 20, 3)


EASY = [flat, climb, bumps, bottle]
MEDIUM = [chicane, wall, table, brake]
HARD = [mover, spinner, "breach"]


def make_course(index, limit):
    rng = random.Random(SEED * 100 + index)
    sea = not is_snow(index) and index % 2 == 0
    c = Course(rng, 6 if index < 20 else 5)
    c.seg(16, width=c.width, comment="the start")
    # Longer and harder from one trial to the next.
    blocks = 3 + index // 4
    pool = list(EASY)
    if index >= 3:
        pool += MEDIUM
    if index >= 8:
        pool += HARD
    last = None
    checkpoint_every = 3
    for b in range(blocks):
        if b > 0 and b % checkpoint_every == 0:
            c.trial["checkpoints"].append(round(c.at + 2, 2))
        # Never a jump over a gap straight from the start: it needs a run-up.
        choice = rng.choice([p for p in pool if p is not last and (b > 0 or p != "breach")] or pool)
        last = choice
        if choice == "breach":
            breach(c, index, sea)
        else:
            choice(c, index)
    # Every trial from the fourth on has at least one fall to survive.
    if index >= 3 and not any(t["type"] == "water" for t in c.course) and not c.trial["failZones"]:
        if len(c.trial["checkpoints"]) == 0:
            c.trial["checkpoints"].append(round(c.at + 2, 2))
        breach(c, index, sea)
    c.seg(20, comment="the last straight")
    finish = c.at
    c.seg(16, comment="the run-out")
    trial = {k: v for k, v in c.trial.items() if v}
    if is_snow(index):
        trial["snow"] = True
    names = ["Harbour", "Pier", "Dune", "Quay", "Meadow", "Orchard", "Mill", "Ridge", "Cove", "Lighthouse"]
    snow_names = ["Frost", "Pine", "Glacier", "Drift", "Icefall", "Sled", "Birch", "Flurry", "Summit", "Avalanche"]
    name = (snow_names if is_snow(index) else names)[index % 10]
    doc = {
        "comment": f"Time trial {index + 1}: {blocks} stretches, generated by tools/trial/make_trials.py (seed {SEED}).",
        "name": f"{name} Trial",
        "timeLimit": limit,
        "scenery": "sea" if sea else "meadow",
        "track": c.track,
        "start": {"at": 3},
        "finish": {"at": round(finish, 2)},
        "course": c.course,
        "trial": trial,
    }
    return doc


def write_json(path, doc):
    path.parent.mkdir(parents=True, exist_ok=True)
    text = json.dumps(doc, indent=2, ensure_ascii=False) + "\n"
    path.write_text(text, encoding="utf-8")


BICYCLES = 4  # the trial scene's bicycles ("SelectedCar" 0..3)


def measure(game):
    """Rides every course on every bicycle with the autopilot, the clock held
    off; answers the slowest completed ride's seconds per course (the mountain
    bicycle, 0, must complete every one)."""
    times = []
    with tempfile.TemporaryDirectory() as tmp:
        content = Path(tmp) / "content"
        shutil.copytree(ROOT / "content", content)
        write_json(content / "scenes" / "TimeTrial.json", trial_scene.make([3600.0] * COUNT))
        env = dict(os.environ, FREEWHEEL_CONTENT_DIR=str(content))

        def ride(job):
            n, bicycle = job
            data = Path(tmp) / f"data{n}-{bicycle}"
            out = subprocess.run([game, "--headless", "--ride", "3", str(n), "--bicycle", str(bicycle), "--autopilot",
                                  "--seed", "1", "--data-dir", str(data)], env=env, capture_output=True, text=True,
                                 timeout=900)
            line = next((l for l in out.stdout.splitlines() if l.startswith("ride:")), "")
            return job, line, out.stderr

        jobs = [(n, b) for n in range(1, COUNT + 1) for b in range(BICYCLES)]
        with ThreadPoolExecutor(max_workers=os.cpu_count() or 1) as pool:
            results = list(pool.map(ride, jobs))
        slowest = {}
        for (n, bicycle), line, err in results:
            m = re.search(r"outcome=(\w+).*time=([0-9.]+)", line)
            done = m is not None and m.group(1) == "Complete"
            if not done and bicycle == 0:
                sys.exit(f"trial {n} was not completed by the autopilot: {line or err.strip()[-400:]}")
            print(f"trial {n} bicycle {bicycle}: {line}")
            if done:
                slowest[n] = max(slowest.get(n, 0.0), float(m.group(2)))
        times = [slowest[n] for n in range(1, COUNT + 1)]
    return times


def limits(times):
    # Room for a player: half again the autopilot's time, plus 15 s, in whole 5 s.
    return [float(5 * math.ceil((t * 1.5 + 15) / 5)) for t in times]


def outputs():
    """Every file this tool writes (from the committed times), path -> text."""
    times = json.loads(TIMES.read_text(encoding="utf-8"))["autopilot"] if TIMES.exists() else [400.0] * COUNT
    table = limits(times)
    files = {LEVELS / f"{i + 1:02d}.json": make_course(i, table[i]) for i in range(COUNT)}
    files[SCENES / "TimeTrial.json"] = trial_scene.make(table)
    return {path: json.dumps(doc, indent=2, ensure_ascii=False) + "\n" for path, doc in files.items()}


def check():
    stale = [path for path, text in outputs().items()
             if not path.exists() or path.read_text(encoding="utf-8") != text]
    for path in stale:
        print(f"make_trials: {path.relative_to(ROOT)} differs from what tools/trial/make_trials.py makes")
    if not stale:
        print(f"make_trials: the {COUNT} trials and the TimeTrial scene are what the tool makes")
    return 1 if stale else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--measure", metavar="GAME", help="ride every course with the autopilot first")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; exit 1 listing the committed files that differ from what this makes")
    args = parser.parse_args()
    if args.check:
        return check()
    if args.measure:
        # The courses with a clock that never runs out, ridden once each.
        for i in range(COUNT):
            write_json(LEVELS / f"{i + 1:02d}.json", make_course(i, 3600))
        times = measure(args.measure)
        write_json(TIMES, {"comment": "autopilot seconds per trial, the slowest bicycle's "
                                      "(tools/trial/make_trials.py --measure)",
                           "autopilot": times})
    if TIMES.exists():
        times = json.loads(TIMES.read_text(encoding="utf-8"))["autopilot"]
    else:
        times = [400.0] * COUNT
    table = limits(times)
    for path, text in outputs().items():
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
    print(f"wrote {COUNT} trials and the TimeTrial scene; clock {table[0]:.0f} s .. {table[-1]:.0f} s")


if __name__ == "__main__":
    sys.exit(main())
