#!/usr/bin/env bash
# Runs tests of saving in place on a small disk of their own: a 1 MB tmpfs
# holding a folder the user nobody may not write, with a note nobody may
# write (LUMORA_SMALL_DISK/locked/note.lumo, mode 640), and a folder nobody
# may fill (LUMORA_SMALL_DISK/free). Mounting needs root: anyone else fails.
# Usage: RunOnSmallDisk.sh TEST-PROGRAM GTEST-FILTER
set -euo pipefail
if [[ $(id -u) != 0 ]]; then
  echo "RunOnSmallDisk: must run as root to mount a tmpfs" >&2
  exit 1
fi
disk=$(mktemp -d)
mount -t tmpfs -o size=1m,mode=755 lumora-small-disk "$disk"
trap 'umount "$disk"; rmdir "$disk"' EXIT
mkdir -m 555 "$disk/locked"
install -o nobody -g nogroup -m 640 /dev/null "$disk/locked/note.lumo"
install -d -o nobody -g nogroup -m 755 "$disk/free"
LUMORA_SMALL_DISK="$disk" "$(dirname "$0")/RunUnprivileged.sh" "$1" "$2"
