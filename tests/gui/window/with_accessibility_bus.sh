#!/bin/sh
# Runs a test program where Qt's accessibility is live, as with a screen reader: a private
# session bus that starts the accessibility bus, and an X server of its own.
set -eu
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
dbus-run-session -- sh -c '
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
  xvfb-run -a env QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 VANDREL_ACCESSIBILITY_LIVE=1 "$@"
' sh "$@"
