#!/usr/bin/env bash
# Undo and redo in the real editor: a box added and captioned, deleted, the
# delete and the caption taken back, the caption made again, then saved.
# Usage: UndoEndToEnd.sh PATH-TO-lumora
set -euo pipefail
source "$(dirname "$0")/EditorSession.sh"
e2e_enter_x_server "$0" "$@"
e2e_start undo.lumo "$(box A False "")"

keys Tab            # a child of A, its caption editor open
typed "abc"         # letters the keyboard map has: no remapping race
keys Escape
keys Delete         # abc goes; A takes the selection
keys ctrl+z         # abc comes back
keys ctrl+z         # its caption goes
keys ctrl+y         # and comes again
keys ctrl+s

e2e_stop
fail=0
e2e_expect_file "saved note" "$(document "$(box A False "$(box abc False "")")")" "$note"
e2e_finish
