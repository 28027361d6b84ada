#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop makes
# of it: the files installed, the menu entry, the AppStream description, the
# file type and the manual page by their validators, the icons' sizes, and the
# type that the shared MIME database gives notes, with and without extension.
# Usage: DesktopInstallTest.sh BUILD-FOLDER
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail=0
failed() { echo "$*"; fail=1; }

# Exactly the listed files, nothing else.
actual=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [[ "$actual" != "$(cat "$here/installed-files.txt")" ]]; then
  failed "installed files differ:"; diff <(echo "$actual") "$here/installed-files.txt" || true
fi

# The validators: errors and warnings fail (hints and infos do not).
out=$(desktop-file-validate "$prefix/share/applications/lumora.desktop" 2>&1) || failed "desktop-file-validate failed"
grep -E "error:|warning:" <<<"$out" && failed "desktop-file-validate complained"
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml >"$work/appstream" 2>&1 ||
  { cat "$work/appstream"; failed "appstreamcli validate failed"; }
xmllint --noout "$prefix/share/mime/packages/lumora.xml" || failed "xmllint failed on the file type"
warnings=$(groff -man -ww -z -Tutf8 "$prefix/share/man/man1/lumora.1" 2>&1)
[[ -z "$warnings" ]] || failed "the manual page: $warnings"
grep -q "^Exec=lumora %F$" "$prefix/share/applications/lumora.desktop" || failed "Exec is not 'lumora %F'"

# Each PNG icon is as large as the folder it lies in says.
for png in "$prefix"/share/icons/hicolor/*x*/*/*.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
  width=$(( (w1 << 24) | (w2 << 16) | (w3 << 8) | w4 ))
  height=$(( (h1 << 24) | (h2 << 16) | (h3 << 8) | h4 ))
  [[ "${width}x${height}" == "$size" ]] || failed "$png is ${width}x${height}"
done

# The file type as a desktop sees it, from this prefix's database only.
export XDG_DATA_DIRS="$prefix/share:/usr/share" XDG_DATA_HOME="$work/no-user-data"
update-mime-database "$prefix/share/mime"
note='{ "selectIndex" : 0, "drawStartIndex" : 0, "sheets" : [{ "caption" : "Sheet1", "diagram" : { "rootShapes" : [] } }] }'
# file name | content | expected type ("other" when it must not be a note)
cases=(
  "plan.lumo|$note|application/x-lumora-note"
  "plan renamed|$note|application/x-lumora-note"
  "compact|{\"selectIndex\":0,\"sheets\":[]}|application/x-lumora-note"
  "settings.conf|{ \"Screen\" : { \"Top\" : 1 } }|other"
  "later selectIndex|{ \"sheets\" : [], \"selectIndex\" : 0 }|other"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name content expected <<<"$case"
  printf '%s' "$content" >"$work/$name"
  type=$(xdg-mime query filetype "$work/$name")
  if [[ $expected == other ]]; then
    [[ $type != application/x-lumora-note ]] || failed "\"$name\" was taken for a note"
  else
    [[ $type == "$expected" ]] || failed "\"$name\" is $type, not $expected"
  fi
done

[[ $fail -eq 0 ]] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
