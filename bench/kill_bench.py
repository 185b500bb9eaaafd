#!/usr/bin/env python3
"""Kills headless autopilot rides and counts the saved values they lose.

    kill_runs         rides killed with SIGKILL at seeded moments (goal 200)
    kill_lost_writes  values the game logged as committed that the store lacked
                      after a kill, or coins and recorded levels that went down (goal 0)

The kills are the app test ProgressSurvivesKill.KilledRidesKeepEveryCommittedWrite
(tests/app/ProgressKillTest.cpp), run on its own; it writes both figures to the
file named in FREEWHEEL_KILL_FIGURES.

Usage: kill_bench.py [--build-dir DIR] [--figures FILE] [--runs N] [--seed N]
--figures writes the figure lines to FILE instead of stdout. Exits 1 when the
test failed or gave no figures.
"""
import argparse
import os
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TEST = "ProgressSurvivesKill.KilledRidesKeepEveryCommittedWrite"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", default=str(ROOT / "build"))
    parser.add_argument("--figures", default=None)
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="freewheel-kill-") as work:
        figures = Path(work) / "figures.txt"
        env = dict(os.environ, FREEWHEEL_KILL_FIGURES=str(figures), FREEWHEEL_KILL_RUNS=str(args.runs))
        if args.seed is not None:
            env["FREEWHEEL_KILL_SEED"] = str(args.seed)
        run = subprocess.run([str(Path(args.build_dir) / "tests" / "app_tests"), f"--gtest_filter={TEST}"],
                             env=env, capture_output=True, text=True, timeout=900)
        text = figures.read_text(encoding="utf-8") if figures.exists() else ""
    status = 0
    if run.returncode != 0 or not text:
        # The test's own failure lines say what was lost and where.
        failures = [line for line in run.stdout.splitlines() if not line.startswith("[debug]")]
        print("\n".join(failures[-60:]), file=sys.stderr)
        status = 1
    if not text:
        text = "kill_runs: failed (no figures)\nkill_lost_writes: failed (no figures)\n"
    if args.figures:
        Path(args.figures).write_text(text, encoding="utf-8")
    else:
        sys.stdout.write(text)
    return status


if __name__ == "__main__":
    sys.exit(main())
