#!/usr/bin/env python3
"""Turns freewheel_bench's JSON output into one line per figure:

    frame_hook_call_ns: 3.1 ns

Usage: summary.py [--allow-missing] [--figures FILE]... RESULTS.json. Exits 1
when a figure's benchmark reported an error or did not run, so a broken
benchmark never reads as a figure; --allow-missing (for filtered runs) lets
benchmarks that did not run pass. Each --figures FILE holds figure lines made
by a bench script (bench/kill_bench.py: kill_runs, kill_lost_writes); they are
printed after the benchmark figures, and a line that says "failed" fails the
summary as well.
"""
import json
import sys

# Nanoseconds per unit of Google Benchmark's "time_unit".
NS_PER = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def real_time(bench, unit):
    """The benchmark's wall-clock time per iteration, in `unit`."""
    return bench["real_time"] * NS_PER[bench["time_unit"]] / NS_PER[unit]


# One line per figure: (figure name, benchmark name, unit, value from the benchmark's JSON entry).
FIGURES = [
    ("frame_hook_call_ns", "BM_FrameLoopHooks", "ns", lambda b: real_time(b, "ns") / b["hook_calls_per_frame"]),
    ("scene_load_5000_ms", "BM_SceneLoad5000", "ms", lambda b: real_time(b, "ms")),
    ("prefs_write_us", "BM_PrefsWrite", "us", lambda b: real_time(b, "us")),
    # Game seconds per wall second of a scripted 60 s ride on the test track, run as
    # `freewheel --headless` runs it (no camera passes) (goal >= 2000).
    ("ride_realtime_factor", "BM_RideRealtime", "x", lambda b: b["realtime_factor"]),
    # The ride's physics step, ours over raw Bullet with the same bodies and rays (goal <= 1.5).
    ("physics_overhead_ratio", "BM_RidePhysicsOverhead", "x", lambda b: b["overhead_ratio"]),
    # The rider's animation and IK on the bicycle in one frame (goal < 50).
    ("animator_us_per_rider", "BM_RiderAnimator", "us", lambda b: real_time(b, "us")),
    # A coasting back flip's highest rise above its take-off (a figure, not a goal).
    ("flip_apex_m", "BM_StuntFlip", "m", lambda b: b["apex_m"]),
    # Handling on flat ground (figures, not goals): coasting from 28 km/h, and
    # the front brake's stop from 30 km/h after full-power pedalling.
    ("coast_decel_mps2", "BM_BikeHandling", "m/s2", lambda b: b["coast_decel_mps2"]),
    ("brake_after_full_power_m", "BM_BikeHandling", "m", lambda b: b["brake_after_full_power_m"]),
    # One frame of the splash video decoded and converted at its own size (goal well under 1/24 s).
    ("video_decode_ms_per_frame", "BM_VideoDecode", "ms", lambda b: real_time(b, "ms")),
]


def format_value(value):
    """Three significant digits, without exponent notation for usual sizes."""
    if value >= 100:
        return f"{value:.0f}"
    if value >= 10:
        return f"{value:.1f}"
    return f"{value:.3g}"


def main(argv):
    args = argv[1:]
    allow_missing = "--allow-missing" in args
    args = [a for a in args if a != "--allow-missing"]
    figure_files = []
    while "--figures" in args:
        at = args.index("--figures")
        if at + 1 >= len(args):
            args = []
            break
        figure_files.append(args[at + 1])
        del args[at:at + 2]
    if len(args) != 1:
        print("usage: summary.py [--allow-missing] [--figures FILE]... RESULTS.json", file=sys.stderr)
        return 2
    try:
        with open(args[0], encoding="utf-8") as f:
            results = json.load(f)
    except (OSError, ValueError) as e:
        print(f"summary: cannot read {args[0]}: {e}", file=sys.stderr)
        return 1

    # Aggregates (mean, median, ...) appear when repetitions are asked for;
    # the mean is the figure then, else the single run.
    by_name = {}
    for bench in results.get("benchmarks", []):
        name = bench.get("run_name", bench.get("name"))
        if bench.get("run_type") == "aggregate" and bench.get("aggregate_name") != "mean":
            continue
        if bench.get("run_type") == "aggregate" or name not in by_name:
            by_name[name] = bench

    status = 0
    for figure, bench_name, unit, value_of in FIGURES:
        bench = by_name.get(bench_name)
        if bench is None:
            print(f"{figure}: not run ({bench_name})")
            if not allow_missing:
                status = 1
        elif bench.get("error_occurred"):
            print(f"{figure}: failed ({bench_name}: {bench.get('error_message', 'error')})")
            status = 1
        else:
            try:
                print(f"{figure}: {format_value(value_of(bench))} {unit}")
            except (KeyError, ZeroDivisionError) as e:
                print(f"{figure}: failed ({bench_name} lacks {e})")
                status = 1
    for path in figure_files:
        try:
            with open(path, encoding="utf-8") as f:
                lines = [line.rstrip("\n") for line in f if line.strip()]
        except OSError as e:
            lines = [f"{path}: failed ({e})"]
        for line in lines:
            print(line)
            if "failed" in line:
                status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
