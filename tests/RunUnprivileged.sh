#!/usr/bin/env bash
# Runs the tests that only mean something for a user whom permissions bind
# (they skip for root, and CI runs as root) as the user nobody.
# Usage: RunUnprivileged.sh TEST-PROGRAM GTEST-FILTER
# The program is copied into a folder of its own, so that nobody reaches it
# wherever the build lies; its temporary files go to a folder nobody owns.
# Exit 77 (skipped) when root has no setpriv to become nobody.
set -euo pipefail
program=$1
filter=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$program" "$work/tests"
mkdir "$work/home"

as_user=()
if [[ $(id -u) == 0 ]]; then
  command -v setpriv >/dev/null || { echo "setpriv is missing: cannot run as nobody" >&2; exit 77; }
  chown nobody:nogroup "$work/home"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

log="$work/log"
status=0
"${as_user[@]}" env -u XDG_RUNTIME_DIR HOME="$work/home" TMPDIR="$work/home" QT_QPA_PLATFORM=offscreen \
  "$work/tests" --gtest_filter="$filter" >"$log" 2>&1 || status=$?
cat "$log"
# A test that skipped here was not run at all: that is a failure of this run.
if grep -q '^\[  SKIPPED \]' "$log"; then
  echo "RunUnprivileged: tests skipped although not run as root" >&2
  exit 1
fi
if ! grep -q '^\[  PASSED  \]' "$log"; then
  echo "RunUnprivileged: no test of \"$filter\" passed" >&2
  exit 1
fi
exit "$status"
