#!/usr/bin/env bash
# Starts the built editor in a real X server with a note on its command line,
# builds a diagram from the keyboard with xdotool (Japanese captions typed as
# Unicode), saves with Ctrl+S, lets the editor close, and checks the saved
# note's bytes and the settings file; then types random keys at a second
# session and checks that it lives on and saves a note that opens. The program is copied into a temporary
# folder so that its settings file lives there.
# Usage: EditorEndToEnd.sh PATH-TO-lumora
set -euo pipefail

if [[ "${1:-}" != --inside ]]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp "$1" "$work/lumora"
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$work"
fi
work=$2
note="$work/plan.lumo"

font() {  # the font object of a box: bold True or False
  printf '{ "name" : "ＭＳ ゴシック", "size" : 9, "charSet" : 128, "color" : -2147483640, "bold" : %s, "italic" : False, "strikeOut" : False, "underline" : False }' "$1"
}
box() {  # caption, bold, children
  printf '{ "caption" : "%s", "font" : %s, "shapes" : [%s] }' "$1" "$(font "$2")" "$3"
}
document() {  # the root boxes
  printf '{ "selectIndex" : 0, "drawStartIndex" : 0, "sheets" : [{ "caption" : "Sheet1", "diagram" : { "diagramType" : "transitionDiagram", "rootShapes" : [%s] } }] }' "$1"
}
document "$(box A False "")" >"$note"

export QT_QPA_PLATFORM=xcb
# In the sanitizer build, leaks of the desktop libraries are not ours.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"$work/lumora" "$note" 2>"$work/stderr" &
pid=$!
# The title names the note on show: "<page caption> - Lumora".
window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Lumora$' | head -1)
xdotool windowfocus --sync "$window"
sleep 0.5

keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
typed() { xdotool type --delay 120 "$1"; sleep 0.3; }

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

kill -TERM "$pid"   # the window closes as its close button would
status=0
wait "$pid" || status=$?

fail=0
expected=$(document "$(box A False "$(box 間 True ""), $(box 兄 False "")")")
actual=$(cat "$note")
if [[ "$actual" != "$expected" ]]; then
  echo "saved note differs"; echo " expected: $expected"; echo " actual:   $actual"; fail=1
fi
settings=$(cat "$work/lumora.conf" 2>/dev/null || echo "(no settings file)")
expected_settings="{ \"Screen\" : { \"Top\" : 165, \"Left\" : 221, \"Width\" : 864, \"Height\" : 649 }, \"History\" : { \"Item0\" : \"${note//\//\\/}\" } }"
if [[ "$settings" != "$expected_settings" ]]; then
  echo "settings differ"; echo " expected: $expected_settings"; echo " actual:   $settings"; fail=1
fi
if [[ $status -ne 0 ]]; then echo "the editor ended with status $status"; cat "$work/stderr"; fail=1; fi

# Second session: the paste that once crashed the editor (a key reaching the
# hidden caption editor), then a few hundred random keys; the editor must
# still run, and the note it saves must open.
rough="$work/rough.lumo"
document "$(box R False "")" >"$rough"
"$work/lumora" "$rough" 2>"$work/stderr2" &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Lumora$' | head -1)
xdotool windowfocus --sync "$window"
sleep 0.5
printf 'clip' | xclip -selection clipboard 2>/dev/null || true
keys Tab
typed "abc"
keys Escape ctrl+v
random_keys=(Tab shift+Tab Insert ctrl+Insert Delete Left Right Up Down Return F2 Escape
  ctrl+b ctrl+space ctrl+c ctrl+x ctrl+v shift+Insert BackSpace Home End a b x space)
RANDOM=20261215
sequence=()
for ((i = 0; i < 300; i++)); do sequence+=("${random_keys[RANDOM % ${#random_keys[@]}]}"); done
xdotool key --delay 15 "${sequence[@]}"
sleep 0.3
keys Escape Escape ctrl+s
if ! kill -0 "$pid" 2>/dev/null; then
  echo "the editor died under random keys"; cat "$work/stderr2"; fail=1
else
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  if [[ $status -ne 0 ]]; then echo "the editor ended with status $status"; cat "$work/stderr2"; fail=1; fi
fi
if ! QT_QPA_PLATFORM=offscreen "$work/lumora" --dump-layout "$rough" >/dev/null 2>"$work/dump"; then
  echo "the note saved after random keys does not open"; cat "$work/dump"; fail=1
fi

[[ $fail -eq 0 ]] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
