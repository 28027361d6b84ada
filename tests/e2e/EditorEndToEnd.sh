#!/usr/bin/env bash
# Starts the built editor in a real X server with a note on its command line,
# builds a diagram from the keyboard with xdotool (Japanese captions typed as
# Unicode), cuts and pastes a subtree, saves with Ctrl+S and under a name
# with Ctrl+Shift+S, lets the editor close, and checks the saved notes' bytes
# and the settings file; then types random keys at a second session and
# checks that it lives on and saves a note that opens. The program is copied
# into a temporary folder so that its settings file lives there.
# Usage: EditorEndToEnd.sh PATH-TO-lumora
set -euo pipefail

source "$(dirname "$0")/EditorSession.sh"
e2e_enter_x_server "$0" "$@"
e2e_start plan.lumo "$(box A False "")"
fail=0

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
keys Down Tab       # a child of 兄
typed "孫"
keys Escape
keys Left ctrl+x    # 兄 goes with 孫; A takes the selection
keys ctrl+v         # both come back once, as the last child of A
keys ctrl+s
keys ctrl+shift+s   # asks for a name
e2e_focus_dialog
keys ctrl+a
typed "$work/copy.lumo"
keys Return

e2e_stop            # the window closes as its close button would
saved=$(document "$(box A False "$(box 間 True ""), $(box 兄 False "$(box 孫 False "")")")")
e2e_expect_file "saved note" "$saved" "$note"
copy="$work/copy.lumo"
e2e_expect_file "note saved under a name" "$saved" "$copy"
e2e_expect_file "settings" "{ \"Screen\" : { \"Top\" : 165, \"Left\" : 221, \"Width\" : 864, \"Height\" : 649 }, \"History\" : { \"Item0\" : \"${copy//\//\\/}\", \"Item1\" : \"${note//\//\\/}\" }, \"Outline\" : { \"Visible\" : 0 } }" "$work/lumora.conf"
if [[ $status -ne 0 ]]; then echo "the editor ended with status $status"; cat "$work/stderr"; fail=1; fi

# Second session: the paste that once crashed the editor (a key reaching the
# hidden caption editor), then a few hundred random keys; the editor must
# still run, and the note it saves must open.
printf 'clip' | xclip -selection clipboard 2>/dev/null || true
e2e_start rough.lumo "$(box R False "")"
keys Tab
typed "abc"
keys Escape ctrl+v
random_keys=(Tab shift+Tab Insert ctrl+Insert Delete Left Right Up Down Return F2 Escape
  ctrl+b ctrl+space ctrl+c ctrl+x ctrl+v ctrl+z ctrl+y shift+Insert BackSpace Home End a b x space
  ctrl+plus ctrl+equal ctrl+minus ctrl+0 Prior Next ctrl+Home ctrl+End)
RANDOM=20261215
sequence=()
for ((i = 0; i < 300; i++)); do sequence+=("${random_keys[RANDOM % ${#random_keys[@]}]}"); done
xdotool key --delay 15 "${sequence[@]}"
sleep 0.3
keys Escape Escape ctrl+s
if kill -0 "$pid" 2>/dev/null; then
  e2e_stop
else
  echo "the editor died under random keys"; cat "$work/stderr"; fail=1; status=0
fi
if ! QT_QPA_PLATFORM=offscreen "$work/lumora" --dump-layout "$note" >/dev/null 2>"$work/dump"; then
  echo "the note saved after random keys does not open"; cat "$work/dump"; fail=1
fi
e2e_finish
