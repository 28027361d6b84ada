#!/usr/bin/env bash
# Builds the Debian package from the build folder as scripts/package does and
# checks it: its name and fields, its files, the libraries it depends on, and
# the program unpacked from it, which exports a note and, run by a user who
# may not write its folder, keeps its settings in that user's folder.
# Usage: PackageTest.sh BUILD-FOLDER VERSION
set -euo pipefail
build=$1
version=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# In the sanitizer build, leaks of the desktop libraries are not ours.
export LSAN_OPTIONS="suppressions=$here/../e2e/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

fail=0
failed() { echo "$*"; fail=1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "0 passed, 1 failed"; exit 1; }
deb="$work/out/lumora_${version}_amd64.deb"
[[ -f "$deb" ]] || { ls "$work/out"; echo "no $deb"; echo "0 passed, 1 failed"; exit 1; }

for field in "Package=lumora" "Version=$version" "Architecture=amd64"; do
  value=$(dpkg-deb --field "$deb" "${field%%=*}")
  [[ "$value" == "${field#*=}" ]] || failed "${field%%=*} is \"$value\""
done

# The installed files under /usr, and nothing else.
files=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | LC_ALL=C sort)
if [[ "$files" != "$(cat "$here/installed-files.txt")" ]]; then
  failed "the package's files differ:"; diff <(echo "$files") "$here/installed-files.txt" || true
fi

# dpkg-shlibdeps found the libraries the program links (Qt's plugin for
# the window system comes with these same packages), and the SVG plugin's
# package, which draws the icons, is named.
depends=$(dpkg-deb --field "$deb" Depends)
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6svg6 libpng16-16 zlib1g; do
  tr ',' '\n' <<<"$depends" | awk '{ print $1 }' | grep -Fxq "$library" || failed "Depends lacks $library: $depends"
done

# The program as the package installs it.
root="$work/root"
dpkg-deb -x "$deb" "$root"
program="$root/usr/bin/lumora"
version_line=$("$program" --version)
[[ "$version_line" == "Lumora $version" ]] || failed "--version printed \"$version_line\""
note="$work/plan.lumo"
printf '{ "selectIndex" : 0, "sheets" : [{ "caption" : "Sheet1", "diagram" : { "rootShapes" : [{ "caption" : "計画", "shapes" : [{ "caption" : "実施", "shapes" : [] }] }] } }] }' >"$note"
"$program" --export "$work/plan.png" "$note" || failed "--export ended with status $?"
[[ "$(head -c 8 "$work/plan.png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] ||
  failed "--export wrote no PNG picture"

# Another user, who may not write the program's folder, starts the editor
# and closes it: the settings go to that user's configuration folder.
if getent group nogroup >/dev/null && id nobody >/dev/null 2>&1 && [[ $(id -u) -eq 0 ]]; then
  chmod 755 "$work"
  home="$work/home"
  mkdir -p "$home/run"
  chmod 700 "$home/run"
  chown -R nobody "$home"
  setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" \
    QT_QPA_PLATFORM=offscreen "$program" "$note" 2>"$work/editor.log" &
  editor=$!
  for _ in $(seq 50); do [[ -S $(echo "$home"/run/lumora-*.socket) ]] && break; sleep 0.2; done
  kill -TERM "$editor"
  wait "$editor" || failed "the editor ended with status $?: $(cat "$work/editor.log")"
  grep -q '"History"' "$home/config/Lumora/lumora.conf" 2>/dev/null ||
    failed "no settings in the user's folder: $(ls -R "$home/config" 2>&1)"
  [[ ! -e "$root/usr/bin/lumora.conf" ]] || failed "settings were written beside the program"
fi

echo "$(basename "$deb"): $(stat -c %s "$deb") bytes; Depends: $depends"
[[ $fail -eq 0 ]] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
