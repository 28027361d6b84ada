#!/usr/bin/env bash
# Runs a test program as a screen reader would find it: a real X server, a
# private desktop bus with the accessibility bus started on it, and Qt's
# AT-SPI bridge on. Usage: RunWithScreenReaderBus.sh PROGRAM [ARGS...]
set -euo pipefail

if [[ "${1:-}" != --inside ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$0" --inside "$@"
fi
shift
# Started before the program: the bridge then finds the bus at once.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
exec "$@"
