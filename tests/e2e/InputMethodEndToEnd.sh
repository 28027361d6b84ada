#!/usr/bin/env bash
# Japanese typed through a real input method: ibus with the Anthy engine in a
# real X server and its own desktop bus. Romaji become a composition, Space
# converts, Return commits; every key of the key map pressed during a
# composition belongs to the input method and never acts on the diagram or
# the note. Each sequence is checked on the saved note; a second editor
# session does the same in a sheet tab's rename editor.
# Usage: InputMethodEndToEnd.sh PATH-TO-lumora
set -euo pipefail
[[ -n "${LUMORA_TRACE:-}" ]] && set -x

if [[ "${1:-}" != --inside ]]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp "$1" "$work/lumora"
  # The engine's launcher runs python3 and needs the system's Python with its gi module.
  export PATH="/usr/bin:/bin:$PATH"
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
  mkdir -p "$HOME"
  exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$0" --inside "$work"
fi
work=$2

skip() { echo "SKIPPED: $1"; exit 77; }
ibus write-cache >/dev/null 2>&1 || skip "ibus cannot write its cache"
# A fresh daemon for each session: Anthy starts in its first input mode, so
# Ctrl+J switches it to hiragana (a daemon kept on would remember the mode).
start_ibus() {
  ibus exit >/dev/null 2>&1 || true
  ibus-daemon -drx --panel=disable || skip "ibus-daemon cannot start"
  for _ in $(seq 50); do ibus engine anthy >/dev/null 2>&1 && break; sleep 0.2; done
  [[ "$(ibus engine 2>/dev/null)" == anthy ]] || skip "ibus cannot switch to the Anthy engine"
}

font='{ "name" : "ＭＳ ゴシック", "size" : 9, "charSet" : 128, "color" : -2147483640, "bold" : False, "italic" : False, "strikeOut" : False, "underline" : False }'
box() {  # caption, children
  printf '{ "caption" : "%s", "font" : %s, "shapes" : [%s] }' "$1" "$font" "$2"
}
document() {  # sheet caption, root boxes
  printf '{ "selectIndex" : 0, "drawStartIndex" : 0, "sheets" : [{ "caption" : "%s", "diagram" : { "diagramType" : "transitionDiagram", "rootShapes" : [%s] } }] }' "$1" "$2"
}

export QT_QPA_PLATFORM=xcb QT_IM_MODULE=ibus
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
keys() { xdotool key --delay 80 "$@"; sleep 0.4; }
romaji() { xdotool type --delay 80 "$1"; sleep 0.4; }

fail=0
start() {  # note file: starts an editor on it and focuses its window
  start_ibus
  "$work/lumora" --new-window "$1" 2>>"$work/stderr" &
  pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Lumora' | head -1)
  xdotool windowfocus --sync "$window"
  sleep 0.8
  ibus engine anthy || true
  sleep 0.3
}
finish() {  # saves with Ctrl+S (outside any composition) and lets the editor close
  keys Escape ctrl+s
  sleep 0.3
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  if [[ $status -ne 0 ]]; then echo "the editor ended with status $status"; cat "$work/stderr"; fail=1; fi
}
expect() {  # what, expected document, file
  local actual
  actual=$(cat "$3")
  if [[ "$actual" != "$2" ]]; then
    echo "$1: saved note differs"; echo " expected: $2"; echo " actual:   $actual"; fail=1
  fi
}

# The saved note's first sheet as "caption(child,child)" lines of its roots,
# each box with its bold flag when set; the IM decides what a key does to a
# composition, so captions are shown as they were saved.
outline() {
  /usr/bin/python3 - "$1" <<'PY'
import json, re, sys
text = open(sys.argv[1], encoding="utf-8").read()
note = json.loads(re.sub(r"\b(True|False)\b", lambda m: m.group(0).lower(), text))
def show(b):
    kids = ",".join(show(c) for c in b["shapes"])
    return json.dumps(b["caption"], ensure_ascii=False) + ("!" if b["font"]["bold"] else "") + (f"({kids})" if kids else "")
sheet = note["sheets"][note["selectIndex"]]
print(sheet["caption"], " ".join(show(b) for b in sheet["diagram"]["rootShapes"]))
PY
}
stamp() { stat -c %y "$1"; }

# A new box's caption typed as romaji, converted with Space and committed
# with Return, then Escape: the caption is the converted text.
note="$work/ime.lumo"
document Sheet1 "$(box A "")" >"$note"
start "$note"
keys Tab            # a child of A, its caption editor open
sleep 0.6           # the input method takes the new focus
keys ctrl+j         # Anthy: hiragana
romaji nihongo
keys space Return   # converted and committed
keys Escape         # the caption is committed
keys ctrl+s
sleep 0.5
expect "caption typed through the input method" "$(document Sheet1 "$(box A "$(box 日本語 "")")")" "$note"

# Every key of the key map pressed during a composition in the caption
# editor: none adds, deletes, moves or embolds a box or saves the note.
saved=$(stamp "$note")
for key in Tab Return Escape Left Right Up Down Insert Delete ctrl+b ctrl+s; do
  keys F2
  romaji ka
  keys "$key"
  keys Escape Escape Escape   # the composition cancelled, the caption committed
  if [[ "$key" == ctrl+s && "$(stamp "$note")" != "$saved" ]]; then
    echo "Ctrl+S during a composition saved the note"; fail=1
  fi
done
keys ctrl+s
sleep 0.5
shape=$(outline "$note")
pattern='^Sheet1 "A"\("[^"\\]*日本語[^"\\]*"\)$'  # one child, not bold, no line break
if [[ ! "$shape" =~ $pattern ]]; then
  echo "keys during a composition acted on the diagram: $shape"; fail=1
fi
finish

# The same in the sheet tab's rename editor: the keys of a composition never
# end the rename; the converted text becomes the sheet's name.
note2="$work/rename.lumo"
document Sheet1 "$(box A "")" >"$note2"
start "$note2"
eval "$(xdotool getwindowgeometry --shell "$window")"
# The tab bar runs along the bottom above the status bar; its first tab
# starts at its left edge.
xdotool mousemove --window "$window" 30 $((HEIGHT - 41)) click --repeat 2 --delay 80 1
sleep 0.8
keys ctrl+j
for key in Tab Return Escape Left Right Insert Delete ctrl+b ctrl+s; do
  romaji ka
  keys "$key"
  # What is left of the composition, or what the input method committed, is
  # deleted: Escape here would be the rename editor's own key.
  keys BackSpace BackSpace
done
romaji nihongo
keys space Return   # converted and committed into the rename editor
keys Return         # the rename ends
finish
shape=$(outline "$note2")
pattern='^[^ ]*日本語[^ ]* "A"$'  # renamed, the diagram untouched
if [[ ! "$shape" =~ $pattern ]]; then
  echo "keys during a composition acted on the rename or the diagram: $shape"; fail=1
fi

[[ $fail -eq 0 ]] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
