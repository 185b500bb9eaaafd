#!/usr/bin/env bash
# A level that needs skill: a rider who only holds Up (pedal) from the start,
# never steering, braking or hopping, rides it headless with a save folder of
# its own. The run passes only when that ride ends Fail (exit 1); a Complete
# (exit 0) means the level is won without skill, and 2 that it could not ride.
# usage: hold_up_level.sh FREEWHEEL MODE LEVEL
set -uo pipefail
if [[ $# -ne 3 ]]; then
  echo "usage: hold_up_level.sh FREEWHEEL MODE LEVEL" >&2
  exit 2
fi
data=$(mktemp -d "${TMPDIR:-/tmp}/freewheel-holdup-XXXXXX")
trap 'rm -rf "$data"' EXIT
"$1" --headless --ride "$2" "$3" --autopilot --hold-up --seed 1 --data-dir "$data"
status=$?
if [[ $status -eq 1 ]]; then
  exit 0
fi
echo "hold_up_level.sh: holding Up alone ended with status $status (1 wanted: the ride fails)" >&2
exit 1
