#!/usr/bin/env bash
# Recovery after a crash in the real editor: a box added and captioned, the
# copy written (LUMORA_RECOVERY_INTERVAL_MS shortens the interval to half a
# second), the editor killed with SIGKILL, the note's file written by another
# program, the editor started again on the same data folder, the copy
# restored with Return (the default button) and saved with Ctrl+S under the
# note's own name: asked first, since the file changed after the note last
# saw it (Escape keeps the other program's file, Return overwrites it). The
# copy is the user's alone (0600).
# Usage: RecoveryEndToEnd.sh PATH-TO-lumora
set -euo pipefail
source "$(dirname "$0")/EditorSession.sh"
e2e_enter_x_server "$0" "$@"
export XDG_DATA_HOME="$work/data" LUMORA_RECOVERY_INTERVAL_MS=500
e2e_start recovery.lumo "$(box A False "")"
fail=0

keys Tab            # a child of A, its caption editor open
typed "abc"
keys Escape
sleep 1.5           # past the interval
copies=$("$work/lumora" --recover-list | wc -l)
[[ $copies -eq 1 ]] || { echo "expected one recovery copy, found $copies"; fail=1; }
mode=$(stat -c %a "$("$work/lumora" --recover-list | cut -f4)")
[[ $mode == 600 ]] || { echo "the recovery copy's mode is $mode, not 600"; fail=1; }
kill -KILL "$pid"
wait "$pid" || true
theirs=$(document "$(box theirs False "")")
printf '%s' "$theirs" >"$note"

"$work/lumora" 2>"$work/stderr" &
pid=$!
timeout 20 xdotool search --sync --onlyvisible --name '^Lumora$' >/dev/null
sleep 1.5
# The question is the newest window of that name.
dialog=$(xdotool search --onlyvisible --name '^Lumora$' | tail -1)
xdotool windowfocus --sync "$dialog"
keys Return         # 復元する
save_over_changed_file "$theirs" "$note"

e2e_stop
e2e_expect_file "saved note" "$(document "$(box A False "$(box abc False "")")")" "$note"
left=$("$work/lumora" --recover-list | wc -l)
[[ $left -eq 0 ]] || { echo "$left recovery copies left after the save and a normal exit"; fail=1; }
e2e_finish
