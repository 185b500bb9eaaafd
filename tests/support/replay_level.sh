#!/usr/bin/env bash
# A standing determinism check of one shipped level: the autopilot rides it
# headless (recording its replay, as every ride does), then the replay is
# ridden again headless with --verify, which passes only when it ends with
# the recorded outcome, time and coins and the bicycle at the recorded,
# bit-identical position every second.
# usage: replay_level.sh FREEWHEEL MODE LEVEL
set -euo pipefail
if [[ $# -ne 3 ]]; then
  echo "usage: replay_level.sh FREEWHEEL MODE LEVEL" >&2
  exit 2
fi
data=$(mktemp -d "${TMPDIR:-/tmp}/freewheel-replay-XXXXXX")
trap 'rm -rf "$data"' EXIT
# The ride's outcome is the level test's business; a Fail replays as well.
"$1" --headless --ride "$2" "$3" --autopilot --seed 1 --data-dir "$data" >/dev/null || true
shopt -s nullglob
rides=("$data"/replays/ride-*.fwreplay)
if [[ ${#rides[@]} -ne 1 ]]; then
  echo "replay_level.sh: the ride left ${#rides[@]} replays in $data/replays (want 1)" >&2
  exit 1
fi
"$1" --headless --replay "${rides[0]}" --verify
