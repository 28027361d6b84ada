#!/usr/bin/env bash
# Notes in a real Git repository with Lumora's drivers configured as the
# README shows them: git diff, log -p and show print the note's text, a merge
# of edits to different boxes is clean, and edits to the same box end in a
# conflict that Git reports while the note holds both versions and still opens.
# Usage: GitEndToEnd.sh PATH-TO-lumora
set -euo pipefail
lumora=$1
command -v git > /dev/null || { echo "git is not installed: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work GIT_CONFIG_NOSYSTEM=1 GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@example.com \
  GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@example.com
fail=0
check() {  # check WHAT COMMAND...: the command must succeed
  local what=$1
  shift
  if ! "$@"; then echo "FAIL: $what"; fail=1; fi
}
note() {  # note FILE BODY: a note from the text body
  printf 'lumora note text 1\nselectIndex 0\n%b' "$2" > "$work/text"
  "$lumora" --from-text "$work/text" --output "$1"
}

git init -q -b main "$work/repo"
cd "$work/repo"
echo '*.lumo diff=lumora merge=lumora' > .gitattributes
git config diff.lumora.textconv "'$lumora' --text"
git config merge.lumora.name "Lumora notes"
git config merge.lumora.driver "'$lumora' --merge %O %A %B"

note plan.lumo '= 設計\n- 開始\n\t- 読込み\n\t- 書出し\n'
git add .gitattributes plan.lumo
git commit -qm base

git checkout -qb other
note plan.lumo '= 設計\n- 開始\n\t- 読込み\n\t- 保存\n'
git commit -qam "rename a box"

git checkout -q main
note plan.lumo '= 設計\n- 開始\n@ bold\n\t- 読込み\n\t\t- 検査\n\t- 書出し\n'
git commit -qam "add a box, make the root bold"

check "git diff shows the text" grep -qx -- "+	- 保存" <(git diff main other -- plan.lumo)
check "git diff shows what went" grep -qx -- "-	- 書出し" <(git diff main other -- plan.lumo)
check "git log -p shows the text" grep -qx -- "+		- 検査" <(git log -p -1 -- plan.lumo)
check "git show shows the text" grep -qx -- "+@ bold" <(git show HEAD -- plan.lumo)

check "a merge of edits to different boxes is clean" git merge -q --no-edit other
expected=$'= 設計\n- 開始\n@ bold\n\t- 読込み\n\t\t- 検査\n\t- 保存'
check "the merged note holds both sides' edits" test "$("$lumora" --text plan.lumo | tail -n +3)" = "$expected"

git checkout -qb conflict HEAD~1
note plan.lumo '= 設計\n- 始め\n@ bold\n\t- 読込み\n\t\t- 検査\n\t- 書出し\n'
git commit -qam "their caption"
git checkout -q main
note plan.lumo '= 設計\n- スタート\n@ bold\n\t- 読込み\n\t\t- 検査\n\t- 保存\n'
git commit -qam "our caption"
if git merge -q --no-edit conflict > "$work/merge.out" 2>&1; then
  echo "FAIL: a conflicting merge succeeded"
  fail=1
fi
check "Git reports the conflict" grep -q "plan.lumo" <(git diff --name-only --diff-filter=U)
check "the driver names the box" grep -q "競合" "$work/merge.out"
expected=$'= 設計\n- 競合\n@ bold\n\t- スタート\n\t@ bold\n\t\t- 読込み\n\t\t\t- 検査\n\t\t- 保存\n\t- 始め\n\t@ bold'
check "the note holds both versions and opens" test "$("$lumora" --text plan.lumo | tail -n +3)" = "$expected"

if [[ $fail == 0 ]]; then echo "Git with the Lumora drivers: all checks passed"; fi
exit $fail
