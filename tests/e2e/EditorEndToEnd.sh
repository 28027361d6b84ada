#!/usr/bin/env bash
# Starts the built editor in a real X server with a note on its command line,
# builds a diagram from the keyboard with xdotool (Japanese captions typed as
# Unicode), saves with Ctrl+S, lets the editor close, and checks the saved
# note's bytes and the settings file. The program is copied into a temporary
# folder so that its settings file lives there.
# Usage: EditorEndToEnd.sh PATH-TO-lumora
set -euo pipefail

source "$(dirname "$0")/EditorSession.sh"
e2e_enter_x_server "$0" "$@"
e2e_start plan.lumo "$(box A False "")"

keys Tab            # a child of A, its caption editor open
typed "子"
keys Escape
keys Insert         # a box between A and 子
typed "間"
keys Escape
keys ctrl+Insert    # a sibling of 間: the last child of A
typed "兄"
keys Escape
keys Up Right       # from 兄 to 間, then to its child 子
keys Delete         # 子 goes; 間 takes the selection
keys ctrl+b         # 間 in bold
keys ctrl+s

e2e_stop            # the window closes as its close button would
fail=0
e2e_expect_file "saved note" "$(document "$(box A False "$(box 間 True ""), $(box 兄 False "")")")" "$note"
e2e_expect_file "settings" "{ \"Screen\" : { \"Top\" : 165, \"Left\" : 221, \"Width\" : 864, \"Height\" : 649 }, \"History\" : { \"Item0\" : \"${note//\//\\/}\" } }" "$work/lumora.conf"
e2e_finish
