#!/usr/bin/env bash
# Starts the built editor in a real X server with note A, then starts the
# program again with note B: the second start must hand B to the first
# window and end at once. The first window then holds B on a new page (typed
# at and saved there, with A untouched) and lists B before A among its recent
# files. "--new-window" starts a second window instead, and a socket left by
# an editor that was killed does not stop the next editor from taking files.
# Usage: OneWindowEndToEnd.sh PATH-TO-lumora
set -euo pipefail

if [[ "${1:-}" != --inside ]]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp "$1" "$work/lumora"  # its settings file then lives beside it
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$work"
fi
work=$2
# The editor's socket goes into the user's runtime folder: a private one, so
# that an editor the developer runs is not joined.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
# The desktop libraries' leaks are not ours; their count would read as a
# message on standard error.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

note() {  # file, caption of its one box
  printf '{ "selectIndex" : 0, "drawStartIndex" : 0, "sheets" : [{ "caption" : "Sheet1", "diagram" : { "diagramType" : "transitionDiagram", "rootShapes" : [{ "caption" : "%s", "font" : { "name" : "ＭＳ ゴシック", "size" : 9, "charSet" : 128, "color" : -2147483640, "bold" : False, "italic" : False, "strikeOut" : False, "underline" : False }, "shapes" : [] }] } }] }' "$2" >"$1"
}
a="$work/A.lumo"
b="$work/B.lumo"
note "$a" A
note "$b" B
a_before=$(cat "$a")

fail=0
check() {  # description, expected, actual
  if [[ "$2" != "$3" ]]; then
    echo "$1 differs"; echo " expected: $2"; echo " actual:   $3"; fail=1
  fi
}
windows() { xdotool search --onlyvisible --name 'Lumora$' 2>/dev/null | wc -l; }
wait_windows() {  # count
  for _ in $(seq 100); do [[ $(windows) -eq $1 ]] && return 0; sleep 0.2; done
  return 1
}

"$work/lumora" "$a" 2>"$work/first.stderr" &
first=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Lumora$' | head -1)

# The second start: relative name, another working folder. It ends by
# itself (no window of its own; the count below shows it); its time is not
# measured here, since a loaded machine or the sanitizer build starts any
# program slowly.
status=0
(cd "$work" && timeout 10 "$work/lumora" B.lumo 2>"$work/second.stderr") || status=$?
check "second start's exit status" 0 "$status"
sleep 0.5
check "visible windows after the second start" 1 "$(windows)"

# B is the page on show in the first window: a child box typed there is saved into B.
xdotool windowfocus --sync "$window"
sleep 0.3
xdotool key --delay 60 Tab; sleep 0.3
xdotool type --delay 120 "c"; sleep 0.3
xdotool key --delay 60 Escape ctrl+s; sleep 0.5

# A separate editor when asked for one; it is closed again at once.
"$work/lumora" --new-window 2>"$work/third.stderr" &
third=$!
wait_windows 2 || { echo "--new-window opened no second window"; fail=1; }
kill -TERM "$third"
wait "$third" || { echo "the separate editor ended with status $?"; fail=1; }

kill -TERM "$first"
wait "$first" || { echo "the first editor ended with status $?"; cat "$work/first.stderr"; fail=1; }

expected_b=$(note /dev/stdout B | sed 's/"shapes" : \[\]/"shapes" : [{ "caption" : "c", "font" : { "name" : "ＭＳ ゴシック", "size" : 9, "charSet" : 128, "color" : -2147483640, "bold" : False, "italic" : False, "strikeOut" : False, "underline" : False }, "shapes" : [] }]/')
check "note B" "$expected_b" "$(cat "$b")"
check "note A" "$a_before" "$(cat "$a")"
settings=$(cat "$work/lumora.conf" 2>/dev/null || echo "(no settings file)")
# The recent files, without the members that follow them (the outline's).
history=$(sed 's/.*"History" : //; s/, "Outline" : .*/ }/' <<<"$settings")
check "recent files" "{ \"Item0\" : \"${b//\//\\/}\", \"Item1\" : \"${a//\//\\/}\" } }" "$history"

# A killed editor leaves its socket behind; the next editor takes the name
# over, and a start after it hands its file to that editor.
"$work/lumora" "$a" 2>/dev/null &
killed=$!
wait_windows 1 || { echo "the editor to be killed did not show"; fail=1; }
kill -KILL "$killed"; wait "$killed" 2>/dev/null || true
ls "$XDG_RUNTIME_DIR"/lumora-*.socket >/dev/null || { echo "no socket was left behind"; fail=1; }
rm "$work/lumora.conf"
"$work/lumora" 2>"$work/fourth.stderr" &
fourth=$!
wait_windows 1 || { echo "the editor after the killed one did not show"; fail=1; }
status=0
timeout 10 "$work/lumora" "$b" || status=$?
check "exit status of a start beside the new editor" 0 "$status"
kill -TERM "$fourth"
wait "$fourth" || { echo "the editor after the killed one ended with status $?"; fail=1; }
# It was started without files and then took B: B is its most recent file.
check "recent files of the editor after the killed one" "\"Item0\" : \"${b//\//\\/}\"" \
  "$(grep -o '"Item0" : "[^"]*"' "$work/lumora.conf")"

for f in second third fourth; do
  if [[ -s "$work/$f.stderr" ]]; then echo "$f start wrote to standard error:"; cat "$work/$f.stderr"; fail=1; fi
done
[[ $fail -eq 0 ]] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
