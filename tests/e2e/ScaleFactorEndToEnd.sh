#!/usr/bin/env bash
# Window bounds at a scale factor of 2: the editor starts twice with the same
# settings file, and what the second start saves is what the first saved,
# which is what the file held before (the window fits the screen).
# Usage: ScaleFactorEndToEnd.sh PATH-TO-lumora
set -euo pipefail
source "$(dirname "$0")/EditorSession.sh"
e2e_enter_x_server "$0" "$@"
export QT_SCALE_FACTOR=2

bounds() { grep -o '"Screen" : {[^}]*}' "$work/lumora.conf" 2>/dev/null || echo "(no bounds)"; }

# 1280x1024 pixels are 640x512 at this scale: the window fits.
saved='"Screen" : { "Top" : 40, "Left" : 30, "Width" : 500, "Height" : 400 }'
echo "{ $saved }" >"$work/lumora.conf"
fail=0
e2e_start first.lumo "$(box A False "")"
e2e_stop
[[ $status -eq 0 ]] || { echo "the first editor ended with status $status"; cat "$work/stderr"; fail=1; }
first=$(bounds)
e2e_expect_file "bounds after the first start" "$saved" <(echo "$first")
e2e_start second.lumo "$(box B False "")"
e2e_stop
e2e_expect_file "bounds after the second start" "$first" <(bounds)
e2e_finish
