# A display of its own (Xvfb with openbox), a drive with its store and profile,
# and the real program driven by real X input (XTest through xdotool): shared by
# the desktop journeys, the framed tests and the walk-through scripts, which
# source it. Not a script to run.
#
# Every wait polls a condition up to a deadline (DESKTOP_DEADLINE seconds, 20
# unless set) and, when it is not met, fails with what the screen showed.

desktop_deadline=${DESKTOP_DEADLINE:-20}
desktop_pids=()

# desktop_stop: the processes started here, by their ids.
desktop_stop() {
  local pid
  for pid in "${desktop_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${desktop_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  desktop_pids=()
}

# desktop_display WIDTHxHEIGHT FOLDER: the server and the window manager, their
# logs in FOLDER; DISPLAY points at them. Returns 1 if either does not come up.
desktop_display() {
  # A loaded machine may take long to start them; each step's wait is shorter.
  local size=$1 logs=$2 end=$((SECONDS + 3 * desktop_deadline)) server="" attempt _
  # Two servers started at once (journeys run side by side) can pick the same
  # display: the one that loses says so and ends. The display is ours only
  # while our server runs and answers; otherwise a new server tries again.
  for attempt in 1 2 3; do
    rm -f "$logs/display"
    # The server picks a free display and writes its number to the file.
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$logs/display" 2>>"$logs/xvfb.log" &
    server=$!
    for _ in $(seq 200); do
      [[ -s $logs/display ]] && break
      kill -0 "$server" 2>/dev/null || break
      sleep 0.05
    done
    if [[ -s $logs/display ]]; then
      export DISPLAY=":$(tr -d '\n' <"$logs/display")"
      for _ in $(seq 100); do
        kill -0 "$server" 2>/dev/null || break
        xprop -root >/dev/null 2>&1 && break
        sleep 0.05
      done
      if xprop -root >/dev/null 2>&1 && kill -0 "$server" 2>/dev/null; then
        desktop_pids+=("$server")
        break
      fi
    fi
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    server=""
  done
  [[ -n $server ]] || { echo "Xvfb did not start:"; cat "$logs/xvfb.log"; return 1; }
  local wm=""
  # openbox owns the window manager selection once it runs; one that ended
  # before it did (seen on a loaded machine, without a word) is started again.
  until ((SECONDS >= end)); do
    if [[ -z $wm ]] || ! kill -0 "$wm" 2>/dev/null; then
      HOME=$logs openbox --sm-disable 2>>"$logs/openbox.log" &
      wm=$!
      desktop_pids+=($wm)
    fi
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    sleep 0.05
  done
  echo "openbox did not start:"
  cat "$logs/openbox.log"
  return 1
}

# desktop_drive WORK FOLDER: drive C: in WORK/c with its store and scrapbook, and
# a profile in WORK/config that opens C:\FOLDER first; sets drive.
desktop_drive() {
  drive=$1/c
  mkdir -p "$1/config" "$drive/$2" "$drive/ScrapBook"
  for letter in {a..z}; do mkdir -p "$drive/Thumbnails/$letter"; done
  echo "C: fixed $drive" >"$1/config/drives"
  printf '[THUMBNAIL]\r\nFOLDER=C:\\Thumbnails\r\n[SCRAPBOOK]\r\nFOLDER=C:\\ScrapBook\r\n[JPEG_DATA]\r\nFOLDER_TO_OPEN=C:\\%s\r\n[SETTINGS]\r\nABNORMAL_END=0\r\n' \
    "$2" >"$1/config/mivu.ini"
}

# --- Journeys ---------------------------------------------------------------

