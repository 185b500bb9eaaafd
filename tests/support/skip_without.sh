#!/usr/bin/env bash
# Runs a content tool's check when the programs it needs are here; otherwise
# says which one is missing and exits 77, which the test suite counts as skipped
# (SKIP_RETURN_CODE), not passed.
# usage: skip_without.sh PROGRAM... -- COMMAND [ARG...]
set -euo pipefail
needed=()
while [[ $# -gt 0 && "$1" != "--" ]]; do
  needed+=("$1")
  shift
done
if [[ $# -lt 2 ]]; then
  echo "usage: skip_without.sh PROGRAM... -- COMMAND [ARG...]" >&2
  exit 2
fi
shift
for program in ${needed[@]+"${needed[@]}"}; do
  if ! command -v "$program" >/dev/null 2>&1; then
    echo "skipped: $program is not installed (scripts/setup installs it)"
    exit 77
  fi
done
exec "$@"
