#!/usr/bin/env bash
# A standing ride of one shipped level: the autopilot rides it headless with a
# save folder of its own, and the run passes only on exit 0, the game's status
# for a ride that ended Complete (1: Fail, 2: could not ride). The seed is
# fixed (the throwers pick their objects at random), so a failure repeats.
# BICYCLE (optional) is the bicycle's index on the bicycle screen; without it
# the ride is on the bicycle a fresh save starts with.
# usage: ride_level.sh FREEWHEEL MODE LEVEL [BICYCLE]
set -euo pipefail
if [[ $# -lt 3 || $# -gt 4 ]]; then
  echo "usage: ride_level.sh FREEWHEEL MODE LEVEL [BICYCLE]" >&2
  exit 2
fi
bicycle=()
if [[ $# -eq 4 ]]; then bicycle=(--bicycle "$4"); fi
data=$(mktemp -d "${TMPDIR:-/tmp}/freewheel-ride-XXXXXX")
trap 'rm -rf "$data"' EXIT
"$1" --headless --ride "$2" "$3" --autopilot --seed 1 --data-dir "$data" "${bicycle[@]}"