# journey_begin: skipped (77) without the X server; otherwise a work folder
# (work), a display of 1280 x 1024 and the drive C: with FOLDER (default Photos).
journey_begin() {
  command -v Xvfb >/dev/null || { echo "Xvfb missing: skipped"; exit 77; }
  local tool
  for tool in openbox xdotool xprop xwininfo; do
    command -v $tool >/dev/null || { echo "$tool missing (tools/setup.sh installs it)"; exit 1; }
  done
  mivu=${MIVU:?MIVU names the program}
  work=$(mktemp -d "${TMPDIR:-/tmp}/mivu-journey-XXXXXX")
  program=""
  trap journey_end EXIT
  desktop_display "${JOURNEY_SCREEN:-1280x1024}" "$work" || exit 1
  desktop_drive "$work" "${1:-Photos}"
  # The program's trash, settings and caches stay inside work.
  export MIVU_CONFIG=$work/config QT_QPA_PLATFORM=xcb LANG=C.UTF-8 HOME=$work XDG_DATA_HOME=$work/data \
    XDG_CONFIG_HOME=$work/config-home XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/runtime
  mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
}
journey_end() {
  local status=$?
  [[ -n $program ]] && kill "$program" 2>/dev/null
  desktop_stop
  ((status == 0)) && rm -rf "$work"
  ((status != 0)) && echo "work folder kept: $work"
}

# fail WHAT: the journey ends with WHAT and a picture of the desktop in words.
fail() {
  echo "FAIL: $1"
  echo "windows shown (id, title, client x y width height):"
  local id
  for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    echo "  $id '$(xdotool getwindowname "$id" 2>/dev/null)' $(client_geometry "$id")"
  done
  echo "active: $(active_window)"
  echo "stacking, bottom to top: $(stacking)"
  [[ -s $work/mivu.log ]] && { echo "program output:"; cat "$work/mivu.log"; }
  exit 1
}

# wait_for WHAT COMMAND...: COMMAND polled until it succeeds, or fail WHAT.
wait_for() {
  local what=$1 end=$((SECONDS + desktop_deadline))
  shift
  until "$@"; do
    ((SECONDS < end)) || fail "$what"
    sleep 0.05
  done
}

# Windows, by title (an extended regular expression).
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
shown() { [[ -n $(window "$1") ]]; }
gone() { [[ -z $(window "$1") ]]; }
title_of() { xdotool getwindowname "$1" 2>/dev/null; }
main_window() { window '^ＭＩＶＵ'; }
# Window ids in decimal, as xdotool gives them.
decimal_ids() { local id; for id in $(sed 's/.*# //; s/,/ /g'); do [[ $id == 0x* ]] && printf '%d ' "$id"; done; }
active_window() { xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | decimal_ids | tr -d ' '; }
# The client windows as the window manager stacks them, bottom first.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | decimal_ids; }
# active TITLE: the window of that title has the focus.
active() { local id; id=$(window "$1") && [[ -n $id && $(active_window) == "$id" ]]; }
# above UPPER LOWER (titles): UPPER is stacked above LOWER.
above() {
  local upper lower id seen=""
  upper=$(window "$1") lower=$(window "$2")
  [[ -n $upper && -n $lower ]] || return 1
  for id in $(stacking); do
    [[ $id == "$lower" ]] && seen=1
    [[ $id == "$upper" ]] && { [[ -n $seen ]]; return; }
  done
  return 1
}
# client_geometry ID: x y width height of the client area (xdotool's geometry
# counts the frame's offset twice).
client_geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}
# frame_geometry ID: x y width height of the window with the frame openbox draws.
frame_geometry() {
  local x y w h left right top bottom
  read -r x y w h < <(client_geometry "$1")
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed 's/.*= //; s/,//g')
  echo $((x - ${left:-0})) $((y - ${top:-0})) $((w + ${left:-0} + ${right:-0})) $((h + ${top:-0} + ${bottom:-0}))
}
# inside_screen ID: the window, frame included, lies on the screen.
inside_screen() {
  local x y w h sw sh
  read -r x y w h < <(frame_geometry "$1")
  read -r sw sh < <(xdotool getdisplaygeometry)
  ((x >= 0 && y >= 0 && x + w <= sw && y + h <= sh && w > 0 && h > 0))
}

