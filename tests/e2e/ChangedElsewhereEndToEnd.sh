#!/usr/bin/env bash
# A note's file changed by another program while the editor has it open:
# with unsaved changes, a bar tells of it without taking the keyboard, and
# Ctrl+S asks before it overwrites the file (Escape keeps the other
# program's file, Return overwrites it); without unsaved changes, the editor
# offers to read the file again.
# Usage: ChangedElsewhereEndToEnd.sh PATH-TO-lumora
set -euo pipefail
source "$(dirname "$0")/EditorSession.sh"
e2e_enter_x_server "$0" "$@"
e2e_start elsewhere.lumo "$(box A False "")"
fail=0

keys Tab
typed "mine"
keys Escape
theirs=$(document "$(box theirs False "")")
printf '%s' "$theirs" >"$note"
# The bar tells of the change at once and asks nothing: typing goes on.
sleep 1
keys Tab
typed "more"
keys Escape
save_over_changed_file "$theirs" "$note"
mine=$(document "$(box A False "$(box mine False "$(box more False "")")")")
e2e_expect_file "the note saved over it" "$mine" "$note"

# Nothing unsaved now: a new change on disk is offered, and read on Return.
printf '%s' "$(document "$(box again False "")")" >"$note"
expect_question "再読み込みの確認"
keys Return
# Without a window manager nobody hands the keyboard back to the window.
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name 'Lumora$' | head -1)"
keys Tab
typed "new"
keys Escape ctrl+s
e2e_stop
e2e_expect_file "the reloaded note, edited and saved" "$(document "$(box again False "$(box new False "")")")" "$note"
e2e_finish
