#!/usr/bin/env bash
# The clipboard in the real editor: an outline put there by another program
# pastes as boxes, and a copied box is offered in every form.
# Usage: ClipboardEndToEnd.sh PATH-TO-lumora
set -euo pipefail
source "$(dirname "$0")/EditorSession.sh"
e2e_enter_x_server "$0" "$@"
e2e_start clipboard.lumo "$(box A False "")"

printf -- '- x\n  - y\n- z\n' | xclip -selection clipboard
keys ctrl+v         # x and z under A, x selected
keys ctrl+c         # x with y
targets=$(timeout 10 xclip -selection clipboard -t TARGETS -o)
keys ctrl+s

e2e_stop
fail=0
e2e_expect_file "saved note" \
  "$(document "$(box A False "$(box x False "$(box y False "")"), $(box z False "")")")" "$note"
for type in application/x-lumora-shapes text/plain image/png image/svg+xml; do
  grep -qx "$type" <<<"$targets" || { echo "the copy does not offer $type: $targets"; fail=1; }
done
e2e_finish
