#!/usr/bin/env python3
"""Replay figures: every shipped level and time trial ridden headless by the autopilot
(recording its replay, as every ride does), then verified headless.

  replay_bytes_per_min           replay file bytes per minute of riding (goal <= 64 KiB)
  replay_verify_realtime_factor  ridden seconds per second of --verify (higher is quicker)

Riding minutes are the frames' real seconds (60 frames a second headless).
Writes "name: value unit" lines to --figures; exits 1 when a replay does not verify."""
import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--figures", required=True)
    args = parser.parse_args()
    game = os.path.join(args.build_dir, "freewheel")
    total_bytes = 0
    total_seconds = 0.0
    verify_wall = 0.0
    failed = []
    for mode, level_set in ((1, "SeaTracks"), (2, "FunMode"), (3, "TimeTrial")):
        levels = sorted(glob.glob(os.path.join(os.path.dirname(__file__), "..", "content", "levels", level_set,
                                               "[0-9][0-9].json")))
        for level_file in levels:
            level = int(os.path.basename(level_file)[:2])
            data = tempfile.mkdtemp(prefix="freewheel-replay-bench-")
            try:
                subprocess.run([game, "--headless", "--ride", str(mode), str(level), "--autopilot", "--seed", "1",
                                "--data-dir", data], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                rides = glob.glob(os.path.join(data, "replays", "ride-*.fwreplay"))
                if len(rides) != 1:
                    failed.append(f"{level_set} {level}: no replay")
                    continue
                start = time.monotonic()
                run = subprocess.run([game, "--headless", "--replay", rides[0], "--verify"],
                                     capture_output=True, text=True)
                verify_wall += time.monotonic() - start
                match = re.search(r"frames=(\d+)", run.stdout)
                if run.returncode != 0 or match is None:
                    failed.append(f"{level_set} {level}: {run.stdout.strip()}")
                    continue
                total_bytes += os.path.getsize(rides[0])
                total_seconds += int(match.group(1)) / 60.0
            finally:
                shutil.rmtree(data, ignore_errors=True)
    with open(args.figures, "w") as out:
        if total_seconds > 0:
            out.write(f"replay_bytes_per_min: {total_bytes / (total_seconds / 60.0):.0f} bytes\n")
            out.write(f"replay_verify_realtime_factor: {total_seconds / max(verify_wall, 1e-9):.1f} x\n")
        else:
            out.write("replay_bytes_per_min: not measured\nreplay_verify_realtime_factor: not measured\n")
    for f in failed:
        print("replay bench:", f, file=sys.stderr)
    return 1 if failed or total_seconds == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
