#!/usr/bin/env bash
# The layering check on a small tree of deliberate wrong includes
# (tests/layering/wrong_arrows/): it must fail and name exactly the wrong
# ones, and leave the allowed ones alone.
# Usage: check_wrong_arrows.sh SOURCE_DIR ARROWS
set -u
src=$1
arrows=$2
fixture=$src/tests/layering/wrong_arrows
out=$("$src/tools/check_layers.sh" "$fixture" "$arrows")
status=$?
if [ $status -ne 1 ]; then
  echo "check_layers.sh exited $status on the fixture, expected 1:"; echo "$out"; exit 1
fi
if ! diff <(echo "$out") "$fixture/expected.txt"; then
  echo "check_layers.sh did not report exactly the fixture's wrong includes"; exit 1
fi
echo "wrong arrows reported"
