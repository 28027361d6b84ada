#!/usr/bin/env bash
# The diagram as a screen reader reads it through AT-SPI: the real editor in
# Xvfb with its own desktop bus and Qt's bridge on; moving the selection by
# keys changes the name of the focused object, and a committed caption is
# read under its new name (read with Debian's pyatspi).
# Usage: ScreenReaderEndToEnd.sh PATH-TO-lumora
set -euo pipefail
[[ -n "${LUMORA_TRACE:-}" ]] && set -x
source "$(dirname "$0")/EditorSession.sh"

if [[ "${1:-}" != --inside ]]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp "$1" "$work/lumora"
  # pyatspi is the system Python's.
  export PATH="/usr/bin:/bin:$PATH"
  exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$0" --inside "$work"
fi
work=$2
fail=0

skip() { echo "SKIPPED: $1"; exit 77; }
python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"
# The accessibility bus first: the bridge then finds it at once.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# A(B, C): opening selects C, the last box.
e2e_start "reader.lumo" "$(box A False "$(box B False ""), $(box C False "")")"
read_names=$(timeout 60 python3 -u "$(dirname "$0")/ScreenReaderFocus.py" Up Left Right Return x Escape)
# While the caption is edited the editor has the focus, not a box.
expected=$'C\nB\nA\nB\n(none)\n(none)\nxB'
if [[ "$read_names" != "$expected" ]]; then
  echo "the focused box's names differ"
  echo " expected: $(tr '\n' ' ' <<<"$expected")"
  echo " actual:   $(tr '\n' ' ' <<<"$read_names")"
  fail=1
fi
keys ctrl+s
e2e_stop
e2e_expect_file "the saved note" "$(document "$(box A False "$(box xB False ""), $(box C False "")")")" "$note"
e2e_finish
