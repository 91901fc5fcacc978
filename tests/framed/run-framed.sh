#!/usr/bin/env bash
# run-framed.sh TEST-PROGRAM [ARGS...]: runs the program on a display of its own,
# an Xvfb server with openbox drawing the frames; exit 77 (skipped) without them.
set -u
command -v Xvfb >/dev/null && command -v openbox >/dev/null || { echo "Xvfb or openbox missing: skipped"; exit 77; }
source "$(dirname "$0")/../desktop/desktop.sh"
work=$(mktemp -d)
trap 'desktop_stop; rm -rf "$work"' EXIT
desktop_display 1024x768 "$work" || exit 1
export QT_QPA_PLATFORM=xcb
"$@"
