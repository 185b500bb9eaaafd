#!/usr/bin/env bash
# Fails when a lower layer includes a higher one (engine -> sdk/game, sdk -> game),
# including through relative paths that the per-layer include roots cannot stop.
set -u
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2
game='(ride|bike|characters|frontend|ads|services|app)/'
bad=$(grep -rnE "#include *[\"<](\.\./)*(sdk/|$game)" engine || true)
bad+=$(grep -rnE "#include *[\"<](\.\./)*$game" sdk || true)
# Inside the engine: the objects and their type table (core) never need field reflection.
bad+=$(grep -rnE "#include *[\"<](\.\./)*(engine/)?reflect/" engine/core || true)
if [ -n "$bad" ]; then
  echo "wrong-way includes:"; echo "$bad"; exit 1
fi
echo "layers ok"
