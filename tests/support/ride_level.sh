#!/usr/bin/env bash
# A standing ride of one shipped level: the autopilot rides it headless with a
# save folder of its own, and the run passes only on exit 0, the game's status
# for a ride that ended Complete (1: Fail, 2: could not ride). The seed is
# fixed (the throwers pick their objects at random), so a failure repeats.
# usage: ride_level.sh FREEWHEEL MODE LEVEL
set -euo pipefail
if [[ $# -ne 3 ]]; then
  echo "usage: ride_level.sh FREEWHEEL MODE LEVEL" >&2
  exit 2
fi
data=$(mktemp -d "${TMPDIR:-/tmp}/freewheel-ride-XXXXXX")
trap 'rm -rf "$data"' EXIT
"$1" --headless --ride "$2" "$3" --autopilot --seed 1 --data-dir "$data"
