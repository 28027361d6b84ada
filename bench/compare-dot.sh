#!/usr/bin/env bash
# Times `lumora --export` against Graphviz `dot -Tpng` on the same random
# trees of boxes (bench/dot_tree.py) and prints the ratios and peak memory.
# Usage: bench/compare-dot.sh [BOXES...]   (default: 1000 10000)
# Installs graphviz and GNU time when they are missing; builds lumora.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sizes=("$@")
[[ ${#sizes[@]} -eq 0 ]] && sizes=(1000 10000)

missing=()
command -v dot >/dev/null || missing+=(graphviz)
[[ -x /usr/bin/time ]] || missing+=(time)
if [[ ${#missing[@]} -gt 0 ]]; then
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build=$("$root/scripts/build" lumora | tail -n 1)
lumora="$build/app/lumora"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs a command; prints "WALL CPU PEAK_MB" (seconds, seconds, megabytes).
measure() {
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" ||
    { cat "$work/stderr" >&2; return 1; }
  awk '{ printf "%.2f %.2f %.0f\n", $1, $2 + $3, $4 / 1024 }' "$work/time"
}

printf '%7s %-6s %9s %9s %8s %13s %13s\n' boxes what wall_s cpu_s peak_MB "wall/dot_png" "cpu/dot_png"
for n in "${sizes[@]}"; do
  python3 "$root/bench/dot_tree.py" "$n" "$work/tree.lumo" "$work/tree.dot"
  read -r dwall dcpu dmb < <(measure dot -Tpng "$work/tree.dot" -o "$work/dot.png")
  printf '%7s %-6s %9s %9s %8s\n' "$n" "dot" "$dwall" "$dcpu" "$dmb"
  for ext in png svg pdf; do
    read -r wall cpu mb < <(measure "$lumora" --export "$work/out.$ext" "$work/tree.lumo")
    printf '%7s %-6s %9s %9s %8s %13s %13s\n' "$n" "$ext" "$wall" "$cpu" "$mb" \
      "$(awk -v a="$wall" -v b="$dwall" 'BEGIN { printf "%.3f", a / b }')" \
      "$(awk -v a="$cpu" -v b="$dcpu" 'BEGIN { printf "%.3f", a / b }')"
  done
done
