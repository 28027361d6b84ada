# Shared by the end-to-end scripts (sourced): a real X server, the editor
# copied into a temporary folder (its settings file lives there), note
# documents as the editor writes them, and keys typed with xdotool.
# The script that sources this runs itself again inside xvfb-run.

# Call first with the script's own path and arguments: "$0" "$@".
e2e_enter_x_server() {
  local script=$1
  shift
  if [[ "${1:-}" != --inside ]]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cp "$1" "$work/lumora"
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$script" --inside "$work"
  fi
  work=$2
}

font() {  # the font object of a box: bold True or False
  printf '{ "name" : "ＭＳ ゴシック", "size" : 9, "charSet" : 128, "color" : -2147483640, "bold" : %s, "italic" : False, "strikeOut" : False, "underline" : False }' "$1"
}
box() {  # caption, bold, children
  printf '{ "caption" : "%s", "font" : %s, "shapes" : [%s] }' "$1" "$(font "$2")" "$3"
}
document() {  # the root boxes
  printf '{ "selectIndex" : 0, "drawStartIndex" : 0, "sheets" : [{ "caption" : "Sheet1", "diagram" : { "diagramType" : "transitionDiagram", "rootShapes" : [%s] } }] }' "$1"
}

# Writes the note NAME with the root boxes given, starts the editor on it and
# waits for its window: sets note, pid and editor_window.
e2e_start() {
  note="$work/$1"
  document "$2" >"$note"
  export QT_QPA_PLATFORM=xcb
  # In the sanitizer build, leaks of the desktop libraries are not ours.
  export LSAN_OPTIONS="suppressions=$(dirname "${BASH_SOURCE[0]}")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  "$work/lumora" "$note" 2>"$work/stderr" &
  pid=$!
  local window
  # The title names the note on show: "<page caption> - Lumora".
  window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Lumora$' | head -1)
  xdotool windowfocus --sync "$window"
  editor_window=$window
  sleep 0.5
}

# Gives the keyboard to the dialog the editor put up, its visible window
# other than the main one (no window manager does): sets fail if none comes.
e2e_focus_dialog() {
  local w i
  for ((i = 0; i < 50; i++)); do
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      if [[ "$w" != "$editor_window" ]]; then
        xdotool windowfocus --sync "$w"
        sleep 0.3
        return 0
      fi
    done
    sleep 0.2
  done
  echo "no dialog came up"
  fail=1
}

# Waits for the window whose title is the question's caption and gives it
# the keyboard (no window manager does): sets fail if none comes.
expect_question() {
  local dialog
  if dialog=$(timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | head -1); then
    xdotool windowfocus --sync "$dialog"
  else
    echo "no question \"$1\""; fail=1
  fi
  sleep 0.3
}

# Ctrl+S on a note whose file another program changed: the question comes,
# Escape keeps their file (THEIRS, checked in NOTE), the second Ctrl+S and
# Return write over it.
save_over_changed_file() {
  keys ctrl+s
  expect_question "上書きの確認"
  keys Escape
  e2e_expect_file "the other program's file after cancel" "$1" "$2"
  keys ctrl+s
  expect_question "上書きの確認"
  keys Return
}

keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
typed() { xdotool type --delay 120 "$1"; sleep 0.3; }

# Closes the window as its close button would: sets status.
e2e_stop() {
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
}

# Compares a file's bytes with the expected text: sets fail on a difference.
e2e_expect_file() {
  local what=$1 expected=$2 actual
  actual=$(cat "$3" 2>/dev/null || echo "(no file)")
  if [[ "$actual" != "$expected" ]]; then
    echo "$what differs"; echo " expected: $expected"; echo " actual:   $actual"; fail=1
  fi
}

# The end: the editor's exit status counts too.
e2e_finish() {
  if [[ $status -ne 0 ]]; then echo "the editor ended with status $status"; cat "$work/stderr"; fail=1; fi
  [[ $fail -eq 0 ]] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
  exit $fail
}
