#!/usr/bin/env bash
# Fails when a folder includes one it may not use: a higher layer or game
# folder, or a peer. The arrows come from ARROWS, the table CMake writes from
# FW_LAYER_TABLE (build/layers/arrows.txt), one line per folder:
#   <folder>: <folders it may include>
# Every folder named in the table is checked against it, including through
# relative paths ("../ride/...") that the per-folder include roots cannot stop.
# Usage: check_layers.sh [ROOT [ARROWS]] (ARROWS defaults to the one in
# ROOT's build folder, FREEWHEEL_BUILD_DIR or ROOT/build)
set -u
root=${1:-$(dirname "$0")/..}
arrows=${2:-${FREEWHEEL_BUILD_DIR:-$root/build}/layers/arrows.txt}
if [ -z "$arrows" ] || [ ! -r "$arrows" ]; then
  echo "usage: check_layers.sh ROOT ARROWS (the arrows table CMake writes, build/layers/arrows.txt)" >&2
  exit 2
fi
arrows=$(cd "$(dirname "$arrows")" && pwd)/$(basename "$arrows")
cd "$root" || exit 2

declare -A uses=()
while IFS= read -r line; do
  line=${line%%#*}
  [[ $line == *:* ]] || continue
  folder=${line%%:*}
  folder=${folder//[[:space:]]/}
  [ -n "$folder" ] || continue
  uses[$folder]=${line#*:}
done <"$arrows"
if [ ${#uses[@]} -eq 0 ]; then
  echo "no arrows in $arrows" >&2
  exit 2
fi

bad=""
for folder in "${!uses[@]}"; do
  [ -d "$folder" ] || continue
  forbidden=()
  for other in "${!uses[@]}"; do
    [ "$other" = "$folder" ] && continue
    case " ${uses[$folder]} " in *" $other "*) continue ;; esac
    forbidden+=("$other")
  done
  [ ${#forbidden[@]} -gt 0 ] || continue
  pattern=$(IFS='|'; echo "${forbidden[*]}")
  found=$(grep -rnE "#[[:space:]]*include[[:space:]]*[\"<](\.\./)*($pattern)/" "$folder" || true)
  [ -n "$found" ] && bad+="$found"$'\n'
done
# Inside the engine: the objects and their type table (core) never need field reflection.
core_reflect=$(grep -rnE "#[[:space:]]*include[[:space:]]*[\"<](\.\./)*(engine/)?reflect/" engine/core || true)
[ -n "$core_reflect" ] && bad+="$core_reflect"$'\n'
if [ -n "$bad" ]; then
  echo "wrong-way includes:"
  printf '%s' "$bad" | sort
  exit 1
fi
echo "layers ok"