# screen_sum X Y WIDTH HEIGHT: a checksum of what the screen shows there, read
# from the server (libX11 through ctypes), to tell whether a picture moved.
screen_sum() {
  python3 - "$@" <<'PY'
import ctypes, sys, zlib
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
display = x11.XOpenDisplay(None)
x, y, w, h = map(int, sys.argv[1:5])
ZPIXMAP = 2
image = x11.XGetImage(display, x11.XDefaultRootWindow(display), x, y, w, h, 0xFFFFFFFF, ZPIXMAP)
pixels = bytes(b for j in range(h) for i in range(w) for b in x11.XGetPixel(image, i, j).to_bytes(4, "little")[:3])
print("%08x" % zlib.crc32(pixels))
PY
}

# Real input: XTest events go to the window that has the focus, as a user's keys do.
press() { xdotool key --delay 30 "$@"; }
# press_until KEYS WHAT COMMAND...: KEYS held down until COMMAND succeeds (a window
# they open has the focus), then released. openbox gives no focus to a window
# shown with an input time older than the newest one of the focused window, and
# a key released before the new window is mapped is such newer input.
press_until() {
  local keys=$1
  shift
  xdotool keydown "$keys"
  wait_for "$@"
  xdotool keyup "$keys"
}
type_text() { xdotool type --delay 30 "$1"; }
# click_at ID FX FY: a left click at the fractions FX, FY (0 to 1) of the client area.
click_at() {
  local x y w h
  read -r x y w h < <(client_geometry "$1")
  xdotool mousemove "$(awk -v a="$x" -v b="$w" -v f="$2" 'BEGIN { printf "%d", a + b * f }')" \
    "$(awk -v a="$y" -v b="$h" -v f="$3" 'BEGIN { printf "%d", a + b * f }')" click 1
}

# start_program [ARGS...]: the program, until its main window has the focus.
start_program() {
  "$mivu" "$@" >>"$work/mivu.log" 2>&1 &
  program=$!
  wait_for "the main window shows and takes the focus" active '^ＭＩＶＵ'
}
# grid_shown: Enter opens the details once the grid is shown (keys typed while a
# folder opens wait for it), Esc closes them: from here on keys act on the grid,
# and the focus the view takes at start is taken. The current picture's
# thumbnail must exist.
grid_shown() {
  press Return
  wait_for "Enter opens the details of the current picture" active 'のﾌﾟﾛﾊﾟﾃｨ$'
  press Escape
  wait_for "Esc closes the details" active '^ＭＩＶＵ'
}
# quit_program: the menu's end (Alt+F, X), until the process is gone.
quit_program() {
  xdotool windowactivate --sync "$(main_window)" 2>/dev/null
  wait_for "the main window takes the focus to quit" active '^ＭＩＶＵ'
  press alt+f x
  wait_for "the program ends" program_ended
  program=""
}
program_ended() { ! kill -0 "$program" 2>/dev/null; }

# Files on the drive (host paths below work/c).
thumbnail_count() { find "$drive/Thumbnails" -name '*.bmp' | wc -l; }
thumbnails_at_least() { (($(thumbnail_count) >= $1)); }
present() { [[ -e $1 ]]; }
absent() { [[ ! -e $1 ]]; }
profile_has() { grep -q -- "$1" "$work/config/mivu.ini" 2>/dev/null; }

# pictures FOLDER [WIDTHxHEIGHT] NAME...: JPEG pictures NAME.jpg in the drive's
# FOLDER (160 x 120 unless given): red and green stripes across and down, so that
# any two places of a picture differ, and a blue of each picture's own.
pictures() {
  local folder=$drive/$1 size=160x120 name n=0
  shift
  [[ $1 == *x* && $1 != *[!0-9x]* ]] && { size=$1; shift; }
  mkdir -p "$folder"
  for name in "$@"; do
    n=$((n + 1))
    vips xyz "$work/p.v" "${size%x*}" "${size#*x}"
    vips remainder_const "$work/p.v" "$work/q.v" 251
    vips cast "$work/q.v" "$work/p.v" uchar
    vips bandjoin_const "$work/p.v" "$folder/$name.jpg[Q=85]" $((n * 53 % 256))
  done
  rm -f "$work/p.v" "$work/q.v"
}
