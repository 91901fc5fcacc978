#!/usr/bin/env bash
# Replays the walk-through of today's photographs on a display of its own (Xvfb
# with openbox) and saves screenshots of each step:
#   tools/walk-viewer.sh [SHOTS_FOLDER]     (default: a new folder under /tmp)
# A folder of portrait phone photographs stored lying on their side with an EXIF
# Orientation tag (6, 8 and 3), one stored upright without a tag, one landscape
# and one 8000 x 6000 picture. The grid and the picture window must show the
# portraits upright; the 8000 x 6000 picture at the fit step must be shown
# whole; the wheel zooms it and a left drag pans it in scroll mode. Checks that
# can be read from the screen print "ok" or "FAULT" (the exit code counts the
# faults); the pictures themselves are for a person to look at.
# MIVU_BUILD_DIR chooses the build (default build/).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/walk-common.sh
walk_needs Xvfb openbox xdotool xwininfo import vips python3
walk_wallpapers

walk_begin "${1:-}"

# The drive, the profile and the store.
walk_drive Phone
phone=$drive/Phone

# The photographs: upright portraits (sky above the sea; a bird on a standing trunk),
# then stored as a phone stores them, turned, with the tag that turns them back.
vips extract_area "$sea" "$work/sea.v" 512 0 3072 4096
vips thumbnail "$work/sea.v" "$work/sea-upright.v" 3024 --height 4032 --size force
vips extract_area "$bird" "$work/bird.v" 1000 0 2543 3391
vips thumbnail "$work/bird.v" "$work/bird-upright.v" 3024 --height 4032 --size force
with_orientation() {  # with_orientation IN OUT TAG: a copy with an EXIF APP1 carrying only the Orientation tag
  python3 - "$1" "$2" "$3" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
assert data[:2] == b'\xff\xd8'
ifd = struct.pack('>H', 1) + struct.pack('>HHIHH', 0x0112, 3, 1, int(sys.argv[3]), 0) + struct.pack('>I', 0)
tiff = b'MM\x00\x2a' + struct.pack('>I', 8) + ifd
body = b'Exif\x00\x00' + tiff
open(sys.argv[2], 'wb').write(data[:2] + b'\xff\xe1' + struct.pack('>H', len(body) + 2) + body + data[2:])
PY
}
stored() {  # stored UPRIGHT OUT TURN TAG: the upright picture turned by TURN, tagged
  vips rot "$1" "$work/turned.v" "$3"
  vips copy "$work/turned.v" "$work/turned.jpg[Q=90,strip]"
  with_orientation "$work/turned.jpg" "$2" "$4"
}
stored "$work/sea-upright.v" "$phone/IMG_0001.jpg" d270 6
stored "$work/bird-upright.v" "$phone/IMG_0002.jpg" d270 6
stored "$work/sea-upright.v" "$phone/IMG_0003.jpg" d90 8
stored "$work/bird-upright.v" "$phone/IMG_0004.jpg" d180 3
vips copy "$work/sea-upright.v" "$phone/IMG_0005.jpg[Q=90,strip]"  # upright, no tag: the reference
vips thumbnail "$bird" "$phone/IMG_0006.jpg[Q=90,strip]" 4032 --height 2268 --size force
vips extract_area "$bird" "$work/wide.v" 0 0 4521 3391
vips resize "$work/wide.v" "$phone/XL_8000x6000.jpg[Q=85,strip]" 1.7695 --vscale 1.7694
check "the large picture is 8000 x 6000" test "$(vipsheader -f width "$phone/XL_8000x6000.jpg")x$(vipsheader -f height "$phone/XL_8000x6000.jpg")" = 8000x6000
rm -f "$work"/*.v "$work/turned.jpg"

# The display.
walk_display 1280x1024
picture_window() { xdotool search --onlyvisible --name '^C:\\Phone\\' 2>/dev/null | head -n 1 || true; }
# geometry WINDOW: x y width height of the client area (xwininfo: xdotool's
# geometry counts the frame's offset twice).
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}
"$mivu" >>"$work/mivu.log" 2>&1 &
program=$!
xdotool search --sync --name 'ＭＩＶＵ' >/dev/null
main=$(main_window)
xdotool windowsize "$main" 1000 700
# Every thumbnail is made: the store holds one per picture.
for _ in $(seq 300); do
  (($(find "$drive/Thumbnails" -name '*.bmp' | wc -l) >= 7)) && break
  sleep 0.1
done
check "a thumbnail for each of the 7 pictures" test "$(find "$drive/Thumbnails" -name '*.bmp' | wc -l)" -eq 7
sleep 1
shot 01-grid-portraits-upright

# The first picture (tag 6) in the picture window: at 100 % it is larger than
# the screen (scroll mode, the display range window), then zoomed out to the fit step.
xdotool windowactivate --sync "$main"
xdotool key --window "$main" space
for _ in $(seq 100); do [[ -n $(picture_window) ]] && break; sleep 0.1; done
picture=$(picture_window)
check "Space opens the picture window" test -n "$picture"
sleep 1.5
shot 02-picture-window-portrait-100
read -r x y w h < <(geometry "$picture")
check "at 100 % the picture window covers the screen from its top left corner (${w} x ${h} at ${x}, ${y})" \
  test "$x" -le 8 -a "$y" -le 30 -a $((x + w)) -ge 1270 -a $((y + h)) -ge 1015
for _ in $(seq 8); do xdotool key --window "$main" Delete; sleep 0.2; done
sleep 1.5
shot 03-picture-window-portrait-fit
read -r _ _ w h < <(geometry "$picture")
check "the portrait at the fit step is a portrait window (${w} x ${h})" test "$h" -gt "$w"
xdotool key --window "$main" Right
sleep 1.5
shot 04-picture-window-bird-tag6-fit
xdotool key --window "$main" Right
sleep 1.5
shot 05-picture-window-sea-tag8-fit
xdotool key --window "$main" Right
sleep 1.5
shot 06-picture-window-bird-tag3-fit

# The 8000 x 6000 picture is the last: Left from the first wraps to it. The fit
# step shows it whole.
for _ in 1 2 3 4; do xdotool key --window "$main" Left; sleep 0.3; done
sleep 2
shot 07-large-picture-fit
picture=$(picture_window)
read -r x y w h < <(geometry "$picture")
check "the large picture at the fit step is on the screen whole (${w} x ${h} at ${x}, ${y})" \
  test $((x + w)) -le 1280 -a $((y + h)) -le 1024 -a "$w" -gt 0
check "its window has the picture's 4:3 shape (${w} x ${h})" test $((w * 3)) -ge $((h * 4 - 12)) -a $((w * 3)) -le $((h * 4 + 12))

# The wheel over the picture zooms in a step per notch.
xdotool mousemove $((x + w / 2)) $((y + h / 2))
xdotool click 4
sleep 1.5
shot 08-large-picture-wheel-one-step
xdotool click 4
sleep 2
shot 09-large-picture-wheel-two-steps-scroll-mode
picture=$(picture_window)
read -r x y w h < <(geometry "$picture")
check "two wheel steps up put the picture in scroll mode: its window fills the screen (${w} x ${h})" \
  test "$w" -ge 1200 -o "$h" -ge 950
# A left drag pans the picture; the display range window's frame follows.
xdotool mousemove $((x + w / 2)) $((y + h / 2))
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove_relative -- -40 -30; sleep 0.05; done
xdotool mouseup 1
sleep 1.5
shot 10-large-picture-after-left-drag
check "the drag left the picture window open" test -n "$(picture_window)"
xdotool click 5
sleep 1.5
shot 11-large-picture-wheel-down-one-step

xdotool key --window "$main" alt+f x
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
program=""
echo "screenshots in $shots"
exit $faults
